// The heel sole station on the trace-and-cut fixture (station_testing::kHeelSole), with short clips
// on the manager's own animation player: the intro with its reversed mask list, the two clip ends
// (TraceComplete, CuttingComplete) with the hand-over and exit chains, the cut item losing its own
// animation player, and the station's silence (no cheer anywhere). The per-frame input rule, and
// how each station hands it its fields, have their own tests (trace_and_cut).
#include "heel/heel_sole_manager.h"

#include <gtest/gtest.h>

#include "platform/particles.h"
#include "platform/render.h"
#include "support/trace_cut_rig.h"

using engine::MaskInteraction;
using engine::ObjectHandle;
using engine::Vec3;
using game::HeelSoleManager;
using namespace station_testing;

namespace {

const char* kSuccess = "sounds/effect_02_success.ogg";

struct Station : TraceCutRig {
    Station() : TraceCutRig(kHeelSole) {}
    engine::Ref<HeelSoleManager> Manager() { return Find("HeelSoleManager")->GetComponent<HeelSoleManager>(); }
    // Traced and handed over: the cut item is in and the cut waits.
    void TraceAndHandOver() {
        PlayIntro();
        Press(kTraceStartAt);
        w.Seconds(0.6);
        Release();
        w.Seconds(3.6);
    }
};

TEST(HeelSoleManager, TheIntroTurnsTheMaskListRoundSlidesTheItemInAndLeavesTheOutlineWaitingWithoutACheer) {
    Station s;
    const ObjectHandle a = s.Find("Masks/A"), b = s.Find("Masks/B"), c = s.Find("Masks/C");
    EXPECT_EQ(HeelSoleManager::Instance, s.Manager());
    s.w.Frames(1);
    EXPECT_EQ(s.Manager()->PencilMasks, (std::vector<ObjectHandle>{c, b, a})) << "reversed in place before the first frame";
    EXPECT_EQ(s.Cheers(), 0) << "no greeting cheer";
    s.w.Frames(59);
    EXPECT_NEAR(s.At("TraceItem").x, 14 + (2.5 - 14) * 0.5, 1e-3) << "linear: half way at 1 s";
    EXPECT_FALSE(s.Find("Indicator")->ActiveSelf());
    s.w.Frames(59);
    EXPECT_EQ(s.animator->CurrentState(), "Empty") << "one frame before the end";
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At("TraceItem").x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "HeelTracing");
    EXPECT_FALSE(s.animator->Enabled()) << "the clip waits at its first frame";
    ASSERT_TRUE(s.Find("Indicator")->ActiveSelf());
    ExpectNear(s.At("Indicator"), {2.5f, kTraceY + 1.5f, 0}, "hint above the item to trace");
}

TEST(HeelSoleManager, HoldingThroughTheTracingClipErasesEveryMaskThenTheHandOverBringsTheCutWithoutACheer) {
    Station s;
    const ObjectHandle a = s.Find("Masks/A"), b = s.Find("Masks/B"), c = s.Find("Masks/C");
    s.PlayIntro();
    s.Press(kTraceStartAt);
    ASSERT_TRUE(s.manager->TracingActive());
    ASSERT_TRUE(s.EffectPlaying(kTracingLoop));
    s.w.Frames(15);
    EXPECT_FALSE(c) << "the last listed goes first";
    EXPECT_TRUE(a);
    s.StepUntil([&] { return !s.manager->TracingActive(); });  // the clip ends while the pointer stays down
    EXPECT_EQ(s.manager->MaskIndex(), 3);
    EXPECT_FALSE(b);
    EXPECT_FALSE(a);
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_TRUE(s.EffectsSilent()) << "the tracing loop stops";
    EXPECT_EQ(s.Cheers(), 0) << "no praise cheer after tracing";
    s.Release();
    EXPECT_EQ(s.animator->CurrentState(), "Empty") << "a release after the clip's end freezes nothing new";

    // The hand-over, from the clip's end: the traced item leaves in 2 s, then the item to cut
    // comes in in 1.5 s.
    s.w.Frames(2 * kFramesPerSecond - 1);
    EXPECT_NEAR(s.At("TraceItem").x, 12.0f, 1e-3);
    EXPECT_FLOAT_EQ(s.At("CutItem").x, 14.0f) << "the second tween starts after the first";
    s.w.Frames(kFramesPerSecond * 3 / 2 - 1);
    EXPECT_FALSE(s.Find("CutStartBadge")->ActiveSelf()) << "nothing is swapped before the item is in";
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At("CutItem").x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "HeelCutting");
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_TRUE(s.Find("CutStartBadge")->ActiveSelf());
    EXPECT_FALSE(s.Find("Pencil")->ActiveSelf());
    EXPECT_EQ(s.Trace(0)->GetComponent<engine::SpriteRenderer>()->maskInteraction, MaskInteraction::None);
    ASSERT_TRUE(s.Find("Indicator")->ActiveSelf());
    ExpectNear(s.At("Indicator"), {2.5f, kCutY + 1.5f, 0}, "hint above the item to cut");
}

