// Sequences that await motion and conditions: a tween's end, a clip's end or event, a trigger
// contact, a condition. Each resumes at the right moment of the frame, holds while the time
// scale is 0, and ends unresumed when its owner or what it waits on goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/tween.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Sequence;
using testing_support::TestWorld;

namespace {


// Starts whatever sequence a test gives it and notes the frame each step was reached in.
class Script : public engine::Component {
public:
    // Entries have the form text@frame, so comparing the whole vector checks the order of the
    // steps and the exact frame of each one.
    std::vector<std::string> log;
    // The stamp is the world's frame counter when called: 0 before any frame has been stepped, and
    // n while the n-th frame runs.
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(GetWorld().Time().frameCount)); }
};

// The common set-up: the sequences run on a component of Owner while they move or watch Target, a
// separate object, so a test can destroy either one and leave the other alive.
struct Rig {
    Rig() {
        target = w->CreateObject("Target");
        auto owner = w->CreateObject("Owner");
        script = owner->AddComponent<Script>();
    }
    // Frames stepped so far (the frame counter of the frame that ran last).
    uint64_t Frame() { return w->Time().frameCount; }
    // Declared first so that it is built before the constructor body uses it and destroyed after
    // the handles below, which refer to objects inside it.
    TestWorld w;
    ObjectHandle target;
    engine::Ref<Script> script;
};

// A frame is 1/60 s in these tests, so 0.25 s is 15 frames and 0.5 s is 30. The steps are
// therefore due at frame 15 and at 15 + 30 = 45.
TEST(SequenceAwait, TweenChainEndsAtTheSumOfItsDurationsAndRunsOnInTheTweensStep) {
    Rig rig;
    Script& s = *rig.script;
    // The captures live in the lambda object, not in the coroutine's frame, so the lambda is kept
    // in a named local that outlives the run. Passing a temporary lambda's sequence to
    // StartSequence would leave dangling references after the first wait.
    auto chain = [&]() -> Sequence {
        co_await engine::Tweens::MoveX(rig.target, 1.0f, 0.25f).SetEase(engine::Ease::Linear);
        s.Note("first");
        // Linear easing makes the position proportional to time: from 1 to 3 over 30 frames, the
        // halfway value after 15 frames is 2.
        co_await engine::Tweens::MoveX(rig.target, 3.0f, 0.5f).SetEase(engine::Ease::Linear);
        s.Note("second");
    };
    rig.script->StartSequence(chain());
    rig.w.Frames(15);  // 0.25 s: the first tween completes in this frame's tweens step
    ASSERT_EQ(s.log, (std::vector<std::string>{"first@15"}));
    EXPECT_FLOAT_EQ(rig.target->Position().x, 1.0f);
    rig.w.Frames(15);  // half of the second: it started with the first's frame, no frame lost
    EXPECT_NEAR(rig.target->Position().x, 2.0f, 1e-4);
    rig.w.Frames(15);
    EXPECT_EQ(s.log, (std::vector<std::string>{"first@15", "second@45"}));
    EXPECT_FLOAT_EQ(rig.target->Position().x, 3.0f);
}

TEST(SequenceAwait, AnAwaitedTweenKeepsItsOwnCompletionCallbackFirst) {
    Rig rig;
    Script& s = *rig.script;
    auto seq = [&]() -> Sequence {
        // 0.1 s is 6 frames. The callback and the resumption both carry frame 6, so only their
        // order in the log shows that the callback ran first.
        co_await engine::Tweens::MoveY(rig.target, 1.0f, 0.1f).OnComplete([&] { s.Note("callback"); });
        s.Note("resumed");
    };
    rig.script->StartSequence(seq());
    rig.w.Frames(10);
    EXPECT_EQ(s.log, (std::vector<std::string>{"callback@6", "resumed@6"}));
}

