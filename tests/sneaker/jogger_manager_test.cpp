// The sneaker sole station on a small fixture built in code with short clips (0.5 s each): the
// intro, the step counter, holding through the end of an outline, the hand-over and exit chains
// and where the hint indicator goes. The per-frame input rule has its own tests (trace_and_cut).
#include "sneaker/jogger_manager.h"

#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "sneaker/animation_handler.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::MaskInteraction;
using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::JoggerManager;
using station_testing::ExpectNear;
using station_testing::kCuttingLoop;
using station_testing::MakeAt;
using station_testing::kTracingLoop;
using testing_support::TestWorld;

namespace {

constexpr float kTraceY = -0.4f;  // Items[0]'s height
constexpr float kCutY = 0.3f;     // Items[1]'s height
constexpr float kNextParkedY = -7.0f;
constexpr int kFramesPerSecond = 60;  // the test world's fixed step
const Vec3 kPlayerAt{-4, -2, 0};
const Vec3 kFinishAt{4, -2, 0};
const Vec3 kToolsAt{-6, 3, 0};  // the tip's place at the first frame of every clip

// A working clip: the tip moves 1 unit right in 0.5 s and the end event fires.
const char* kWorkingClip = R"({"length": 0.5,
  "tracks": [{"path": "Tip", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [1, 0]]]}],
  "events": [{"time": 0.5, "operation": "AnimationEnd"}]})";

ObjectHandle StartObject(engine::World& world, const std::string& name, const std::string& tag, Vec3 at) {
    ObjectHandle o = MakeAt(world, name, at);
    o->SetTag(tag);
    o->AddComponent<engine::BoxCollider2D>();
    return o;
}

ObjectHandle Mask(engine::World& world, const std::string& name, Vec3 at, bool enabled) {
    ObjectHandle o = MakeAt(world, name, at);
    auto box = o->AddComponent<engine::BoxCollider2D>();
    box->size = {0.2f, 0.2f};
    box->SetEnabled(enabled);
    return o;
}

struct Station {
    Station() : sound(*w) {
        game::RegisterGameTypes();
        traceItem = MakeAt(*w, "TraceItem", {14, kTraceY, 0});
        cutItem = MakeAt(*w, "CutItem", {14, kCutY, 0});
        outerSheet = MakeAt(*w, "OuterSheet", {2.5f, kCutY, 0});
        nextbtn = MakeAt(*w, "Nextbtn", {3, kNextParkedY, 0});
        indicator = MakeAt(*w, "Indicator", {0, 0, 0}, false);
        for (int i = 0; i < 2; ++i) {
            ObjectHandle trace = MakeAt(*w, "Trace" + std::to_string(i), {2.5f, kTraceY, 0});
            trace->AddComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutside;
            traces.push_back(trace);
        }
        cuttingItem = MakeAt(*w, "CutStartBadge", {0, 0, 0}, false);
        hiddenItem = MakeAt(*w, "Pencil", {0, 0, 0});

        tools = MakeAt(*w, "Tools", kToolsAt);
        tip = w->CreateObject("Tip", tools);
        tip->AddComponent<engine::BoxCollider2D>()->size = {0.1f, 0.1f};
        animator = tools->AddComponent<engine::Animator>();
        tools->AddComponent<game::AnimationHandler>();
        std::string error;
        for (const char* state : {"TracingAnimation1", "TracingAnimation2", "CuttingAnimation2", "CuttingAnimation"}) {
            EXPECT_TRUE(animator->AddState(state, station_testing::ClipFromText(kWorkingClip), error)) << error;
        }
        EXPECT_TRUE(animator->AddState("Empty", station_testing::ClipFromText(R"({"length": 0.1})"), error)) << error;
        animator->Play("Empty");

        // The first mask of the first outline sits where the tip starts.
        masks1 = {Mask(*w, "M1a", kToolsAt, true), Mask(*w, "M1b", {9, 9, 0}, false)};
        masks2 = {Mask(*w, "M2a", {9, -9, 0}, true)};
        player = StartObject(*w, "TraceStart", "Player", kPlayerAt);
        finish = StartObject(*w, "CutStart", "Finish", kFinishAt);

        ObjectHandle managerObject = w->CreateObject("JoggerManager");
        manager = managerObject->AddComponent<JoggerManager>();
        manager->Items = {traceItem, cutItem};
        manager->PencilMasks1 = masks1;
        manager->PencilMasks2 = masks2;
        manager->CuttingItems = {cuttingItem};
        manager->Traces = traces;
        manager->ItemToHid = {hiddenItem};
        manager->PencilTip = tip;
        manager->AnimatorObject = tools;
        manager->OuterSheet = outerSheet;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;
    }

