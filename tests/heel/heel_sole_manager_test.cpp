// The heel sole station on a small fixture built in code with short clips (0.5 s each) on the
// manager's own animation player: the intro with its reversed mask list, the two clip ends
// (TraceComplete, CuttingComplete) with the hand-over and exit chains, the cut item losing its own
// animation player, and the station's silence (no cheer anywhere). The per-frame input rule has
// its own tests (trace_and_cut); here it is driven through this station's fields.
#include "heel/heel_sole_manager.h"

#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/sprite.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::MaskInteraction;
using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::HeelSoleManager;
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
const Vec3 kUntaggedAt{0, -3, 0};
const Vec3 kNothingAt{0, 3.5f, 0};
const Vec3 kToolsAt{-6, 3, 0};  // the manager's object; the tip starts here in every clip
const char* kSuccess = "sounds/effect_02_success.ogg";

// A working clip: the tip moves 1 unit right in 0.5 s, then the clip calls the manager.
std::string WorkingClip(const char* operation) {
    return std::string(R"({"length": 0.5,
      "tracks": [{"path": "Tip", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [1, 0]]]}],
      "events": [{"time": 0.5, "operation": ")") + operation + R"("}]})";
}

ObjectHandle Collider(engine::World& world, const std::string& name, const std::string& tag, Vec3 at, float size = 1.0f, bool enabled = true) {
    ObjectHandle o = MakeAt(world, name, at);
    o->SetTag(tag);
    auto box = o->AddComponent<engine::BoxCollider2D>();
    box->size = {size, size};
    box->SetEnabled(enabled);
    return o;
}

