// Tweens: the object tweens end to end, easing, loops, chains with carried-over time, stopping,
// destroyed targets, pause, and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/tween.h"
#include "support/test_world.h"

using engine::Ease;
using engine::LoopMode;
using engine::ObjectHandle;
using engine::TweenHandle;
using engine::Vec3;
namespace Tweens = engine::Tweens;
using testing_support::TestWorld;

namespace {

float X(ObjectHandle o) { return o->Position().x; }

size_t Running(TestWorld& w) {
    // A world may have no TweenSystem, for instance when no tween was ever started in it. That
    // counts as zero running tweens.
    const engine::TweenSystem* system = w->FindSystem<engine::TweenSystem>();
    return system ? system->ActiveCount() : 0;
}

TEST(Tween, LinearReachesTargetAtDuration) {
    TestWorld w;
    ObjectHandle ball = w->CreateObject("Ball");
    int completions = 0;
    // Declared before the tween is made so that the callback can capture it by reference. The
    // assignment is finished long before the callback runs, which happens inside a later frame.
    TweenHandle tween;
    tween = Tweens::MoveX(ball, 2.5f, 2.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
        // Order: the end value is written and the tween has ended before the callback.
        EXPECT_EQ(X(ball), 2.5f);
        EXPECT_FALSE(tween.IsActive());
    });
    w.Frames(60);
    EXPECT_NEAR(X(ball), 1.25f, 1e-4f);
    // Frame 119 of 120 leaves the ball at about 2.479, so a tween that ended one frame early would
    // be caught here.
    w.Frames(59);
    EXPECT_LT(X(ball), 2.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tween.IsActive());
    w.Frames(1);  // the 120th frame of 1/60 s: exactly 2 s
    EXPECT_EQ(X(ball), 2.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    // Half a second more shows that an ended tween neither writes again nor repeats its callback.
    w.Frames(30);
    EXPECT_EQ(X(ball), 2.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Running(w), 0u);
}

TEST(Tween, CompletesInTheFrameThatReachesItsDuration) {
    // Frame steps are floats: ten steps of 0.03f add up to a little under 0.3f, yet they are a
    // 0.3 s tween.
    struct Case {
        float step;
        int frames;
        float seconds;
    };
    // The completion test needs some tolerance for rounding, but less than a step: at nine steps
    // of 0.03 the tween stands at 0.27 s and must still be running.
    const Case cases[] = {{1.0f / 60, 120, 2.0f}, {0.03f, 10, 0.3f}, {0.1f, 3, 0.3f}, {0.3f, 7, 2.1f}};
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle o = w->CreateObject("O");
        int completions = 0;
        Tweens::MoveX(o, 1, c.seconds).OnComplete([&] { ++completions; });
        // Runs up to the frame before the last, so the two checks pin completion to one exact
        // frame. World::Step is used because the step length differs from case to case.
        for (int i = 0; i < c.frames - 1; ++i) w->Step(c.step);
        EXPECT_EQ(completions, 0) << c.seconds << " s in steps of " << c.step;
        w->Step(c.step);
        EXPECT_EQ(completions, 1) << c.seconds << " s in steps of " << c.step;
        EXPECT_EQ(X(o), 1) << c.seconds << " s in steps of " << c.step;
    }
}