// The frame counter keeps counting while the time scale is 0, so the 120 paused frames show up in
// the expected stamps although game time stands still.
TEST(SequenceAwait, TimeScaleZeroHoldsEveryKindOfWait) {
    Rig rig;
    Script& s = *rig.script;
    bool condition = false;
    auto tween = [&]() -> Sequence {
        co_await engine::Tweens::MoveX(rig.target, 1.0f, 0.5f);
        s.Note("tween");
    };
    auto until = [&]() -> Sequence {
        co_await engine::Until([&] { return condition; });
        s.Note("until");
    };
    rig.script->StartSequence(tween());
    rig.script->StartSequence(until());
    rig.w.Frames(10);
    rig.w->SetTimeScale(0);
    // Set during the pause, so the condition already holds for all 120 paused frames and the wait
    // must still not end before the first running frame, 10 + 120 + 1 = 131.
    condition = true;
    rig.w.Frames(120);
    EXPECT_TRUE(s.log.empty()) << "nothing resumes while the game is paused";
    rig.w->SetTimeScale(1);
    // The tween needs 30 frames and had 10 before the pause, so the remaining 20 end it at frame
    // 130 + 20 = 150.
    rig.w.Frames(30);
    EXPECT_EQ(s.log, (std::vector<std::string>{"until@131", "tween@150"}));
}

// What ends a wait without resuming it: the owner, the target, or a tween stopped.
TEST(SequenceAwait, EndsUnresumedWhenItsOwnerOrItsTargetGoes) {
    enum class Ending { OwnerDestroyed, TargetDestroyed, TweenStopped, EndlessTween, AnimatorRemoved, TriggerDestroyed };
    // Each case gets a fresh rig, so nothing that one ending destroys carries over into the next.
    for (Ending ending : {Ending::OwnerDestroyed, Ending::TargetDestroyed, Ending::TweenStopped, Ending::EndlessTween, Ending::AnimatorRemoved,
                          Ending::TriggerDestroyed}) {
        Rig rig;
        auto animator = rig.target->AddComponent<engine::Animator>();
        std::string error;
        // 5 s is 300 frames, fewer than the 405 stepped below, so a clip wait that wrongly
        // survived would have time to resume and set the flag.
        ASSERT_TRUE(animator->AddState("Long", station_testing::ClipFromText(R"({"length": 5})"), error)) << error;
        animator->Play("Long");
        rig.target->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
        // The pointer is also a probe for the coroutine's lifetime: the sequence holds a copy in
        // its frame, so the count falls back to 1 only when that frame has been destroyed.
        auto resumed = std::make_shared<bool>(false);
        // The tween runs in every case, but only the cases that start seq wait on it. At 60 frames
        // long it is still under way when the switch acts after 5.
        engine::TweenHandle tween = engine::Tweens::MoveX(rig.target, 1.0f, 1.0f);
        if (ending == Ending::EndlessTween) tween.SetLoops(-1);
        // These lambdas capture nothing and take all they need as by-value parameters, which the
        // language copies into the coroutine's frame. That copy is what the use count below
        // measures.
        auto seq = [](engine::TweenHandle t, std::shared_ptr<bool> flag) -> Sequence {
            co_await t;
            *flag = true;
        };
        auto clip = [](engine::Ref<engine::Animator> a, std::shared_ptr<bool> flag) -> Sequence {
            co_await engine::ClipEnd(a);
            *flag = true;
        };
        auto trigger = [](ObjectHandle t, std::shared_ptr<bool> flag) -> Sequence {
            // The test adds no other collider, so the flag would stay false even if the wait
            // lingered. For this case the use count is the telling check.
            co_await engine::TriggerEntered(t);
            *flag = true;
        };
        if (ending == Ending::AnimatorRemoved) {
            rig.script->StartSequence(clip(animator, resumed));
        } else if (ending == Ending::TriggerDestroyed) {
            rig.script->StartSequence(trigger(rig.target, resumed));
        } else {
            rig.script->StartSequence(seq(tween, resumed));
        }
        rig.w.Frames(5);
        switch (ending) {
            case Ending::OwnerDestroyed: rig.w->Destroy(rig.script->ObjectRef()); break;
            case Ending::TargetDestroyed:
            case Ending::TriggerDestroyed: rig.w->Destroy(rig.target); break;
            case Ending::TweenStopped: tween.Stop(); break;
            // Nothing is done from outside: a tween with endless loops has no completion to wait
            // for, so the sequence must end and free its frame by itself.
            case Ending::EndlessTween: break;
            // Destroys only the component. The target object stays alive, which sets this case
            // apart from the one where the whole target goes.
            case Ending::AnimatorRemoved: rig.w->Destroy(animator.Handle()); break;
        }
        rig.w.Frames(400);
        EXPECT_FALSE(*resumed) << static_cast<int>(ending);
        EXPECT_EQ(resumed.use_count(), 1) << "the sequence's frame is freed, case " << static_cast<int>(ending);
    }
}

