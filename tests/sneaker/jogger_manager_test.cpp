// The sneaker sole station on the trace-and-cut fixture (station_testing::kJoggerSole), with short
// clips on the tools' player and its relay: the intro, the step counter, holding through the end
// of an outline, the hand-over and exit chains and where the hint indicator goes. The per-frame
// input rule, and how each station hands it its fields, have their own tests (trace_and_cut).
#include "sneaker/jogger_manager.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "sneaker/animation_handler.h"
#include "support/trace_cut_rig.h"

using engine::MaskInteraction;
using engine::ObjectHandle;
using engine::Vec3;
using game::JoggerManager;
using namespace station_testing;

namespace {

struct Station : TraceCutRig {
    Station() : TraceCutRig(kJoggerSole) {
        masks1 = {Find("Masks/M1a"), Find("Masks/M1b")};
        masks2 = {Find("Masks/M2a")};
        traces = {Trace(0), Trace(1)};
        jogger = Find("JoggerManager")->GetComponent<JoggerManager>();
    }
    std::vector<ObjectHandle> traces, masks1, masks2;
    engine::Ref<JoggerManager> jogger;
};

TEST(JoggerManager, TheIntroGreetsSlidesTheItemInAndLeavesTheFirstOutlineWaiting) {
    Station s;
    EXPECT_EQ(JoggerManager::Instance, s.jogger);
    s.w.Frames(1);
    EXPECT_EQ(s.Greetings(), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound->device->CheerStarts(2, 16), 0);
    EXPECT_FALSE(s.Find("Indicator")->ActiveSelf());
    s.w.Frames(59);  // the tween started in the first frame: 1 s of it has run
    EXPECT_NEAR(s.At("TraceItem").x, 14 + (2.5 - 14) * 0.5, 1e-3) << "linear: half way at 1 s";
    EXPECT_TRUE(s.jogger->CurrentMasks().empty());
    s.w.Frames(59);
    EXPECT_EQ(s.animator->CurrentState(), "Empty") << "one frame before the end";
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At("TraceItem").x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "TracingAnimation1");
    EXPECT_FALSE(s.animator->Enabled()) << "the clip waits at its first frame";
    EXPECT_EQ(s.jogger->CurrentMasks(), s.masks1);
    ASSERT_TRUE(s.Find("Indicator")->ActiveSelf());
    ExpectNear(s.At("Indicator"), {2.5f, kTraceY + 1.5f, 0}, "hint above the item to trace");
}

// Each call reads the counter, raises it, and acts on the value read.
struct Step {
    int counterAfter;
    const char* state;
    bool tracing, cutting;
    bool secondList;  // Masks is PencilMasks2
    int praises;      // praise cheers so far
};

TEST(JoggerManager, TheStepCounterActsOnTheValueItReadsAndDoesNothingFromTheFifthCall) {
    const Step table[] = {
        {1, "TracingAnimation2", true, false, true, 1},
        {2, "Empty", false, false, true, 2},
        {3, "CuttingAnimation", false, true, true, 3},
        {4, "Empty", false, false, true, 4},
        {5, "Empty", false, false, true, 4},  // the fifth call only raises the counter
    };
    Station s;
    s.PlayIntro();
    // Tracing starts and the tip erases the first mask, so maskindex is 1 when the outline ends.
    s.Press(kTraceStartAt);
    s.w.Frames(1);
    ASSERT_EQ(s.manager->MaskIndex(), 1);
    ASSERT_TRUE(s.EffectPlaying(kTracingLoop));

    for (size_t i = 0; i < std::size(table); ++i) {
        const Step& row = table[i];
        SCOPED_TRACE("call " + std::to_string(i + 1));
        if (i == 2) {
            // Cutting has begun by now: the player pressed the cutting start and is holding.
            s.Release();
            s.Press(kCutStartAt);
            ASSERT_TRUE(s.EffectPlaying(kCuttingLoop));
        }
        const std::string stateBefore = s.animator->CurrentState();
        const float timeBefore = s.animator->StateTime();
        s.jogger->AnimationComplete();
        EXPECT_EQ(s.jogger->StepCount(), row.counterAfter);
        EXPECT_EQ(s.animator->CurrentState(), row.state);
        EXPECT_FALSE(s.animator->Enabled()) << "every new state waits frozen";
        EXPECT_EQ(s.manager->TracingActive(), row.tracing);
        EXPECT_EQ(s.manager->CuttingActive(), row.cutting);
        EXPECT_EQ(s.jogger->CurrentMasks(), row.secondList ? s.masks2 : s.masks1);
        EXPECT_EQ(s.Praises(), row.praises);
        if (i == 0) {
            EXPECT_EQ(s.manager->MaskIndex(), 0) << "the second list starts from its first mask";
        }
        if (i == 1) {
            EXPECT_FALSE(!s.EffectsSilent()) << "the tracing loop stops";
        }
        if (i == 3) {
            EXPECT_FALSE(!s.EffectsSilent()) << "the cutting loop stops";
        }
        if (i == 4) {
            EXPECT_EQ(s.animator->CurrentState(), stateBefore);
            EXPECT_FLOAT_EQ(s.animator->StateTime(), timeBefore) << "no state is played again";
        }
    }
}