TEST(Tween, EachWrapperMovesItsOwnProperty) {
    // Under a parent at (10, 20) scaled by 2, world and local values differ, so a wrapper that
    // writes the wrong space shows.
    struct Case {
        const char* name;
        TweenHandle (*start)(ObjectHandle);
        Vec3 localPosition;
        Vec3 localScale;
        Vec3 localRotation;
    };
    // The world movers aim at 14, which the parent's transform turns into local values: (14 - 10)
    // / 2 = 2 for x and (14 - 20) / 2 = -3 for y. The local movers store their 3 unchanged. The
    // start rotation of 5 about x must survive in all rows, RotateZ included, since it changes z
    // alone.
    const Case cases[] = {
        {"MoveX", [](ObjectHandle o) { return Tweens::MoveX(o, 14, 0.5f); }, {2, 1, 0}, {1, 1, 1}, {5, 0, 0}},
        {"MoveY", [](ObjectHandle o) { return Tweens::MoveY(o, 14, 0.5f); }, {1, -3, 0}, {1, 1, 1}, {5, 0, 0}},
        {"LocalMoveX", [](ObjectHandle o) { return Tweens::LocalMoveX(o, 3, 0.5f); }, {3, 1, 0}, {1, 1, 1}, {5, 0, 0}},
        {"LocalMoveY", [](ObjectHandle o) { return Tweens::LocalMoveY(o, 3, 0.5f); }, {1, 3, 0}, {1, 1, 1}, {5, 0, 0}},
        {"Scale", [](ObjectHandle o) { return Tweens::Scale(o, 0.8f, 0.5f); }, {1, 1, 0}, {0.8f, 0.8f, 0.8f}, {5, 0, 0}},
        {"ScaleVector", [](ObjectHandle o) { return Tweens::Scale(o, Vec3{2, 3, 1}, 0.5f); }, {1, 1, 0}, {2, 3, 1}, {5, 0, 0}},
        {"RotateZ", [](ObjectHandle o) { return Tweens::RotateZ(o, -90, 0.5f); }, {1, 1, 0}, {1, 1, 1}, {5, 0, -90}},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle parent = w->CreateObject("Parent");
        parent->SetLocalPosition({10, 20, 0});
        parent->SetLocalScale({2, 2, 1});
        ObjectHandle child = w->CreateObject("Child", parent);
        child->SetLocalPosition({1, 1, 0});
        child->SetLocalRotation({5, 0, 0});
        ASSERT_TRUE(c.start(child).IsActive()) << c.name;
        // The comparisons below are exact because the last step writes the target value itself
        // rather than an interpolated one.
        w.Seconds(0.5);
        EXPECT_EQ(child->LocalPosition(), c.localPosition) << c.name;
        EXPECT_EQ(child->LocalScale(), c.localScale) << c.name;
        EXPECT_EQ(child->LocalRotation(), c.localRotation) << c.name;
        EXPECT_EQ(Running(w), 0u) << c.name;
    }
}

TEST(Tween, EaseShapesTheMiddleAndDefaultsToQuadOut) {
    struct Case {
        const char* name;
        bool setEase;
        Ease ease;
        float halfway;  // the eased fraction at t = 0.5
    };
    // QuadOut at one half is 1 - 0.5 * 0.5 = 0.75. BounceOut is there in its second arc, 7.5625 *
    // (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625. In the default row the ease field is ignored,
    // because setEase is false.
    const Case cases[] = {
        {"default", false, Ease::Linear, 0.75f},
        {"Linear", true, Ease::Linear, 0.5f},
        {"QuadOut", true, Ease::QuadOut, 0.75f},
        {"BounceOut", true, Ease::BounceOut, 0.765625f},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle o = w->CreateObject("O");
        o->SetLocalPosition({2, 0, 0});
        TweenHandle t = Tweens::MoveX(o, 6, 1.0f);
        if (c.setEase) t.SetEase(c.ease);
        w.Frames(30);
        // The tween covers 4 units from a start of 2, so the default ease stands at 2 + 4 * 0.75 =
        // 5 after half a second. A start other than zero shows that the fraction applies to the
        // distance and not to the target.
        EXPECT_NEAR(X(o), 2 + 4 * c.halfway, 1e-4f) << c.name;
    }
}

