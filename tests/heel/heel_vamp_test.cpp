// The vamp station on a small fixture built in code with short clips (0.5 s each) on the
// manager's own animation player: the intro at X 5, the step counter through its six rows and
// past them, one mask chain across the three outlines, the scraps' sprite masks removed after the
// first two cuts, and holding, releasing and pausing during the passes. The per-frame input rule
// has its own tests (trace_and_cut).
#include "heel/heel_vamp.h"

#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::MaskInteraction;
using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::HeelVamp;
using station_testing::ExpectNear;
using station_testing::kCuttingLoop;
using station_testing::kTracingLoop;
using station_testing::MakeAt;
using testing_support::TestWorld;

namespace {

constexpr float kTraceY = -0.4f;  // Items[0]'s height
constexpr float kCutY = 0.3f;     // Items[1]'s height
const Vec3 kTraceStartAt{-4, -2, 0};
const Vec3 kCutStartAt{4, -2, 0};
const Vec3 kRulerAt{0, -3, 0};      // an untagged collider
const Vec3 kNothingAt{0, 3.5f, 0};
const Vec3 kToolsAt{-6, 3, 0};  // the manager's object; the tip starts here in every clip

const char* const kStates[] = {"HeelVampTracing1", "HeelVampTracing2", "HeelVampTracing3",
                               "HeelVampCutting1", "HeelVampCutting2", "HeelVampCutting3"};

ObjectHandle BoxAt(engine::World& world, const std::string& name, const std::string& tag, Vec3 at, float size, bool enabled = true) {
    ObjectHandle o = MakeAt(world, name, at);
    o->SetTag(tag);
    auto box = o->AddComponent<engine::BoxCollider2D>();
    box->size = {size, size};
    box->SetEnabled(enabled);
    return o;
}

struct Vamp {
    Vamp() : sound(*w) {
        game::RegisterGameTypes();
        traceItem = MakeAt(*w, "TraceItem", {14, kTraceY, 0});
        cutItem = MakeAt(*w, "CutItem", {14, kCutY, 0});
        outerSheet = MakeAt(*w, "OuterSheet", {5, kCutY, 0});
        nextbtn = MakeAt(*w, "Nextbtn", {5, -7, 0});
        indicator = MakeAt(*w, "Indicator", {0, 0, 0}, false);
        for (int i = 0; i < 3; ++i) {
            traces.push_back(MakeAt(*w, "Trace" + std::to_string(i), {5, kTraceY, 0}));
            traces.back()->AddComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutside;
        }
        for (int i = 0; i < 2; ++i) {
            scraps.push_back(MakeAt(*w, "Scrap" + std::to_string(i), {5, kCutY, 0}, false));
            scraps.back()->AddComponent<engine::SpriteMask>();
        }
        pencil = MakeAt(*w, "Pencil", {0, 0, 0});
        BoxAt(*w, "TraceStart", "Player", kTraceStartAt, 1.0f);
        BoxAt(*w, "CutStart", "Finish", kCutStartAt, 1.0f);
        ruler = BoxAt(*w, "Ruler", "Untagged", kRulerAt, 1.0f);
        // Two masks on the first outline, one on the second: the tip starts on the first.
        masks = {BoxAt(*w, "A0", "Untagged", kToolsAt, 0.2f), BoxAt(*w, "A1", "Untagged", {-6, -4, 0}, 0.2f, false),
                 BoxAt(*w, "B0", "Untagged", {-4, -4, 0}, 0.2f, false)};

        ObjectHandle managerObject = MakeAt(*w, "HeelVamp", kToolsAt);
        tip = w->CreateObject("Tip", managerObject);
        tip->AddComponent<engine::BoxCollider2D>()->size = {0.1f, 0.1f};
        manager = managerObject->AddComponent<HeelVamp>();
        manager->Masks = masks;
        manager->Items = {traceItem, cutItem};
        manager->CuttingItems = {scraps[0], scraps[1]};
        manager->Traces = traces;
        manager->ItemToHid = {pencil};
        manager->PencilTip = tip;
        manager->OuterSheet = outerSheet;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;

        animator = managerObject->AddComponent<engine::Animator>();
        std::string error;
        // The tip moves 0.2 right in each clip, not far enough to reach another mask.
        for (const char* state : kStates) {
            EXPECT_TRUE(animator->AddState(state, station_testing::ClipFromText(R"({"length": 0.5,
              "tracks": [{"path": "Tip", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [0.2, 0]]]}],
              "events": [{"time": 0.5, "operation": "AnimationComplete"}]})"), error)) << error;
        }
        EXPECT_TRUE(animator->AddState("Empty", station_testing::ClipFromText(R"({"length": 0.1})"), error)) << error;
        animator->Play("Empty");
    }