TEST(HeelSoleManager, TheCutEndsTheItemsOwnAnimationAndTheExitChainRaisesTheNextButtonWhoseSequenceHasNoCheer) {
    Station s;
    const auto itemAnimator = s.Find("CutItem")->GetComponent<engine::Animator>();
    const ObjectHandle glint = s.Find("CutItem/Glint");
    s.TraceAndHandOver();
    ASSERT_EQ(s.animator->CurrentState(), "HeelCutting");
    s.Press(kCutStartAt);
    ASSERT_TRUE(s.manager->CuttingActive());
    ASSERT_TRUE(s.EffectPlaying(kCuttingLoop));
    s.StepUntil([&] { return !s.manager->CuttingActive(); });
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_TRUE(s.EffectsSilent()) << "the cutting loop stops";
    EXPECT_FALSE(itemAnimator) << "the cut item's own animation player is removed";
    EXPECT_TRUE(s.manager->GetComponent<engine::Animator>()) << "the station's is not";
    EXPECT_EQ(s.Cheers(), 0) << "no praise cheer after cutting";
    const Vec3 glintStill = glint->LocalPosition();
    s.Release();

    // From the clip's end: drop (2 s), leave (2 s), the sheet leaves (2 s), the button rises (1 s).
    struct Checkpoint {
        double after;
        Vec3 cutItem, outerSheet, nextbtn;
    };
    const Checkpoint table[] = {
        {1.0, {2.5f, (kCutY - 2.7f) / 2, 0}, {2.5f, kCutY, 0}, {3, kNextParkedY, 0}},
        {4.0, {12, -2.7f, 0}, {2.5f, kCutY, 0}, {3, kNextParkedY, 0}},
        {6.0, {12, -2.7f, 0}, {17, kCutY, 0}, {3, kNextParkedY, 0}},
        {6.5, {12, -2.7f, 0}, {17, kCutY, 0}, {3, (kNextParkedY - 2.7f) / 2, 0}},
        {7.0, {12, -2.7f, 0}, {17, kCutY, 0}, {3, -2.7f, 0}},
        {9.0, {12, -2.7f, 0}, {17, kCutY, 0}, {3, -2.7f, 0}},  // nothing follows
    };
    int frames = 1;  // the release frame
    for (const Checkpoint& c : table) {
        const int target = static_cast<int>(c.after * kFramesPerSecond + 0.5);
        s.w.Frames(target - frames);
        frames = target;
        SCOPED_TRACE("after " + std::to_string(c.after) + " s");
        ExpectNear(s.At("CutItem"), c.cutItem, "cut item");
        ExpectNear(s.At("OuterSheet"), c.outerSheet, "outer sheet");
        ExpectNear(s.At("Nextbtn"), c.nextbtn, "next button");
    }
    ExpectNear(glint->LocalPosition(), glintStill, "the glint no longer moves");

    // The next button: the particles and the success sound together, and still no cheer.
    s.manager->Nextlevel();
    EXPECT_TRUE(s.manager->Level->IsPlaying());
    EXPECT_EQ(s.Starts(kSuccess), 1);
    EXPECT_EQ(s.Cheers(), 0);
}

TEST(HeelSoleManager, EachCallOfTheClipEndsDoesItsStepsInFullAgain) {
    Station s;
    const auto itemAnimator = s.Find("CutItem")->GetComponent<engine::Animator>();
    s.TraceAndHandOver();
    s.Manager()->CuttingComplete();
    s.w.Seconds(1.0);
    ASSERT_FALSE(itemAnimator);
    // A second call: nothing left to remove, and a new exit chain from where the item is.
    s.Manager()->CuttingComplete();
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    s.w.Seconds(2.0);
    EXPECT_NEAR(s.At("CutItem").y, -2.7f, 1e-3);
    EXPECT_TRUE(s.manager->ObjectRef()) << "the station is still there";
    // And TraceComplete again sends the traced item away and brings the cut item back to X 2.5.
    s.Manager()->TraceComplete();
    s.w.Seconds(10.0);
    EXPECT_NEAR(s.At("CutItem").x, 2.5f, 1e-3) << "the later hand-over moved it last";
    EXPECT_EQ(s.animator->CurrentState(), "HeelCutting");
}

}  // namespace