    // The intro tween takes 2 s from the first frame.
    void PlayIntro() { w.Frames(kFramesPerSecond * 2); }
    void Press(Vec3 at) { station_testing::PressFrame(w, at); }
    void Release() { station_testing::ReleaseFrame(w); }
    int Praises() const { return sound.device->CheerStarts(3, 16); }
    Vec3 At(const ObjectHandle& o) const { return o->Position(); }

    TestWorld w;
    station_testing::SoundRig sound;
    ObjectHandle traceItem, cutItem, outerSheet, nextbtn, indicator, cuttingItem, hiddenItem, tools, tip, player, finish;
    std::vector<ObjectHandle> traces, masks1, masks2;
    Ref<engine::Animator> animator;
    Ref<JoggerManager> manager;
};

TEST(JoggerManager, TheIntroGreetsSlidesTheItemInAndLeavesTheFirstOutlineWaiting) {
    Station s;
    EXPECT_EQ(JoggerManager::Instance, s.manager);
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound.device->CheerStarts(2, 16), 0);
    EXPECT_FALSE(s.indicator->ActiveSelf());
    s.w.Frames(59);  // the tween started in the first frame: 1 s of it has run
    EXPECT_NEAR(s.At(s.traceItem).x, 14 + (2.5 - 14) * 0.5, 1e-3) << "linear: half way at 1 s";
    EXPECT_TRUE(s.manager->CurrentMasks().empty());
    s.w.Frames(59);
    EXPECT_EQ(s.animator->CurrentState(), "Empty") << "one frame before the end";
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At(s.traceItem).x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "TracingAnimation1");
    EXPECT_FALSE(s.animator->Enabled()) << "the clip waits at its first frame";
    EXPECT_EQ(s.manager->CurrentMasks(), s.masks1);
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectNear(s.At(s.indicator), {2.5f, kTraceY + 1.5f, 0}, "hint above the item to trace");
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
    s.Press(kPlayerAt);
    s.w.Frames(1);
    ASSERT_EQ(s.manager->MaskIndex(), 1);
    ASSERT_TRUE(s.sound.EffectPlaying(kTracingLoop));

    for (size_t i = 0; i < std::size(table); ++i) {
        const Step& row = table[i];
        SCOPED_TRACE("call " + std::to_string(i + 1));
        if (i == 2) {
            // Cutting has begun by now: the player pressed the cutting start and is holding.
            s.Release();
            s.Press(kFinishAt);
            ASSERT_TRUE(s.sound.EffectPlaying(kCuttingLoop));
        }
        const std::string stateBefore = s.animator->CurrentState();
        const float timeBefore = s.animator->StateTime();
        s.manager->AnimationComplete();
        EXPECT_EQ(s.manager->StepCount(), row.counterAfter);
        EXPECT_EQ(s.animator->CurrentState(), row.state);
        EXPECT_FALSE(s.animator->Enabled()) << "every new state waits frozen";
        EXPECT_EQ(s.manager->TracingActive(), row.tracing);
        EXPECT_EQ(s.manager->CuttingActive(), row.cutting);
        EXPECT_EQ(s.manager->CurrentMasks(), row.secondList ? s.masks2 : s.masks1);
        EXPECT_EQ(s.Praises(), row.praises);
        if (i == 0) {
            EXPECT_EQ(s.manager->MaskIndex(), 0) << "the second list starts from its first mask";
        }
        if (i == 1) {
            EXPECT_FALSE(s.sound.effects->IsPlaying()) << "the tracing loop stops";
        }
        if (i == 3) {
            EXPECT_FALSE(s.sound.effects->IsPlaying()) << "the cutting loop stops";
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
    s.Press(kPlayerAt);
    s.w.Seconds(0.5);  // the first clip ends while the pointer stays down
    s.w.Frames(3);
    EXPECT_EQ(s.manager->StepCount(), 1);
    EXPECT_EQ(s.animator->CurrentState(), "TracingAnimation2");
    EXPECT_TRUE(s.animator->Enabled());
    EXPECT_GT(s.animator->StateTime(), 0.0f) << "the second outline runs without a new press";
    EXPECT_EQ(s.sound.device->Starts(kTracingLoop), 1) << "the tracing loop plays on, not restarted";
    EXPECT_TRUE(s.sound.EffectPlaying(kTracingLoop));

    // Still holding through the end of the second: tracing is over, and a release freezes nothing.
    s.w.Seconds(0.6);
    EXPECT_EQ(s.manager->StepCount(), 2);
    EXPECT_FALSE(s.manager->TracingActive());
    EXPECT_FALSE(s.sound.effects->IsPlaying());
    s.Release();
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_EQ(s.sound.device->Starts(kTracingLoop), 1);
}

TEST(JoggerManager, TheHandOverSwapsTheItemsThenLeavesTheFirstCutWaitingUnderTheHint) {
    Station s;
    s.PlayIntro();
    s.manager->AnimationComplete();
    s.manager->AnimationComplete();  // both outlines traced: the hand-over begins
    s.indicator->SetActive(false);   // as the hold step leaves it
    // Called between frames: the chain's first tween steps from the next frame on.
    s.w.Frames(2 * kFramesPerSecond);
    EXPECT_FLOAT_EQ(s.At(s.traceItem).x, 12.0f);
    EXPECT_FLOAT_EQ(s.At(s.cutItem).x, 14.0f) << "the second tween starts after the first";
    s.w.Frames(kFramesPerSecond * 3 / 2 - 1);
    EXPECT_FALSE(s.cuttingItem->ActiveSelf()) << "nothing is swapped before the item is in";
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At(s.cutItem).x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "CuttingAnimation2");
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_TRUE(s.cuttingItem->ActiveSelf());
    EXPECT_FALSE(s.hiddenItem->ActiveSelf());
    for (const ObjectHandle& trace : s.traces) {
        EXPECT_EQ(trace->GetComponent<engine::SpriteRenderer>()->maskInteraction, MaskInteraction::None);
    }
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectNear(s.At(s.indicator), {2.5f, kCutY + 1.5f, 0}, "hint above the item to cut");
}