// A sequence awaiting another: the awaited one starts at once, and its end resumes the awaiting
// one in the same frame, at any depth; one that ends without a wait lets the awaiter go straight on.
TEST(SequenceAwait, AnAwaitedSequenceRunsAsAStepAndItsEndResumesTheAwaiterAtOnce) {
    // The expected timeline: the first slide takes frames 0 to 15, the second 15 to 30, and the
    // 0.5 s wait 30 to 60.
    Rig rig;
    Script& s = *rig.script;
    auto slide = [&](float to, const char* name) -> Sequence {
        s.Note(std::string(name) + " starts");
        co_await engine::Tweens::MoveX(rig.target, to, 0.25f).SetEase(engine::Ease::Linear);
        s.Note(std::string(name) + " ends");
    };
    auto instant = [&]() -> Sequence {
        s.Note("instant");
        // The co_return is what makes this lambda a coroutine; with no await in the body it runs
        // to its end without suspending.
        co_return;
    };
    auto middle = [&]() -> Sequence {
        // Two levels below outer, this await covers the nested case: when the slide ends in frame
        // 15, control passes through instant, back here, and up to outer, all within that frame.
        co_await slide(1.0f, "inner");
        co_await instant();
        s.Note("middle ends");
    };
    auto outer = [&]() -> Sequence {
        s.Note("outer starts");
        co_await middle();
        s.Note("outer goes on");
        co_await slide(3.0f, "second");
        co_await engine::WaitGame(0.5f);
        s.Note("outer ends");
    };
    rig.script->StartSequence(outer());
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer starts@0", "inner starts@0"})) << "the awaited sequence runs up to its first wait at once";
    rig.w.Frames(15);
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer starts@0", "inner starts@0", "inner ends@15", "instant@15", "middle ends@15", "outer goes on@15",
                                               "second starts@15"}));
    rig.w.Frames(15);
    EXPECT_FLOAT_EQ(rig.target->Position().x, 3.0f) << "the second slide got the frame's leftover time, as a tween awaited directly";
    rig.w.Frames(30);
    EXPECT_EQ(s.log.back(), "outer ends@60");
}

// Awaited sequences that end without a wait, one after another in a loop, keep the stack flat:
// the awaiting one goes on from its own await each time, not from inside the one that ended.
TEST(SequenceAwait, ALongLoopOfAwaitedSequencesThatEndAtOnceRunsInTheSameFrame) {
    Rig rig;
    int ran = 0;
    auto instant = [](int* count) -> Sequence {
        ++*count;
        co_return;
    };
    auto loop = [&]() -> Sequence {
        // The count is large so that resuming the awaiter from inside each finished sequence, one
        // nested in the next, would exhaust the stack instead of passing unnoticed.
        for (int i = 0; i < 300000; ++i) co_await instant(&ran);
        rig.script->Note("looped");
    };
    rig.script->StartSequence(loop());
    // No frame has been stepped yet, so the whole loop must have run inside StartSequence, which
    // is also why the note is stamped 0.
    EXPECT_EQ(ran, 300000);
    EXPECT_EQ(rig.script->log, (std::vector<std::string>{"looped@0"}));
}