TEST(Tween, LoopsRestartOrContinue) {
    // MoveX from 0 to 1 over 1 s, linear.
    struct Case {
        const char* name;
        int loops;
        LoopMode mode;
        float step;  // frame length in seconds
        int frames;
        float expectX;
        int expectCompletions;
    };
    // A loop count of -1 runs without end. After 2.5 turns Restart has gone back to 0 twice and
    // shows 0.5, while Continue adds the distance of the finished turns and shows 2.5. The
    // completion callback belongs to the whole tween and not to a turn, so a tween in its third
    // turn of three has none yet. Nine frames of 0.3 s make 2.7 s: the time left over at the end
    // of a turn must pass into the next one to give 2.7 or 0.7.
    const Case cases[] = {
        {"restart endless, 2.5 turns", -1, LoopMode::Restart, 1.0f / 60, 150, 0.5f, 0},
        {"continue endless, 2.5 turns", -1, LoopMode::Continue, 1.0f / 60, 150, 2.5f, 0},
        {"restart 3 turns, then done", 3, LoopMode::Restart, 1.0f / 60, 200, 1.0f, 1},
        {"continue 3 turns, then done", 3, LoopMode::Continue, 1.0f / 60, 200, 3.0f, 1},
        {"continue 3 turns, mid third", 3, LoopMode::Continue, 1.0f / 60, 150, 2.5f, 0},
        {"0 loops is one turn", 0, LoopMode::Continue, 1.0f / 60, 90, 1.0f, 1},
        {"long frames span turns", -1, LoopMode::Continue, 0.3f, 9, 2.7f, 0},
        {"long frames restart", -1, LoopMode::Restart, 0.3f, 9, 0.7f, 0},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle o = w->CreateObject("O");
        int completions = 0;
        Tweens::MoveX(o, 1, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.mode).OnComplete([&] { ++completions; });
        for (int i = 0; i < c.frames; ++i) w->Step(c.step);
        EXPECT_NEAR(X(o), c.expectX, 1e-4f) << c.name;
        EXPECT_EQ(completions, c.expectCompletions) << c.name;
    }
}

TEST(Tween, LoadingBallKeepsTurning) {
    TestWorld w;
    ObjectHandle ball = w->CreateObject("Ball");
    ball->SetLocalRotation({10, 20, 0});
    // Continue lets the angle grow past a full turn instead of wrapping it: 360 degrees in 2 s is
    // -180 per second, so 3 s give -540 and 10 s give -1800. Wrapping the angle would break these
    // values.
    Tweens::RotateZ(ball, -360, 2).SetEase(Ease::Linear).SetLoops(-1, LoopMode::Continue);
    w.Seconds(1);
    EXPECT_NEAR(ball->LocalRotation().z, -180, 1e-3f);
    w.Seconds(2);
    EXPECT_NEAR(ball->LocalRotation().z, -540, 1e-3f);
    w.Seconds(7);
    // The tolerance is wider here because floats near 1800 are coarser than those near 180.
    EXPECT_NEAR(ball->LocalRotation().z, -1800, 1e-2f);
    EXPECT_EQ(ball->LocalRotation().x, 10);
    EXPECT_EQ(ball->LocalRotation().y, 20);
}

TEST(Tween, ChainOfThreeEndsAtTheExactSum) {
    // Frames of 0.1 s against tweens of 0.25 s: a chain that dropped the leftover of each frame
    // would end at 0.9 s, not in the frame that reaches 0.75 s, and every value would lag.
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    std::vector<double> completedAt;
    // The next link is started inside the callback, which is how it receives the unused part of
    // the frame. At frame 3 the first link has ended at 0.25 s, and the second takes the remaining
    // 0.05 s and stands at 1 + 8 * 0.05 = 1.4.
    Tweens::MoveX(o, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        completedAt.push_back(w->Time().time);
        Tweens::MoveX(o, 3, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
            completedAt.push_back(w->Time().time);
            Tweens::MoveX(o, 0, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
                completedAt.push_back(w->Time().time);
                // The time after the chain carries on too: a slow tween of 1 unit per second.
                Tweens::MoveX(o, 1, 1.0f).SetEase(Ease::Linear);
            });
        });
    });
    // x as a function of game time: 0 -> 1 -> 3 -> 0, 0.25 s each, then 0 -> 1 over 1 s.
    auto expected = [](double t) {
        // The slopes are distance over 0.25 s: 1 unit gives 4 per second, 2 units give 8, and 3
        // units back down give 12.
        if (t <= 0.25) return 4 * t;
        if (t <= 0.5) return 1 + 8 * (t - 0.25);
        if (t <= 0.75) return 3 - 12 * (t - 0.5);
        return t - 0.75;
    };
    for (int frame = 1; frame <= 9; ++frame) {
        w->Step(0.1f);
        EXPECT_NEAR(X(o), expected(w->Time().time), 1e-4) << "frame " << frame;
    }
    ASSERT_EQ(completedAt.size(), 3u);
    // World time inside a callback is the end of the frame, not the moment the tween ran out. The
    // ends at 0.25, 0.5 and 0.75 s therefore read 0.3, 0.5 and 0.8.
    EXPECT_NEAR(completedAt[0], 0.3, 1e-6);
    EXPECT_NEAR(completedAt[1], 0.5, 1e-6);
    EXPECT_NEAR(completedAt[2], 0.8, 1e-6);
}

