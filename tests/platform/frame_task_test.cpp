// Frame tasks: how many frames pass at each wait, awaited tasks, and tasks that need no frames.
#include "platform/frame_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FrameTask;
using engine::Frames;

// Notes, at each step, how many frames the driver had let pass by then.
struct Trace {
    // Drive raises this once for each Advance that did not end the task, so a note carries the
    // number of frames let pass, not the number of Advance calls.
    int frame = 0;
    std::vector<std::string> notes;
    void Note(const std::string& what) { notes.push_back(what + "@" + std::to_string(frame)); }
};

// The coroutine keeps a reference to the trace, not a copy, across its waits, so the Trace must
// outlive the task.
FrameTask Waits(Trace& t, long first, long second, bool result) {
    t.Note("start");
    co_await Frames(first);
    t.Note("after " + std::to_string(first));
    co_await Frames(second);
    t.Note("after " + std::to_string(second));
    co_return result;
}

FrameTask Nested(Trace& t) {
    t.Note("outer");
    // The inner task's two waits are spent through the outer task's own Advance calls: 1 + 2
    // frames bring the trace to frame 3 before the false comes back.
    const bool inner = co_await Waits(t, 1, 2, false);
    t.Note(inner ? "inner true" : "inner false");
    // A task made from a bool has already ended, so this await passes no frame and the next note
    // still says 3.
    const bool instant = co_await FrameTask(true);
    t.Note(instant ? "instant true" : "instant false");
    co_await Frames(1);
    t.Note("outer end");
    co_return true;
}

// Drives `task` as a front end would: Advance before each frame, then the frame. The frames run
// until it ended (bounded).
std::optional<bool> Drive(FrameTask& task, Trace& t, int bound = 100) {
    // The count goes up only after an Advance that returned nothing. For waits of 1 and 1 the
    // Advance at frame 0 notes "start@0", the one at frame 1 "after 1@1", and the one at frame 2
    // "after 1@2" and returns the result, leaving the count at 2.
    for (; t.frame < bound; ++t.frame) {
        if (const std::optional<bool> result = task.Advance()) return result;
    }
    // A task that never ends gives an empty result here, so the caller's comparison fails instead
    // of the test hanging.
    return std::nullopt;
}

TEST(FrameTask, EachWaitLetsExactlyItsFramesPassAndZeroNone) {
    const struct {
        long first, second;
        bool result;
        std::vector<std::string> notes;
    } cases[] = {
        {1, 1, true, {"start@0", "after 1@1", "after 1@2"}},
        {3, 2, false, {"start@0", "after 3@3", "after 2@5"}},
        {0, 0, true, {"start@0", "after 0@0", "after 0@0"}},
    };
    for (const auto& c : cases) {
        Trace t;
        FrameTask task = Waits(t, c.first, c.second, c.result);
        EXPECT_TRUE(t.notes.empty()) << "a task starts on its first Advance, not when made";
        EXPECT_EQ(Drive(task, t), std::optional<bool>(c.result));
        EXPECT_EQ(t.notes, c.notes);
        EXPECT_TRUE(task.Done());
        EXPECT_EQ(task.Advance(), std::optional<bool>(c.result)) << "an ended task keeps its result";
    }
}

TEST(FrameTask, AnAwaitedTaskSpendsEachFrameOnceAndHandsBackItsResult) {
    Trace t;
    FrameTask task = Nested(t);
    EXPECT_EQ(Drive(task, t), std::optional<bool>(true));
    const std::vector<std::string> expected{"outer@0", "start@0", "after 1@1", "after 2@3", "inner false@3", "instant true@3", "outer end@4"};
    EXPECT_EQ(t.notes, expected);
}

TEST(FrameTask, ABoolIsATaskThatHasAlreadyEnded) {
    for (const bool value : {true, false}) {
        FrameTask task(value);
        EXPECT_TRUE(task.Done());
        EXPECT_EQ(task.Result(), value);
        EXPECT_EQ(task.Advance(), std::optional<bool>(value));
    }
}

TEST(FrameTask, ATaskDroppedWhileItWaitsRunsNoFurther) {
    Trace t;
    {
        // The trace is declared outside this block, so it can be read once the task has been
        // destroyed in the middle of its first wait.
        FrameTask task = Waits(t, 5, 5, true);
        EXPECT_EQ(task.Advance(), std::nullopt);
        EXPECT_FALSE(task.Done());
    }
    EXPECT_EQ(t.notes, std::vector<std::string>{"start@0"});
}

}  // namespace