// An awaiting sequence and the one it awaits are one chain: whatever ends one ends both, unresumed,
// and frees both frames.
TEST(SequenceAwait, AChainEndsAsOneWhenStoppedItsOwnerGoesOrTheAwaitedOneEndsUnresumed) {
    enum class Ending { StoppedFromOutside, StoppedFromInsideTheAwaitedOne, OwnerDestroyed, AwaitedTweenTargetDestroyed };
    for (Ending ending : {Ending::StoppedFromOutside, Ending::StoppedFromInsideTheAwaitedOne, Ending::OwnerDestroyed, Ending::AwaitedTweenTargetDestroyed}) {
        Rig rig;
        // Parent and child each keep a copy in their own frame, so the count is 3 while both wait
        // and returns to 1 only when both frames are gone.
        auto reached = std::make_shared<std::vector<std::string>>();
        auto child = [](engine::Component* owner, ObjectHandle target, std::shared_ptr<std::vector<std::string>> log, bool stopItself) -> Sequence {
            co_await engine::WaitGame(0.1f);
            // The stop comes from code that is itself running, so the call returns into this body,
            // which goes on to the next await. The chain must end there, with neither push_back
            // reached.
            if (stopItself) owner->StopAllSequences();
            co_await engine::Tweens::MoveX(target, 1.0f, 1.0f);
            log->push_back("child resumed");
        };
        // The copy of child is held in this lambda object, which stays in scope until the end of
        // the loop's pass, after all the frames have been stepped.
        auto parent = [child](engine::Component* owner, ObjectHandle target, std::shared_ptr<std::vector<std::string>> log, bool stopItself) -> Sequence {
            co_await child(owner, target, log, stopItself);
            log->push_back("parent resumed");
        };
        rig.script->StartSequence(parent(rig.script.Get(), rig.target, reached, ending == Ending::StoppedFromInsideTheAwaitedOne));
        // 20 frames is past the child's 6-frame wait and inside its 60-frame tween, so the endings
        // below strike while the child awaits the tween and the parent awaits the child.
        rig.w.Frames(20);
        switch (ending) {
            case Ending::StoppedFromOutside: rig.script->StopAllSequences(); break;
            case Ending::StoppedFromInsideTheAwaitedOne: break;
            case Ending::OwnerDestroyed: rig.w->Destroy(rig.script->ObjectRef()); break;
            case Ending::AwaitedTweenTargetDestroyed: rig.w->Destroy(rig.target); break;
        }
        // More than the rest of the tween, so a chain that survived would complete and leave
        // entries in the log.
        rig.w.Frames(120);
        EXPECT_TRUE(reached->empty()) << static_cast<int>(ending) << ": " << (reached->empty() ? "" : reached->front());
        EXPECT_EQ(reached.use_count(), 1) << "both frames are freed, case " << static_cast<int>(ending);
    }
}

// A sequence that awaits a tween refused at its start (here: no target) ends there; a build with
// the developer tools says which.
TEST(SequenceAwait, AwaitingARefusedTweenEndsTheSequenceAndTheLogSaysSo) {
    // Registered under a name of its own because the message expected below names the component's
    // type as SequenceScript.
    engine::TypeRegistry::Global().Add<Script>("SequenceScript");
    engine::LogCapture log;
    Rig rig;
    Script& s = *rig.script;
    auto seq = [&]() -> Sequence {
        co_await engine::Tweens::MoveX(ObjectHandle{}, 1.0f, 0.5f);
        s.Note("resumed");
    };
    rig.script->StartSequence(seq());
    rig.w.Frames(60);
    EXPECT_TRUE(s.log.empty());
    // The refusal itself is logged by the tween in both kinds of build; only the sequence's own
    // message depends on the developer tools.
    EXPECT_EQ(log.CountPrefix("TWEEN: MoveX refused"), 1);
    const int said = log.Count("SEQUENCE: a sequence of SequenceScript on 'Owner' ends unresumed: the tween it awaits was refused");
#ifdef ATELIER_DEV_TOOLS
    EXPECT_EQ(said, 1);
#else
    EXPECT_EQ(said, 0) << "a player's build keeps quiet";
#endif
}

// The component that the test clip's events call.
class EventSink : public engine::Component {
public:
    // Pointed at the Script's log before the clip plays, so the handlers and the sequence write
    // into one list and their relative order can be compared. The handlers add no frame stamp.
    std::vector<std::string>* log = nullptr;
    void Half() { log->push_back("Half handler"); }
    void End() { log->push_back("End handler"); }
};