    void PlayIntro() { w.Frames(2 * 60); }
    void Press(Vec3 at) { station_testing::PressFrame(w, at); }
    void Release() { station_testing::ReleaseFrame(w); }
    // The three outlines traced (by calls, the pointer let go) and the hand-over done.
    void TraceAndHandOver() {
        PlayIntro();
        Press(kTraceStartAt);
        Release();
        for (int i = 0; i < 3; ++i) manager->AnimationComplete();
        w.Seconds(3.6);
    }
    int Praises() const { return sound.device->CheerStarts(3, 16); }
    Vec3 At(const ObjectHandle& o) const { return o->Position(); }

    TestWorld w;
    station_testing::SoundRig sound;
    ObjectHandle traceItem, cutItem, outerSheet, nextbtn, indicator, pencil, ruler, tip;
    std::vector<ObjectHandle> traces, scraps, masks;
    Ref<engine::Animator> animator;
    Ref<HeelVamp> manager;
};

TEST(HeelVamp, TheIntroGreetsSlidesTheItemToXFiveAndLeavesTheFirstOutlineWaiting) {
    Vamp s;
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound.device->CheerStarts(2, 16), 0);
    s.w.Frames(59);
    EXPECT_NEAR(s.At(s.traceItem).x, 14 + (5 - 14) * 0.5, 1e-3) << "linear: half way at 1 s";
    s.w.Frames(60);
    EXPECT_FLOAT_EQ(s.At(s.traceItem).x, 5.0f);
    EXPECT_EQ(s.animator->CurrentState(), "HeelVampTracing1");
    EXPECT_FALSE(s.animator->Enabled()) << "the clip waits at its first frame";
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectNear(s.At(s.indicator), {5, kTraceY + 1.5f, 0}, "hint above the item to trace, at X 5");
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
        s.manager->AnimationComplete();
        EXPECT_EQ(s.manager->StepCount(), static_cast<int>(i) + 1);
        EXPECT_EQ(s.animator->CurrentState(), row.state);
        EXPECT_FALSE(s.animator->Enabled()) << "every new state waits frozen";
        EXPECT_EQ(s.manager->TracingActive(), row.tracing);
        EXPECT_EQ(s.manager->CuttingActive(), row.cutting);
        EXPECT_EQ(s.Praises(), static_cast<int>(i) + 1) << "a praise cheer at every call";
        if (i == 2 || i == 5) {
            EXPECT_FALSE(s.sound.effects->IsPlaying()) << "the pass's loop stops";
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
    EXPECT_NEAR(s.At(s.traceItem).x, 12.0f, 1e-3);
    EXPECT_NEAR(s.At(s.cutItem).x, 5.0f, 1e-3);
    EXPECT_EQ(s.animator->CurrentState(), "HeelVampCutting1");
    EXPECT_TRUE(s.scraps[0]->ActiveSelf());
    EXPECT_TRUE(s.scraps[1]->ActiveSelf());
    EXPECT_FALSE(s.pencil->ActiveSelf());
    for (const ObjectHandle& trace : s.traces) {
        EXPECT_EQ(trace->GetComponent<engine::SpriteRenderer>()->maskInteraction, MaskInteraction::None) << trace->Name();
    }
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectNear(s.At(s.indicator), {5, kCutY + 1.5f, 0}, "hint above the item to cut, at X 5");
}