TEST(Tween, SelfRestartingPulseDoesNotDrift) {
    // Scale to 0.8 over 1 s, then back to 1 over 1 s, then again, for ever.
    TestWorld w;
    ObjectHandle title = w->CreateObject("Title");
    // The inner callbacks refer to this function by reference, so it has to outlive the frames
    // that are stepped below.
    std::function<void()> pulse = [&] {
        Tweens::Scale(title, 0.8f, 1).SetEase(Ease::Linear).OnComplete([&] {
            Tweens::Scale(title, 1.0f, 1).SetEase(Ease::Linear).OnComplete(pulse);
        });
    };
    pulse();
    // Half a shrink from 1 to 0.8 is 0.9. At 5.75 s the growth has done three quarters, 0.8 + 0.2
    // * 0.75 = 0.95. Losing part of a frame at each link would push both values off.
    w.Seconds(4.5);  // two whole pulses, then half a shrink
    EXPECT_NEAR(title->LocalScale().x, 0.9f, 1e-4f);
    w.Seconds(1.25);  // 5.75 s: three quarters into the grow back
    EXPECT_NEAR(title->LocalScale().y, 0.95f, 1e-4f);
    // The pulse has gone through several links by now, yet one tween is left: finished links give
    // up their place.
    EXPECT_EQ(Running(w), 1u);
}

TEST(Tween, AChainThatRestartsItselfRunsABoundedNumberOfLinksPerFrame) {
    // A zero-duration link (or any link under a huge time scale) leaves the whole frame's time
    // to the next one: without a bound such a chain would never let the frame end.
    struct Case {
        const char* name;
        float duration;
        float timeScale;
    };
    const Case cases[] = {{"zero duration", 0.0f, 1.0f}, {"largest time scale", 0.001f, engine::World::kMaxTimeScale}};
    for (const Case& c : cases) {
        TestWorld w;
        w->SetTimeScale(c.timeScale);
        ObjectHandle o = w->CreateObject("Pulse");
        int completions = 0;
        // The comma expression counts the finished link before it starts the next, so the target
        // alternates between 0 and 1 and the count equals the number of completed links.
        std::function<void()> again = [&] { Tweens::MoveX(o, static_cast<float>(completions % 2), c.duration).OnComplete([&] { ++completions, again(); }); };
        again();
        w.Frames(1);
        // Both rows have to hit the bound exactly, which shows that the frame was cut off by the
        // limit and not because the chain ran out of time.
        EXPECT_EQ(completions, static_cast<int>(engine::TweenSystem::kMaxChainPerFrame)) << c.name;
        w.Frames(1);
        EXPECT_EQ(completions, 2 * static_cast<int>(engine::TweenSystem::kMaxChainPerFrame)) << c.name << ": the chain goes on next frame";
        // The link started last before the cut stays alive. It is what carries the chain into the
        // next frame.
        EXPECT_EQ(Running(w), 1u) << c.name;
    }
}