TEST(SequenceAwait, ClipEndAndClipEventResumeAfterTheClipsOwnHandlers) {
    // The names given here are the ones the clip's events use in their operation fields, which is
    // how an event finds its method.
    engine::TypeRegistry::Global().Add<EventSink>("EventSink").Operation("Half", &EventSink::Half).Operation("End", &EventSink::End);
    Rig rig;
    Script& s = *rig.script;
    rig.target->AddComponent<EventSink>()->log = &s.log;
    auto animator = rig.target->AddComponent<engine::Animator>();
    std::string error;
    // The second event falls on the clip's very end, so in frame 30 the End handler and the end of
    // the wait coincide and their order is put to the test.
    const char* clip = R"({"length": 0.5, "events": [{"time": 0.25, "operation": "Half"}, {"time": 0.5, "operation": "End"}]})";
    ASSERT_TRUE(animator->AddState("Work", station_testing::ClipFromText(clip), error)) << error;
    ASSERT_TRUE(animator->AddState("Next", station_testing::ClipFromText(R"({"length": 0.5})"), error)) << error;
    animator->Play("Work");
    auto seq = [&]() -> Sequence {
        co_await engine::ClipEvent(animator, "Half");
        s.Note("half");
        co_await engine::ClipEnd(animator);
        s.Note("end");
        // Started from the sequence in frame 30, so the next wait concerns this new clip: 0.5 s
        // more gives frame 60.
        animator->Play("Next");
        co_await engine::ClipEnd(animator);
        s.Note("next");
    };
    rig.script->StartSequence(seq());
    rig.w.Frames(70);
    EXPECT_EQ(s.log, (std::vector<std::string>{"Half handler", "half@15", "End handler", "end@30", "next@60"}));
}

TEST(SequenceAwait, ClipEndHoldsWhileThePlayerIsFrozen) {
    Rig rig;
    Script& s = *rig.script;
    auto animator = rig.target->AddComponent<engine::Animator>();
    std::string error;
    ASSERT_TRUE(animator->AddState("Work", station_testing::ClipFromText(R"({"length": 0.5})"), error)) << error;
    animator->Play("Work");
    // Disabled before the first frame, so the clip gains no time during the 60 frames below, twice
    // its length. Once enabled it still needs its full 30 frames, hence 60 + 30 = 90.
    animator->SetEnabled(false);
    auto seq = [&]() -> Sequence {
        co_await engine::ClipEnd(animator);
        s.Note("end");
    };
    rig.script->StartSequence(seq());
    rig.w.Frames(60);
    EXPECT_TRUE(s.log.empty());
    animator->SetEnabled(true);
    rig.w.Frames(60);
    EXPECT_EQ(s.log, (std::vector<std::string>{"end@90"}));
}

TEST(SequenceAwait, TriggerEnteredResumesWhenTheGivenObjectArrives) {
    Rig rig;
    Script& s = *rig.script;
    auto box = rig.target->AddComponent<engine::BoxCollider2D>();
    box->isTrigger = true;
    // Both colliders start 5 units away on opposite sides, so neither touches the trigger when the
    // wait begins.
    ObjectHandle stranger = rig.w->CreateObject("Stranger");
    stranger->SetPosition({5, 0, 0});
    stranger->AddComponent<engine::BoxCollider2D>();
    ObjectHandle part = rig.w->CreateObject("Part");
    part->SetPosition({-5, 0, 0});
    part->AddComponent<engine::BoxCollider2D>();
    auto seq = [&]() -> Sequence {
        co_await engine::TriggerEntered(rig.target, part);
        s.Note("entered");
    };
    rig.script->StartSequence(seq());
    rig.w.Frames(2);
    stranger->SetPosition({0, 0, 0});  // another collider does not count
    rig.w.Frames(2);
    EXPECT_TRUE(s.log.empty());
    // The stranger is still inside the trigger at this point, so the wait must pick out the part's
    // own arrival. It comes in frame 2 + 2 + 1 = 5.
    part->SetPosition({0.5f, 0, 0});
    rig.w.Frames(1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"entered@5"}));
}

TEST(SequenceAwait, ConditionsAreCheckedOncePerFrameNeverInTheFrameTheyBegin) {
    Rig rig;
    Script& s = *rig.script;
    auto seq = [&]() -> Sequence {
        // The predicate is true from the start, so the only delay is the rule under test: begun
        // after frame 3, it is first checked in frame 4.
        co_await engine::Until([] { return true; });
        s.Note("true");
        co_await engine::PointerHeld();
        s.Note("held");
    };
    rig.w.Frames(3);
    rig.script->StartSequence(seq());
    rig.w.Frames(5);
    EXPECT_EQ(s.log, (std::vector<std::string>{"true@4"}));
    // Pressed between frames 8 and 9, so the wait that began in frame 4 finds nothing in frames 5
    // to 8 and ends in frame 9.
    rig.w->GetInput().PointerDown({10, 10});
    rig.w.Frames(1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"true@4", "held@9"}));
}

}  // namespace