struct Station {
    Station() : sound(*w) {
        game::RegisterGameTypes();
        traceItem = MakeAt(*w, "TraceItem", {14, kTraceY, 0});
        cutItem = MakeAt(*w, "CutItem", {14, kCutY, 0});
        glint = w->CreateObject("Glint", cutItem);
        outerSheet = MakeAt(*w, "OuterSheet", {2.5f, kCutY, 0});
        nextbtn = MakeAt(*w, "Nextbtn", {3, kNextParkedY, 0});
        indicator = MakeAt(*w, "Indicator", {0, 0, 0}, false);
        trace = MakeAt(*w, "Trace", {2.5f, kTraceY, 0});
        trace->AddComponent<engine::SpriteRenderer>()->maskInteraction = MaskInteraction::VisibleOutside;
        cuttingItem = MakeAt(*w, "CutStartBadge", {0, 0, 0}, false);
        hiddenItem = MakeAt(*w, "Pencil", {0, 0, 0});
        player = Collider(*w, "TraceStart", "Player", kPlayerAt);
        finish = Collider(*w, "CutStart", "Finish", kFinishAt);
        untagged = Collider(*w, "Ruler", "Untagged", kUntaggedAt);

        // The cut item's own animation: a glint that runs to the right for ever.
        std::string error;
        itemAnimator = cutItem->AddComponent<engine::Animator>();
        EXPECT_TRUE(itemAnimator->AddState("Twinkle", station_testing::ClipFromText(R"({"length": 1, "loop": true,
            "tracks": [{"path": "Glint", "property": "localPosition", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})"), error)) << error;
        itemAnimator->Play("Twinkle");

        // The scene lists the masks A, B, C, the reverse of the drawing order: C is the first to
        // erase (its collider is on) and sits where the tip starts, then B, then A along the path.
        maskC = Collider(*w, "C", "Untagged", kToolsAt, 0.2f, true);
        maskB = Collider(*w, "B", "Untagged", kToolsAt + Vec3{0.5f, 0, 0}, 0.2f, false);
        maskA = Collider(*w, "A", "Untagged", kToolsAt + Vec3{0.9f, 0, 0}, 0.2f, false);

        ObjectHandle managerObject = MakeAt(*w, "HeelSoleManager", kToolsAt);
        tip = w->CreateObject("Tip", managerObject);
        tip->AddComponent<engine::BoxCollider2D>()->size = {0.1f, 0.1f};
        manager = managerObject->AddComponent<HeelSoleManager>();
        manager->Items = {traceItem, cutItem};
        manager->PencilMasks = {maskA, maskB, maskC};
        manager->CuttingItems = {cuttingItem};
        manager->ItemToHid = {hiddenItem};
        manager->PencilTip = tip;
        manager->OuterSheet = outerSheet;
        manager->Trace = trace;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;
        auto level = managerObject->AddComponent<engine::ParticleEffect>();
        level->sprites = {w->GetAssets().Sprite("art/confetti_red.svg")};
        manager->Level = level;

        animator = managerObject->AddComponent<engine::Animator>();
        EXPECT_TRUE(animator->AddState("HeelTracing", station_testing::ClipFromText(WorkingClip("TraceComplete")), error)) << error;
        EXPECT_TRUE(animator->AddState("HeelCutting", station_testing::ClipFromText(WorkingClip("CuttingComplete")), error)) << error;
        EXPECT_TRUE(animator->AddState("Empty", station_testing::ClipFromText(R"({"length": 0.1})"), error)) << error;
        animator->Play("Empty");
    }

    // The intro tween takes 2 s from the first frame.
    void PlayIntro() { w.Frames(kFramesPerSecond * 2); }
    void Press(Vec3 at) { station_testing::PressFrame(w, at); }
    void Release() { station_testing::ReleaseFrame(w); }
    // Traced and handed over: the cut item is in and the cut waits.
    void TraceAndHandOver() {
        PlayIntro();
        Press(kPlayerAt);
        w.Seconds(0.6);
        Release();
        w.Seconds(3.6);
    }
    // Steps one frame at a time until `done` holds (at most 10 s); fails the test if it never does.
    template <class F>
    void StepUntil(F done) {
        for (int i = 0; i < 10 * kFramesPerSecond && !done(); ++i) w.Frames(1);
        ASSERT_TRUE(done());
    }
    int Cheers() const { return sound.device->CheerStarts(0, 16); }
    Vec3 At(const ObjectHandle& o) const { return o->Position(); }

    TestWorld w;
    station_testing::SoundRig sound;
    ObjectHandle traceItem, cutItem, glint, outerSheet, nextbtn, indicator, trace, cuttingItem, hiddenItem;
    ObjectHandle player, finish, untagged, maskA, maskB, maskC, tip;
    Ref<engine::Animator> animator, itemAnimator;
    Ref<HeelSoleManager> manager;
};

TEST(HeelSoleManager, TheIntroTurnsTheMaskListRoundSlidesTheItemInAndLeavesTheOutlineWaitingWithoutACheer) {
    Station s;
    EXPECT_EQ(HeelSoleManager::Instance, s.manager);
    s.w.Frames(1);
    EXPECT_EQ(s.manager->PencilMasks, (std::vector<ObjectHandle>{s.maskC, s.maskB, s.maskA})) << "reversed in place before the first frame";
    EXPECT_EQ(s.Cheers(), 0) << "no greeting cheer";
    s.w.Frames(59);
    EXPECT_NEAR(s.At(s.traceItem).x, 14 + (2.5 - 14) * 0.5, 1e-3) << "linear: half way at 1 s";
    EXPECT_FALSE(s.indicator->ActiveSelf());
    s.w.Frames(59);
    EXPECT_EQ(s.animator->CurrentState(), "Empty") << "one frame before the end";
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At(s.traceItem).x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "HeelTracing");
    EXPECT_FALSE(s.animator->Enabled()) << "the clip waits at its first frame";
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectNear(s.At(s.indicator), {2.5f, kTraceY + 1.5f, 0}, "hint above the item to trace");
}

TEST(HeelSoleManager, HoldingThroughTheTracingClipErasesEveryMaskThenTheHandOverBringsTheCutWithoutACheer) {
    Station s;
    s.PlayIntro();
    s.Press(kPlayerAt);
    ASSERT_TRUE(s.manager->TracingActive());
    ASSERT_TRUE(s.sound.EffectPlaying(kTracingLoop));
    s.w.Frames(15);
    EXPECT_FALSE(s.maskC) << "the last listed goes first";
    EXPECT_TRUE(s.maskA);
    s.StepUntil([&] { return !s.manager->TracingActive(); });  // the clip ends while the pointer stays down
    EXPECT_EQ(s.manager->MaskIndex(), 3);
    EXPECT_FALSE(s.maskB);
    EXPECT_FALSE(s.maskA);
    EXPECT_FALSE(s.manager->TracingActive());
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_FALSE(s.sound.effects->IsPlaying()) << "the tracing loop stops";
    EXPECT_EQ(s.Cheers(), 0) << "no praise cheer after tracing";
    s.Release();
    EXPECT_EQ(s.animator->CurrentState(), "Empty") << "a release after the clip's end freezes nothing new";

    // The hand-over, from the clip's end: the traced item leaves in 2 s, then the item to cut
    // comes in in 1.5 s.
    s.w.Frames(2 * kFramesPerSecond - 1);
    EXPECT_NEAR(s.At(s.traceItem).x, 12.0f, 1e-3);
    EXPECT_FLOAT_EQ(s.At(s.cutItem).x, 14.0f) << "the second tween starts after the first";
    s.w.Frames(kFramesPerSecond * 3 / 2 - 1);
    EXPECT_FALSE(s.cuttingItem->ActiveSelf()) << "nothing is swapped before the item is in";
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.At(s.cutItem).x, 2.5f);
    EXPECT_EQ(s.animator->CurrentState(), "HeelCutting");
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_TRUE(s.cuttingItem->ActiveSelf());
    EXPECT_FALSE(s.hiddenItem->ActiveSelf());
    EXPECT_EQ(s.trace->GetComponent<engine::SpriteRenderer>()->maskInteraction, MaskInteraction::None);
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectNear(s.At(s.indicator), {2.5f, kCutY + 1.5f, 0}, "hint above the item to cut");
}

TEST(HeelSoleManager, TheCutEndsTheItemsOwnAnimationAndTheExitChainRaisesTheNextButtonWhoseSequenceHasNoCheer) {
    Station s;
    s.TraceAndHandOver();
    ASSERT_EQ(s.animator->CurrentState(), "HeelCutting");
    s.Press(kFinishAt);
    ASSERT_TRUE(s.manager->CuttingActive());
    ASSERT_TRUE(s.sound.EffectPlaying(kCuttingLoop));
    s.StepUntil([&] { return !s.manager->CuttingActive(); });
    EXPECT_FALSE(s.manager->CuttingActive());
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_FALSE(s.sound.effects->IsPlaying()) << "the cutting loop stops";
    EXPECT_FALSE(s.itemAnimator) << "the cut item's own animation player is removed";
    EXPECT_TRUE(s.manager->GetComponent<engine::Animator>()) << "the station's is not";
    EXPECT_EQ(s.Cheers(), 0) << "no praise cheer after cutting";
    const Vec3 glintStill = s.glint->LocalPosition();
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
        ExpectNear(s.At(s.cutItem), c.cutItem, "cut item");
        ExpectNear(s.At(s.outerSheet), c.outerSheet, "outer sheet");
        ExpectNear(s.At(s.nextbtn), c.nextbtn, "next button");
    }
    ExpectNear(s.glint->LocalPosition(), glintStill, "the glint no longer moves");