TEST(JoggerManager, TheExitChainDropsAndRemovesThePieceSendsTheSheetAwayAndRaisesTheNextButton) {
    Station s;
    s.PlayIntro();
    for (int i = 0; i < 3; ++i) s.manager->AnimationComplete();
    s.w.Seconds(4.0);  // the hand-over chain (3.5 s) is done: the cut item is at X 2.5
    ASSERT_FLOAT_EQ(s.At(s.cutItem).x, 2.5f);
    s.manager->AnimationComplete();  // the second cut ends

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
        ExpectNear(s.At(s.cutItem), c.cutItem, "cut item");
        ExpectNear(s.At(s.outerSheet), c.outerSheet, "outer sheet");
        ExpectNear(s.At(s.nextbtn), c.nextbtn, "next button");
    }
}

TEST(JoggerManager, TheRelayPassesClipEndsToTheLiveStation) {
    Station s;
    s.tools->GetComponent<game::AnimationHandler>()->AnimationEnd();
    EXPECT_EQ(s.manager->StepCount(), 1);
    // With the station gone the relay does nothing.
    s.w->DestroyImmediate(s.manager->ObjectRef());
    s.tools->GetComponent<game::AnimationHandler>()->AnimationEnd();
    EXPECT_FALSE(JoggerManager::Instance);
}

}  // namespace