TEST(Tween, TheTimeScaleIsClampedToItsRange) {
    const struct {
        float asked;
        // NaN needs a case of its own, because comparisons with it are false and a plain minimum
        // and maximum may let it through. It becomes 0, which holds game time, while infinity is
        // cut to the largest scale.
        float kept;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 0.5f}, {1e9f, engine::World::kMaxTimeScale}, {std::nanf(""), 0}, {INFINITY, engine::World::kMaxTimeScale}};
    for (const auto& c : cases) {
        TestWorld w;
        w->SetTimeScale(c.asked);
        EXPECT_EQ(w->TimeScale(), c.kept) << c.asked;
    }
}

TEST(Tween, StopAllLeavesValuesWhereTheyStand) {
    TestWorld w;
    ObjectHandle a = w->CreateObject("A");
    ObjectHandle b = w->CreateObject("B");
    int callbacks = 0;
    TweenHandle move = Tweens::MoveX(a, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
    TweenHandle spin = Tweens::RotateZ(b, -360, 2).SetEase(Ease::Linear).SetLoops(-1, LoopMode::Continue);
    w.Frames(30);
    const float x = X(a);
    const float angle = b->LocalRotation().z;
    EXPECT_NEAR(x, 5, 1e-4f);
    // StopAll ends finite and endless tweens alike. It writes no end value and runs no completion
    // callback, so a must stay at 5 of 10 and b at its present angle.
    Tweens::StopAll(*w);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(spin.IsActive());
    EXPECT_EQ(X(a), x);  // no jump to the end
    w.Frames(120);
    EXPECT_EQ(X(a), x);
    EXPECT_EQ(b->LocalRotation().z, angle);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Running(w), 0u);

    // The system still works afterwards.
    Tweens::MoveX(a, 0, 0.5f);
    // A zero distance from the stopped place can't hide a failure here: a stands at 5 and must
    // really travel back to 0.
    w.Seconds(0.5);
    EXPECT_EQ(X(a), 0);
}

TEST(Tween, StopAllFromACallbackSparesTweensStartedAfterIt) {
    TestWorld w;
    ObjectHandle a = w->CreateObject("A");
    ObjectHandle b = w->CreateObject("B");
    ObjectHandle c = w->CreateObject("C");
    int laterCallbacks = 0;
    Tweens::MoveX(a, 1, 0.5f).OnComplete([&] {
        Tweens::StopAll(*w);
        // This tween is created after the stop, in the same callback, and must survive it. It
        // reaches 4 half a second later.
        Tweens::MoveX(c, 4, 0.5f).SetEase(Ease::Linear);
    });
    // Created after A, so it would step after A in the same pass if the stop missed it.
    Tweens::MoveX(b, 1, 0.5f).OnComplete([&] { ++laterCallbacks; });
    w.Seconds(0.5);
    // A and B are due in the same frame. If the stop inside A's callback took effect one step too
    // late, B would complete in that pass, with its callback run and x at 1. Stopped in time, B
    // keeps the value of the frame before, just short of 1.
    EXPECT_EQ(laterCallbacks, 0);
    EXPECT_LT(X(b), 1);
    w.Seconds(0.5);
    EXPECT_EQ(X(c), 4);
}

// A component that destroys an object in its Update at a chosen frame.
class Destroyer : public engine::Component {
public:
    Destroyer(ObjectHandle victim, int frame, bool immediate) : victim_(victim), frame_(frame), immediate_(immediate) {}
    void Update() override {
        // The counter goes up before the comparison, so frame_ = 1 means the first Update.
        // Equality makes the destruction happen once, although Update goes on being called.
        if (++frames_ != frame_) return;
        if (immediate_) {
            GetWorld().DestroyImmediate(victim_);
        } else {
            GetWorld().Destroy(victim_);
        }
    }

private:
    ObjectHandle victim_;
    int frame_;
    bool immediate_;
    int frames_ = 0;
};