    // The next button: the particles and the success sound together, and still no cheer.
    s.manager->Nextlevel();
    EXPECT_TRUE(s.manager->Level->IsPlaying());
    EXPECT_EQ(s.sound.device->Starts(kSuccess), 1);
    EXPECT_EQ(s.Cheers(), 0);
}

// Each press is given in the ready-to-trace phase and then held.
struct PressCase {
    const char* name;
    Vec3 at;
    bool tracing;
};

class HeelSolePress : public ::testing::TestWithParam<PressCase> {};

TEST_P(HeelSolePress, OnlyThePencilsStartObjectStartsTracing) {
    const PressCase& c = GetParam();
    Station s;
    s.PlayIntro();
    s.Press(c.at);
    s.w.Frames(10);
    EXPECT_EQ(s.manager->TracingActive(), c.tracing);
    EXPECT_FALSE(s.manager->CuttingActive());
    EXPECT_EQ(s.animator->Enabled(), c.tracing);
    EXPECT_EQ(s.animator->StateTime() > 0.1f, c.tracing) << "the clip runs only when started";
    EXPECT_EQ(s.sound.device->Starts(kTracingLoop), c.tracing ? 1 : 0);
    EXPECT_EQ(s.indicator->ActiveSelf(), !c.tracing);
    EXPECT_TRUE(s.untagged->GetComponent<engine::BoxCollider2D>()) << "an untagged collider is left alone";
    EXPECT_EQ(static_cast<bool>(s.maskC), !c.tracing) << "the first mask is erased only while tracing";
}

