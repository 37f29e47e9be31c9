// The vamp station on the trace-and-cut fixture (station_testing::kHeelVamp), with short clips on
// the manager's own animation player: the intro at X 5, the step counter through its six rows and
// past them, one mask chain across the three outlines, the scraps' sprite masks removed after the
// first two cuts, and holding through the three outlines. The per-frame input rule, and how each
// station hands it its fields, have their own tests (trace_and_cut).
#include "heel/heel_vamp.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "support/trace_cut_rig.h"

using engine::MaskInteraction;
using engine::ObjectHandle;
using engine::Vec3;
using game::HeelVamp;
using namespace station_testing;

namespace {

struct Vamp : TraceCutRig {
    Vamp() : TraceCutRig(kHeelVamp) {
        for (const char* m : {"Masks/A0", "Masks/A1", "Masks/B0"}) masks.push_back(Find(m));
        scraps = {Find("Scrap0"), Find("Scrap1")};
        for (int i = 0; i < 3; ++i) traces.push_back(Trace(i));
        tip = Tip();
        vamp = Find("HeelVamp")->GetComponent<HeelVamp>();
    }
    // The three outlines traced (by calls, the pointer let go) and the hand-over done.
    void TraceAndHandOver() {
        PlayIntro();
        Press(kTraceStartAt);
        Release();
        for (int i = 0; i < 3; ++i) vamp->AnimationComplete();
        w.Seconds(3.6);
    }
    Vec3 At(const ObjectHandle& o) const { return o->Position(); }
    using TraceCutRig::At;