TEST(Tween, DestroyedTargetEndsSilently) {
    enum class Death { DeferredMidway, ImmediateMidway, ImmediateInCompletionFrame, ByAnotherTweensCallback, ByItsOwnLastWrite };
    struct Case {
        const char* name;
        Death death;
    };
    const Case cases[] = {
        {"destroyed at the end of a frame mid-way", Death::DeferredMidway},
        {"destroyed at once mid-way", Death::ImmediateMidway},
        {"destroyed in Update of the frame it would complete", Death::ImmediateInCompletionFrame},
        {"destroyed by an earlier tween's callback in the same step", Death::ByAnotherTweensCallback},
        {"destroyed by its own setter at the last step", Death::ByItsOwnLastWrite},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle target = w->CreateObject("Target");
        ObjectHandle other = w->CreateObject("Other");
        int callbacks = 0;
        TweenHandle tween;
        switch (c.death) {
            case Death::DeferredMidway:
            case Death::ImmediateMidway:
            case Death::ImmediateInCompletionFrame: {
                // A tween of 1 s completes in frame 60. Update runs before the tweens step in the
                // same frame, so the target is gone just when the last write and the callback
                // would be due. Frame 20 lies plainly mid-way.
                const int frame = c.death == Death::ImmediateInCompletionFrame ? 60 : 20;
                other->AddComponent<Destroyer>(target, frame, c.death != Death::DeferredMidway);
                tween = Tweens::MoveX(target, 5, 1).OnComplete([&] { ++callbacks; });
                break;
            }
            case Death::ByAnotherTweensCallback:
                // Started first, so it also steps first. Both tweens end in the same frame, and
                // this callback removes the target before the second tween has had its last step.
                Tweens::MoveX(other, 1, 1).OnComplete([&] { w->DestroyImmediate(target); });
                tween = Tweens::MoveX(target, 5, 1).OnComplete([&] { ++callbacks; });
                break;
            case Death::ByItsOwnLastWrite:
                // The default ease stays below 1 until the final step, so the setter destroys its
                // target in the last write. The system has to check the owner again between that
                // write and the callback.
                tween = Tweens::To(
                            target, [] { return 0.0f; },
                            [&](float v) {
                                if (v >= 1) w->DestroyImmediate(target);
                            },
                            1, 1)
                            .OnComplete([&] { ++callbacks; });
                break;
        }
        w.Seconds(2);
        // A handle converts to false once its object is gone, and holding one does not keep the
        // object alive.
        EXPECT_FALSE(target) << c.name;
        EXPECT_EQ(callbacks, 0) << c.name;
        EXPECT_FALSE(tween.IsActive()) << c.name;
        EXPECT_EQ(Running(w), 0u) << c.name;
    }
}