TEST(JoggerManager, HoldingThroughTheEndOfTheFirstOutlineRunsTheSecondOnAtOnce) {
    Station s;
    s.PlayIntro();
    s.Press(kTraceStartAt);
    s.w.Seconds(0.5);  // the first clip ends while the pointer stays down
    s.w.Frames(3);
    EXPECT_EQ(s.jogger->StepCount(), 1);
    EXPECT_EQ(s.animator->CurrentState(), "TracingAnimation2");
    EXPECT_TRUE(s.animator->Enabled());
    EXPECT_GT(s.animator->StateTime(), 0.0f) << "the second outline runs without a new press";
    EXPECT_EQ(s.Starts(kTracingLoop), 1) << "the tracing loop plays on, not restarted";
    EXPECT_TRUE(s.EffectPlaying(kTracingLoop));

    // Still holding through the end of the second: tracing is over, and a release freezes nothing.
    s.w.Seconds(0.6);
    EXPECT_EQ(s.jogger->StepCount(), 2);
    EXPECT_FALSE(s.manager->TracingActive());
    EXPECT_FALSE(!s.EffectsSilent());
    s.Release();
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_EQ(s.Starts(kTracingLoop), 1);
}

TEST(JoggerManager, TheHandOverSwapsTheItemsThenLeavesTheFirstCutWaitingUnderTheHint) {
    Station s;
    s.PlayIntro();
    s.jogger->AnimationComplete();
    s.jogger->AnimationComplete();  // both outlines traced: the hand-over begins
    s.Find("Indicator")->SetActive(false);   // as the hold step leaves it
    // Called between frames: the chain's first tween steps from the next frame on.
    s.w.Frames(2 * kFramesPerSecond);
    EXPECT_FLOAT_EQ(s.At("TraceItem").x, 12.0f);
    EXPECT_FLOAT_EQ(s.At("CutItem").x, 14.0f) << "the second tween starts after the first";
    s.w.Frames(kFramesPerSecond * 3 / 2 - 1);
    EXPECT_FALSE(s.Find("CutStartBadge")->ActiveSelf()) << "nothing is swapped before the item is in";
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At("CutItem").x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "CuttingAnimation2");
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_TRUE(s.Find("CutStartBadge")->ActiveSelf());
    EXPECT_FALSE(s.Find("Pencil")->ActiveSelf());
    for (const ObjectHandle& trace : s.traces) {
        EXPECT_EQ(trace->GetComponent<engine::SpriteRenderer>()->maskInteraction, MaskInteraction::None);
    }
    ASSERT_TRUE(s.Find("Indicator")->ActiveSelf());
    ExpectNear(s.At("Indicator"), {2.5f, kCutY + 1.5f, 0}, "hint above the item to cut");
}

TEST(JoggerManager, TheExitChainDropsAndRemovesThePieceSendsTheSheetAwayAndRaisesTheNextButton) {
    Station s;
    s.PlayIntro();
    for (int i = 0; i < 3; ++i) s.jogger->AnimationComplete();
    s.w.Seconds(4.0);  // the hand-over chain (3.5 s) is done: the cut item is at X 2.5
    ASSERT_FLOAT_EQ(s.At("CutItem").x, 2.5f);
    s.jogger->AnimationComplete();  // the second cut ends

    struct Checkpoint {
        double after;  // seconds since the second cut ended
        Vec3 cutItem, outerSheet, nextbtn;
    };
    const Checkpoint table[] = {
        {1.0, {2.5f, (kCutY - 2.7f) / 2, 0}, {2.5f, kCutY, 0}, {3, kNextParkedY, 0}},  // linear half way
        {2.0, {2.5f, -2.7f, 0}, {2.5f, kCutY, 0}, {3, kNextParkedY, 0}},
        {4.0, {12, -2.7f, 0}, {2.5f, kCutY, 0}, {3, kNextParkedY, 0}},
        {6.0, {12, -2.7f, 0}, {17, kCutY, 0}, {3, kNextParkedY, 0}},
        {6.5, {12, -2.7f, 0}, {17, kCutY, 0}, {3, (kNextParkedY - 2.7f) / 2, 0}},
        {7.0, {12, -2.7f, 0}, {17, kCutY, 0}, {3, -2.7f, 0}},
        {9.0, {12, -2.7f, 0}, {17, kCutY, 0}, {3, -2.7f, 0}},  // nothing follows
    };
    station_testing::Stopwatch clock(s.w);
    for (const Checkpoint& c : table) {
        clock.StepTo(c.after);
        SCOPED_TRACE("after " + std::to_string(c.after) + " s");
        ExpectNear(s.At("CutItem"), c.cutItem, "cut item");
        ExpectNear(s.At("OuterSheet"), c.outerSheet, "outer sheet");
        ExpectNear(s.At("Nextbtn"), c.nextbtn, "next button");
    }
}

TEST(JoggerManager, TheRelayPassesClipEndsToTheLiveStation) {
    Station s;
    s.Find("Tools")->GetComponent<game::AnimationHandler>()->AnimationEnd();
    EXPECT_EQ(s.jogger->StepCount(), 1);
    // With the station gone the relay does nothing.
    s.w->DestroyImmediate(s.jogger->ObjectRef());
    s.Find("Tools")->GetComponent<game::AnimationHandler>()->AnimationEnd();
    EXPECT_FALSE(JoggerManager::Instance);
}

}  // namespace