    std::vector<ObjectHandle> masks, scraps, traces;
    ObjectHandle tip;
    engine::Ref<HeelVamp> vamp;
};

TEST(HeelVamp, TheIntroGreetsSlidesTheItemToXFiveAndLeavesTheFirstOutlineWaiting) {
    Vamp s;
    s.w.Frames(1);
    EXPECT_EQ(s.Greetings(), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound->device->CheerStarts(2, 16), 0);
    s.w.Frames(59);
    EXPECT_NEAR(s.At("TraceItem").x, 14 + (5 - 14) * 0.5, 1e-3) << "linear: half way at 1 s";
    s.w.Frames(60);
    EXPECT_FLOAT_EQ(s.At("TraceItem").x, 5.0f);
    EXPECT_EQ(s.animator->CurrentState(), "HeelVampTracing1");
    EXPECT_FALSE(s.animator->Enabled()) << "the clip waits at its first frame";
    ASSERT_TRUE(s.Find("Indicator")->ActiveSelf());
    ExpectNear(s.At("Indicator"), {5, kTraceY + 1.5f, 0}, "hint above the item to trace, at X 5");
}

// Each call reads the counter, raises it, and acts on the value read.
struct Step {
    const char* state;  // the state the call leaves, frozen
    bool tracing, cutting;
    bool scrap0Mask, scrap1Mask;  // the scraps still have their sprite masks after the call
};

TEST(HeelVamp, TheStepCounterActsOnTheValueItReadsAndRepeatsTheFinishFromTheSixthCall) {
    const Step table[] = {
        {"HeelVampTracing2", true, false, true, true},
        {"HeelVampTracing3", true, false, true, true},
        {"Empty", false, false, true, true},             // traced: the hand-over begins
        {"HeelVampCutting2", false, true, false, true},  // the first cut's scrap goes
        {"HeelVampCutting3", false, true, false, false},
        {"Empty", false, false, false, false},           // cut: the exit begins
        {"Empty", false, false, false, false},           // and again on every later call
        {"Empty", false, false, false, false},
    };
    Vamp s;
    s.PlayIntro();
    s.Press(kTraceStartAt);
    ASSERT_TRUE(s.manager->TracingActive());
    for (size_t i = 0; i < std::size(table); ++i) {
        const Step& row = table[i];
        SCOPED_TRACE("call " + std::to_string(i + 1));
        if (i == 3) {
            // The hand-over is done by now and the player presses the cutting start and holds.
            s.Release();
            s.w.Seconds(3.6);
            ASSERT_EQ(s.animator->CurrentState(), "HeelVampCutting1");
            s.Press(kCutStartAt);
            ASSERT_TRUE(s.manager->CuttingActive());
        }
        s.vamp->AnimationComplete();
        EXPECT_EQ(s.vamp->StepCount(), static_cast<int>(i) + 1);
        EXPECT_EQ(s.animator->CurrentState(), row.state);
        EXPECT_FALSE(s.animator->Enabled()) << "every new state waits frozen";
        EXPECT_EQ(s.manager->TracingActive(), row.tracing);
        EXPECT_EQ(s.manager->CuttingActive(), row.cutting);
        EXPECT_EQ(s.Praises(), static_cast<int>(i) + 1) << "a praise cheer at every call";
        if (i == 2 || i == 5) {
            EXPECT_FALSE(!s.EffectsSilent()) << "the pass's loop stops";
        }
        s.w.Frames(1);  // removals happen at the end of the frame
        EXPECT_EQ(static_cast<bool>(s.scraps[0]->GetComponent<engine::SpriteMask>()), row.scrap0Mask);
        EXPECT_EQ(static_cast<bool>(s.scraps[1]->GetComponent<engine::SpriteMask>()), row.scrap1Mask);
    }
    EXPECT_EQ(s.manager->MaskIndex(), 1) << "never reset between the outlines";
}

TEST(HeelVamp, TheHandOverBringsTheItemToCutToXFiveAndDrawsTheThreeOutlinesWhole) {
    Vamp s;
    s.TraceAndHandOver();
    EXPECT_NEAR(s.At("TraceItem").x, 12.0f, 1e-3);
    EXPECT_NEAR(s.At("CutItem").x, 5.0f, 1e-3);
    EXPECT_EQ(s.animator->CurrentState(), "HeelVampCutting1");
    EXPECT_TRUE(s.scraps[0]->ActiveSelf());
    EXPECT_TRUE(s.scraps[1]->ActiveSelf());
    EXPECT_FALSE(s.Find("Pencil")->ActiveSelf());
    for (const ObjectHandle& trace : s.traces) {
        EXPECT_EQ(trace->GetComponent<engine::SpriteRenderer>()->maskInteraction, MaskInteraction::None) << trace->Name();
    }
    ASSERT_TRUE(s.Find("Indicator")->ActiveSelf());
    ExpectNear(s.At("Indicator"), {5, kCutY + 1.5f, 0}, "hint above the item to cut, at X 5");
}

TEST(HeelVamp, ALaterFinishingCallStartsANewExitChainFromWhereThePieceIsNow) {
    Vamp s;
    s.TraceAndHandOver();
    for (int i = 0; i < 3; ++i) s.vamp->AnimationComplete();
    s.w.Seconds(8.0);  // the first exit chain is over
    ASSERT_NEAR(s.At("Nextbtn").y, -2.7f, 1e-3);
    s.Find("CutItem")->SetPosition({1, 1, 0});
    s.vamp->AnimationComplete();  // a seventh clip end
    s.w.Seconds(1.0);
    ExpectNear(s.At("CutItem"), {1, (1 - 2.7f) / 2, 0}, "dropping again, half way after 1 s");
    s.w.Seconds(3.0);
    ExpectNear(s.At("CutItem"), {12, -2.7f, 0}, "and away again");
}

TEST(HeelVamp, HoldingFromTheFirstOutlineToTheEndOfTheThirdTracesAllWithOnePress) {
    Vamp s;
    s.PlayIntro();
    s.Press(kTraceStartAt);
    s.w.Seconds(1.0);
    EXPECT_EQ(s.animator->CurrentState(), "HeelVampTracing3") << "each outline runs on in the frame after the one before";
    EXPECT_TRUE(s.animator->Enabled());
    s.w.Seconds(0.6);
    EXPECT_EQ(s.vamp->StepCount(), 3);
    EXPECT_EQ(s.Praises(), 3) << "a praise cheer at the end of each outline";
    EXPECT_EQ(s.Starts(kTracingLoop), 1) << "the tracing loop plays on through the three";
    EXPECT_FALSE(!s.EffectsSilent());
}

TEST(HeelVamp, TheMaskChainRunsAcrossTheOutlinesASkippedMaskHoldsUpTheNextOutline) {
    Vamp s;
    s.PlayIntro();
    s.Press(kTraceStartAt);
    s.Release();
    EXPECT_FALSE(s.masks[0]) << "the first mask sat under the tip";
    s.vamp->AnimationComplete();  // the first outline ends with A1 left
    // The tip on the second outline's mask: nothing, A1 is next in line.
    s.tip->SetPosition(s.masks[2]->Position());
    s.w.Frames(3);
    EXPECT_TRUE(s.masks[2]);
    EXPECT_EQ(s.manager->MaskIndex(), 1);
    // Over A1: it goes, and B0 after it in a later frame.
    s.tip->SetPosition(s.masks[1]->Position());
    s.w.Frames(1);
    EXPECT_FALSE(s.masks[1]);
    s.tip->SetPosition(s.masks[2]->Position());
    s.w.Frames(2);
    EXPECT_FALSE(s.masks[2]);
    EXPECT_EQ(s.manager->MaskIndex(), 3);
}

}  // namespace