INSTANTIATE_TEST_SUITE_P(Cases, HeelSolePress,
                         ::testing::Values(PressCase{"OnNothing", kNothingAt, false},
                                           PressCase{"OnAnUntaggedCollider", kUntaggedAt, false},
                                           PressCase{"OnTheTracingStart", kPlayerAt, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The tip is put by hand over the masks (the clip frozen); the scene listed A, B, C.
struct EraseCase {
    const char* name;
    std::vector<const char*> tipOver;  // one frame over each, in turn
    std::vector<const char*> erased;   // what is gone afterwards
};

class HeelSoleErasing : public ::testing::TestWithParam<EraseCase> {};

TEST_P(HeelSoleErasing, TheLastListedMaskIsTheFirstToErase) {
    const EraseCase& c = GetParam();
    Station s;
    s.maskA->SetPosition({-6, -3, 0});  // apart, so that the tip meets one at a time
    s.maskB->SetPosition({-5, -3, 0});
    s.maskC->SetPosition({-4, -3, 0});
    s.PlayIntro();
    s.Press(kPlayerAt);
    s.Release();  // tracing stays on; the clip is frozen and leaves the tip alone
    const std::map<std::string, ObjectHandle> masks{{"A", s.maskA}, {"B", s.maskB}, {"C", s.maskC}};
    for (const char* name : c.tipOver) {
        s.tip->SetPosition(masks.at(name)->Position());
        s.w.Frames(2);
    }
    for (const auto& [name, mask] : masks) {
        const bool gone = std::find_if(c.erased.begin(), c.erased.end(), [&](const char* e) { return name == e; }) != c.erased.end();
        EXPECT_EQ(static_cast<bool>(mask), !gone) << "mask " << name;
    }
    EXPECT_EQ(s.manager->MaskIndex(), static_cast<int>(c.erased.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeelSoleErasing,
                         ::testing::Values(EraseCase{"CThenBThenA", {"C", "B", "A"}, {"C", "B", "A"}},
                                           EraseCase{"AFirstErasesNothing", {"A"}, {}},
                                           EraseCase{"BeforeCNothingAfterCOnlyC", {"B", "A", "C"}, {"C"}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(HeelSoleManager, ReleasingDuringTracingFreezesThePencilAndHoldingAgainRunsOnAndRestartsTheLoop) {
    Station s;
    s.PlayIntro();
    s.Press(kPlayerAt);
    s.w.Frames(10);
    s.Release();
    const Vec3 tipStill = s.At(s.tip);
    const float frozenAt = s.animator->StateTime();
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_FALSE(s.sound.effects->IsPlaying());
    s.w.Frames(30);
    ExpectNear(s.At(s.tip), tipStill, "the pencil stays where it stopped");
    station_testing::PressAt(*s.w, kNothingAt);  // holding again anywhere
    s.w.Frames(1);
    EXPECT_NEAR(s.animator->StateTime(), frozenAt + static_cast<float>(engine::TimeState::kFixedStep), 1e-4);
    EXPECT_EQ(s.sound.device->Starts(kTracingLoop), 2) << "the loop starts again from its beginning";
    s.w.Seconds(0.5);
    EXPECT_EQ(s.animator->CurrentState(), "Empty") << "the clip ran on to its end";
}

TEST(HeelSoleManager, HoldingAndDraggingWhilePausedDuringTheCutRunsThePlayerButNoSoundAndNoClipTime) {
    Station s;
    s.TraceAndHandOver();
    station_testing::HoldAndDragPaused(s.w, kFinishAt, 20);
    EXPECT_TRUE(s.manager->CuttingActive());
    EXPECT_TRUE(s.animator->Enabled());
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f);
    EXPECT_EQ(s.sound.device->Starts(kCuttingLoop), 0);
    s.w->SetTimeScale(1);
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->Starts(kCuttingLoop), 1) << "closing the panel while held starts the loop";
}

TEST(HeelSoleManager, EachCallOfTheClipEndsDoesItsStepsInFullAgain) {
    Station s;
    s.TraceAndHandOver();
    s.manager->CuttingComplete();
    s.w.Seconds(1.0);
    ASSERT_FALSE(s.itemAnimator);
    // A second call: nothing left to remove, and a new exit chain from where the item is.
    s.manager->CuttingComplete();
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    s.w.Seconds(2.0);
    EXPECT_NEAR(s.At(s.cutItem).y, -2.7f, 1e-3);
    EXPECT_TRUE(s.manager->ObjectRef()) << "the station is still there";
    // And TraceComplete again sends the traced item away and brings the cut item back to X 2.5.
    s.manager->TraceComplete();
    s.w.Seconds(10.0);
    EXPECT_NEAR(s.At(s.cutItem).x, 2.5f, 1e-3) << "the later hand-over moved it last";
    EXPECT_EQ(s.animator->CurrentState(), "HeelCutting");
}

}  // namespace