TEST(Tween, TimeScaleZeroHolds) {
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    ObjectHandle p = w->CreateObject("P");
    int callbacks = 0;
    Tweens::MoveX(o, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
    w.Frames(30);
    w->SetTimeScale(0);
    // Started while paused: neither reads its start nor completes until time runs.
    Tweens::MoveX(p, 7, 0).OnComplete([&] { ++callbacks; });
    // With no game time the zero-length tween is not stepped at all, so even an immediate
    // completion waits for the pause to end.
    w.Frames(300);
    EXPECT_NEAR(X(o), 5, 1e-4f);
    EXPECT_EQ(X(p), 0);
    EXPECT_EQ(callbacks, 0);
    w->SetTimeScale(1);
    // Frames 31 to 59 of the running time: the held tween is one frame short, and the one callback
    // comes from the zero-length tween. The 60th running frame finishes the first, so the 300
    // paused frames count for nothing.
    w.Frames(29);
    EXPECT_EQ(X(p), 7);
    EXPECT_EQ(callbacks, 1);
    w.Frames(1);
    EXPECT_EQ(X(o), 10);
    EXPECT_EQ(callbacks, 2);
}

TEST(Tween, ZeroOrNegativeDurationCompletesAtFirstStep) {
    for (float seconds : {0.0f, -1.0f}) {
        TestWorld w;
        ObjectHandle o = w->CreateObject("O");
        ObjectHandle next = w->CreateObject("Next");
        int callbacks = 0;
        engine::LogCapture log;
        TweenHandle t = Tweens::MoveX(o, 3, seconds).OnComplete([&] {
            ++callbacks;
            // It used no time: a tween it starts gets the whole frame.
            Tweens::MoveX(next, 60, 1).SetEase(Ease::Linear);
        });
        // The refusal leaves the single turn in place, which the lone completion below confirms.
        t.SetLoops(-1);  // refused: it would never advance
        EXPECT_EQ(log.CountPrefix("TWEEN: MoveX on 'O' SetLoops(-1) refused"), 1) << seconds;
        EXPECT_EQ(X(o), 0) << "nothing happens before the first step";
        w.Frames(1);
        EXPECT_EQ(X(o), 3) << seconds;
        EXPECT_EQ(callbacks, 1) << seconds;
        // The follow-up moves 60 units per second and gets the undivided 1/60 s of this frame, so
        // it stands at 1. A negative duration has to behave as zero here, not lend extra time to
        // the next link.
        EXPECT_NEAR(X(next), 1, 1e-4f) << seconds;
        w.Frames(10);
        EXPECT_EQ(callbacks, 1) << seconds;
    }
}

TEST(Tween, BadInputIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        TweenHandle (*start)(ObjectHandle);
        const char* expectLine;
    };
    const Case cases[] = {
        {"NaN target", [](ObjectHandle o) { return Tweens::MoveX(o, NAN, 1); }, "TWEEN: MoveX on 'O' refused: the target value is not finite"},
        {"infinite target", [](ObjectHandle o) { return Tweens::RotateZ(o, INFINITY, 1); }, "TWEEN: RotateZ on 'O' refused: the target value is not finite"},
        {"NaN vector component", [](ObjectHandle o) { return Tweens::Scale(o, Vec3{1, NAN, 1}, 1); }, "TWEEN: Scale on 'O' refused: the target value is not finite"},
        {"NaN duration", [](ObjectHandle o) { return Tweens::MoveY(o, 1, NAN); }, "TWEEN: MoveY on 'O' refused: the duration is not finite"},
        {"infinite duration", [](ObjectHandle o) { return Tweens::LocalMoveX(o, 1, INFINITY); }, "TWEEN: LocalMoveX on 'O' refused: the duration is not finite"},
        {"no setter", [](ObjectHandle o) { return Tweens::To(o, [] { return 0.0f; }, nullptr, 1, 1, "Alpha"); }, "TWEEN: Alpha on 'O' refused: it has no getter or setter"},
        {"destroyed target", [](ObjectHandle o) {
             // The owner is destroyed before the call, so there is no object name to put in the
             // message. The handle o is dead from here on, which is why the later checks on the
             // object are guarded.
             o->GetWorld().DestroyImmediate(o);
             return Tweens::MoveX(o, 1, 1);
         },
         "TWEEN: MoveX refused: the owner object does not exist"},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle o = w->CreateObject("O");
        o->SetLocalPosition({1, 2, 3});
        engine::LogCapture log;
        TweenHandle t = c.start(o);
        // Counted as exactly one line: a refusal is reported once and not again from the calls on
        // the returned handle.
        EXPECT_EQ(log.Count(c.expectLine), 1) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
        // A refused start returns a handle to nothing. The whole chain of calls must be accepted
        // on it without effect, so callers can write the usual chain without testing the result
        // first.
        t.SetEase(Ease::Linear).SetLoops(-1).OnComplete([] { FAIL() << "an inert handle ran a callback"; }).Stop();
        w.Frames(90);
        EXPECT_EQ(Running(w), 0u) << c.name;
        if (o) {
            EXPECT_EQ(o->LocalPosition(), (Vec3{1, 2, 3})) << c.name;
            EXPECT_EQ(o->LocalScale(), (Vec3{1, 1, 1})) << c.name;
            EXPECT_EQ(o->LocalRotation(), (Vec3{0, 0, 0})) << c.name;
        }
    }
}