TEST(HeelVamp, ALaterFinishingCallStartsANewExitChainFromWhereThePieceIsNow) {
    Vamp s;
    s.TraceAndHandOver();
    for (int i = 0; i < 3; ++i) s.manager->AnimationComplete();
    s.w.Seconds(8.0);  // the first exit chain is over
    ASSERT_NEAR(s.At(s.nextbtn).y, -2.7f, 1e-3);
    s.cutItem->SetPosition({1, 1, 0});
    s.manager->AnimationComplete();  // a seventh clip end
    s.w.Seconds(1.0);
    ExpectNear(s.At(s.cutItem), {1, (1 - 2.7f) / 2, 0}, "dropping again, half way after 1 s");
    s.w.Seconds(3.0);
    ExpectNear(s.At(s.cutItem), {12, -2.7f, 0}, "and away again");
}

TEST(HeelVamp, HoldingFromTheFirstOutlineToTheEndOfTheThirdTracesAllWithOnePress) {
    Vamp s;
    s.PlayIntro();
    s.Press(kTraceStartAt);
    s.w.Seconds(1.0);
    EXPECT_EQ(s.animator->CurrentState(), "HeelVampTracing3") << "each outline runs on in the frame after the one before";
    EXPECT_TRUE(s.animator->Enabled());
    s.w.Seconds(0.6);
    EXPECT_EQ(s.manager->StepCount(), 3);
    EXPECT_EQ(s.Praises(), 3) << "a praise cheer at the end of each outline";
    EXPECT_EQ(s.sound.device->Starts(kTracingLoop), 1) << "the tracing loop plays on through the three";
    EXPECT_FALSE(s.sound.effects->IsPlaying());
}

TEST(HeelVamp, TheMaskChainRunsAcrossTheOutlinesASkippedMaskHoldsUpTheNextOutline) {
    Vamp s;
    s.PlayIntro();
    s.Press(kTraceStartAt);
    s.Release();
    EXPECT_FALSE(s.masks[0]) << "the first mask sat under the tip";
    s.manager->AnimationComplete();  // the first outline ends with A1 left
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

TEST(HeelVamp, APressOnNothingOrOnAnUntaggedColliderStartsNothing) {
    for (const Vec3 at : {kNothingAt, kRulerAt}) {
        Vamp s;
        s.PlayIntro();
        s.Press(at);
        s.w.Frames(20);
        EXPECT_FALSE(s.manager->TracingActive());
        EXPECT_FALSE(s.manager->CuttingActive());
        EXPECT_FALSE(s.animator->Enabled()) << "holding runs no clip";
        EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f);
        EXPECT_EQ(s.sound.device->Starts(kTracingLoop) + s.sound.device->Starts(kCuttingLoop), 0);
        EXPECT_TRUE(s.indicator->ActiveSelf());
        EXPECT_TRUE(s.ruler->GetComponent<engine::BoxCollider2D>());
    }
}

TEST(HeelVamp, ReleasingDuringACutFreezesItAndHoldingAgainRunsOnAndRestartsTheLoop) {
    Vamp s;
    s.TraceAndHandOver();
    s.Press(kCutStartAt);
    s.w.Frames(10);
    s.Release();
    const float frozenAt = s.animator->StateTime();
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_FALSE(s.sound.effects->IsPlaying());
    s.w.Frames(30);
    EXPECT_FLOAT_EQ(s.animator->StateTime(), frozenAt);
    station_testing::PressAt(*s.w, kNothingAt);
    s.w.Frames(1);
    EXPECT_NEAR(s.animator->StateTime(), frozenAt + static_cast<float>(engine::TimeState::kFixedStep), 1e-4);
    EXPECT_EQ(s.sound.device->Starts(kCuttingLoop), 2) << "the loop starts again from its beginning";
    s.w.Seconds(0.5);
    EXPECT_EQ(s.animator->CurrentState(), "HeelVampCutting2") << "the first cut ran on to its end";
}

TEST(HeelVamp, HoldingAndDraggingWhilePausedRunsThePlayerButNoSoundAndNoClipTime) {
    Vamp s;
    s.PlayIntro();
    station_testing::HoldAndDragPaused(s.w, kTraceStartAt, 20);
    EXPECT_TRUE(s.manager->TracingActive());
    EXPECT_TRUE(s.animator->Enabled());
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f);
    EXPECT_EQ(s.sound.device->Starts(kTracingLoop), 0);
    s.w->SetTimeScale(1);
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->Starts(kTracingLoop), 1);
}

}  // namespace