TEST(Tween, BadLoopCountIsRefusedAndTheTweenKeepsItsLoops) {
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    engine::LogCapture log;
    // The refused call must leave both the count and the mode from the call before it. Two turns
    // in Continue mode end at 2; falling back to a single turn or to Restart would end at 1.
    TweenHandle t = Tweens::MoveX(o, 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopMode::Continue).SetLoops(-2);
    EXPECT_EQ(log.CountPrefix("TWEEN: MoveX on 'O' SetLoops(-2) refused"), 1);
    w.Seconds(2);
    EXPECT_EQ(X(o), 2);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, StartValueIsReadAtTheFirstStep) {
    // Created before a frame, then the object is placed: the tween starts from the new place.
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    Tweens::MoveX(o, 10, 1).SetEase(Ease::Linear);
    o->SetPosition({5, 0, 0});
    w.Frames(30);
    // Half of the way from 5 to 10. A start value taken at creation would have been 0 and would
    // give 5.
    EXPECT_NEAR(X(o), 7.5f, 1e-4f);
}

// Starts a tween from its Update in its first frame.
class StartsTweenInUpdate : public engine::Component {
public:
    void Update() override {
        // The flag limits this to one tween; without it a new one would be added with each Update.
        if (!started_) Tweens::MoveX(ObjectRef(), 60, 1).SetEase(Ease::Linear);
        started_ = true;
    }

private:
    bool started_ = false;
};

TEST(Tween, TweenStartedInUpdateStepsInTheSameFrame) {
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    o->AddComponent<StartsTweenInUpdate>();
    w.Frames(1);
    // Sixty units per second for one frame is 1, so the tween got the full frame in which it was
    // created. Together with the 59 frames that follow it ends exactly on frame 60.
    EXPECT_NEAR(X(o), 1, 1e-4f);
    w.Frames(59);
    EXPECT_EQ(X(o), 60);
}

TEST(Tween, HandleOfAnEndedTweenNeverReachesItsSlotsNextTween) {
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    TweenHandle first = Tweens::MoveX(o, 1, 0.1f);
    w.Seconds(0.2);
    EXPECT_FALSE(first.IsActive());
    int callbacks = 0;
    TweenHandle second = Tweens::MoveX(o, 0, 1).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
    EXPECT_NE(first, second);
    first.Stop();
    // Had the old handle reached the new tween, this line would have changed its ease, made it
    // endless and removed its callback. The checks below would then see about 0.23 instead of 0.5,
    // and no completion.
    first.SetEase(Ease::BounceOut).SetLoops(-1).OnComplete(nullptr);
    EXPECT_TRUE(second.IsActive());
    w.Frames(30);
    EXPECT_NEAR(X(o), 0.5f, 1e-4f);  // still linear: the old handle's SetEase went nowhere
    w.Frames(30);
    EXPECT_EQ(callbacks, 1);
}

TEST(Tween, StopFromItsOwnSetterCancelsTheCallback) {
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    int callbacks = 0;
    float value = 0;
    TweenHandle t;
    t = Tweens::To(
            o, [&] { return value; },
            [&](float v) {
                value = v;
                // The handle is assigned before the first step, so the setter can stop the tween
                // it belongs to. The last value has already been stored at that point and stays,
                // but the system must notice the stop before it goes on to the callback.
                if (v >= 1) t.Stop();
            },
            1, 0.5f)
            .OnComplete([&] { ++callbacks; });
    w.Seconds(1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Running(w), 0u);
}

TEST(Tween, StoppingOneTweenLeavesTheOthers) {
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    TweenHandle x = Tweens::MoveX(o, 10, 1).SetEase(Ease::Linear);
    TweenHandle y = Tweens::MoveY(o, 10, 1).SetEase(Ease::Linear);
    w.Frames(30);
    x.Stop();
    // The two tweens share an object but write separate axes: x stays where it was stopped while y
    // travels on to its target. In the end y is inactive because it finished.
    w.Frames(30);
    EXPECT_NEAR(o->Position().x, 5, 1e-4f);
    EXPECT_EQ(o->Position().y, 10);
    EXPECT_FALSE(y.IsActive());
}

}  // namespace
