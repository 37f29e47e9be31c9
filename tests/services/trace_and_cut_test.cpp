// The trace-and-cut frame tick on its own, as any of the three stations drives it: a small
// fixture of a tip, masks, start objects, an animation player with one short clip, a hint and a
// sound manager. Erasing, press, hold and release, in the one order the tick runs them. Then each
// of the three stations on the shared fixture (support/trace_cut_rig.h): that it hands the tick its
// own start badges, player, hint and loops in both phases.
#include "services/trace_and_cut.h"

#include <gtest/gtest.h>

#include <ostream>

#include "game_registry.h"
#include "platform/physics2d.h"
#include "support/station_rig.h"
#include "support/test_world.h"
#include "support/trace_cut_rig.h"

using engine::BoxCollider2D;
using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using station_testing::kCuttingLoop;
using station_testing::kTracingLoop;
using testing_support::TestWorld;

namespace {

// What a station does with the tick: keeps the state, hands it in every frame.
class TickDriver : public engine::Component {
public:
    // Mask objects in the order they are to be erased; maskindex points at the one whose turn it
    // is. The tests fill the list directly, so an empty list is a normal state for the tick.
    std::vector<ObjectHandle> masks;
    ObjectHandle tip;
    ObjectHandle indicator;
    Ref<engine::Animator> animator;
    // Index into masks of the next one to erase. It equals the number erased so far and comes to
    // rest at masks.size() when the list is used up.
    int maskindex = 0;
    bool tracing = false;
    bool cutting = false;
    void Update() override {
        // The frame struct is rebuilt on every Update, so whatever must last between frames lives
        // in this driver. The tick's changes to maskindex, tracing and cutting land in these
        // members, which is where the tests read them.
        game::TraceAndCutTick(GetWorld(), game::TraceAndCutFrame{masks, tip, animator, indicator, maskindex, tracing, cutting});
    }
};

// Makes an object with a square collider centred on it, so a box of size 1 at x -4 covers -4.5 to
// -3.5. Passing enabled as false gives a mask that is still waiting for its turn.
ObjectHandle Box(engine::World& world, const std::string& name, Vec3 at, float size, bool enabled = true) {
    ObjectHandle o = world.CreateObject(name);
    o->SetPosition(at);
    auto box = o->AddComponent<BoxCollider2D>();
    box->size = {size, size};
    box->SetEnabled(enabled);
    return o;
}

// The four press points lie far enough apart that a press can meet one box at most: with 1 x 1
// boxes the start objects cover x -4.5 to -3.5 and 3.5 to 4.5, the plain one -0.5 to 0.5, and
// kNothingAt is outside them all.
const Vec3 kPlayerAt{-4, -2, 0};
const Vec3 kFinishAt{4, -2, 0};
const Vec3 kPlainAt{0, -3, 0};
const Vec3 kNothingAt{-6, 3, 0};

struct Rig {
    Rig() : sound(*w) {
        game::RegisterGameTypes();
        // A 1 s clip that moves a marker, so that its running shows in StateTime.
        ObjectHandle tools = w->CreateObject("Tools");
        // The marker is a child of the object that carries the animator, and its name must match
        // the path in the clip's track.
        w->CreateObject("Marker", tools);
        animator = tools->AddComponent<engine::Animator>();
        std::string error;
        EXPECT_TRUE(animator->AddState("Run", station_testing::ClipFromText(R"({"length": 1.0, "tracks": [
            {"path": "Marker", "property": "localPosition", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})"), error)) << error;
        // Playing and then disabling leaves the clip selected at time 0 without running. A test
        // that later sees the player enabled, or ClipTime above 0, therefore knows that the hold
        // step did it.
        animator->Play("Run");
        animator->SetEnabled(false);

        // The tip is parked at y 4, clear of the start boxes. Erasing tests either move it or
        // place a mask at this spot.
        tip = Box(*w, "Tip", {0, 4, 0}, 0.1f);
        indicator = w->CreateObject("Indicator");
        player = Box(*w, "TraceStart", kPlayerAt, 1.0f);
        // The tag decides the phase: a press on "Player" starts tracing and a press on "Finish"
        // starts cutting. The plain box below gets no tag, so a press on it must start neither.
        player->SetTag("Player");
        finish = Box(*w, "CutStart", kFinishAt, 1.0f);
        finish->SetTag("Finish");
        plain = Box(*w, "Plain", kPlainAt, 1.0f);

        driver = w->CreateObject("Station")->AddComponent<TickDriver>();
        driver->tip = tip;
        driver->indicator = indicator;
        driver->animator = animator;
        w.Frames(1);  // the driver starts
    }

    // Runs the frame as well as pressing, so the phase flags can be read straight afterwards.
    // PressAt, used further down, only sets the pointer and needs a Frames call after it.
    void Press(Vec3 at) { station_testing::PressFrame(w, at); }
    void Release() { station_testing::ReleaseFrame(w); }
    float ClipTime() const { return animator->StateTime(); }

    // Must stay declared before sound: members are built in declaration order, and the sound rig
    // is constructed from *w.
    TestWorld w;
    station_testing::SoundRig sound;
    Ref<engine::Animator> animator;
    ObjectHandle tip, indicator, player, finish, plain;
    Ref<TickDriver> driver;
};

// --- Erasing ------------------------------------------------------------------------------

struct EraseCase {
    const char* name;
    Vec3 tipAt;
    float tipSize;
    std::vector<Vec3> masks;           // each 0.5 x 0.5, only the first collider enabled
    // Its length also sets how many frames the case runs, so a repeated last value checks that
    // nothing more happens, as in {1, 2, 3, 3}.
    std::vector<int> indexAfterFrame;  // maskindex after each frame
};
// GoogleTest finds this overload by the argument's namespace and prints the case name in failures;
// without it the struct would be dumped as raw bytes.
void PrintTo(const EraseCase& c, std::ostream* out) { *out << c.name; }

class TickErasing : public ::testing::TestWithParam<EraseCase> {};

TEST_P(TickErasing, ErasesOnlyTheCurrentMaskOncePerFrame) {
    const EraseCase& c = GetParam();
    Rig rig;
    rig.tip->SetPosition(c.tipAt);
    rig.tip->GetComponent<BoxCollider2D>()->size = {c.tipSize, c.tipSize};
    std::vector<ObjectHandle> masks;
    for (size_t i = 0; i < c.masks.size(); ++i) masks.push_back(Box(*rig.w, "Mask" + std::to_string(i), c.masks[i], 0.5f, i == 0));
    rig.driver->masks = masks;
    // Switches the phase on directly, so these cases need no press and depend on the tip and masks
    // alone.
    rig.driver->tracing = true;
    for (size_t f = 0; f < c.indexAfterFrame.size(); ++f) {
        rig.w.Frames(1);
        const int index = c.indexAfterFrame[f];
        // Asserted, not just expected, because the loops below use the index to decide which masks
        // may still be dereferenced.
        ASSERT_EQ(rig.driver->maskindex, index) << "after frame " << f + 1;
        for (int m = 0; m < static_cast<int>(masks.size()); ++m) {
            // A handle turns false once its object is destroyed, so masks below the index must be
            // gone and the rest alive. With three masks and index 1, mask 0 is gone and masks 1
            // and 2 remain.
            EXPECT_EQ(static_cast<bool>(masks[static_cast<size_t>(m)]), m >= index) << "mask " << m << " after frame " << f + 1;
        }
        // The next mask to erase has its collider on; the ones after it are still off.
        for (int m = index; m < static_cast<int>(masks.size()); ++m) {
            // The collider of the next mask is switched on when the one before it is erased. That
            // mask still lasts until the following frame, which is why a stack under the tip goes
            // one per frame.
            EXPECT_EQ(masks[static_cast<size_t>(m)]->GetComponent<BoxCollider2D>()->Enabled(), m == index) << "mask " << m;
        }
    }
}

// Mask boxes are 0.5 wide: the one at x 0 spans -0.25..0.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, TickErasing,
    ::testing::Values(
        EraseCase{"ThreeUnderTheTipGoOnePerFrame", {0, 0, 0}, 0.1f, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, 2, 3, 3}},
        EraseCase{"ALaterMaskUnderTheTipWaitsForTheCurrentOne", {2, 0, 0}, 0.1f, {{0, 0, 0}, {2, 0, 0}}, {0, 0, 0}},
        // Tip 0.25..0.5 on x meets the mask's edge at 0.25 exactly: touching counts.
        EraseCase{"TouchingBoxesCount", {0.375f, 0, 0}, 0.25f, {{0, 0, 0}}, {1}},
        EraseCase{"AGapOfAHairErasesNothing", {0.38f, 0, 0}, 0.25f, {{0, 0, 0}}, {0, 0}},
        EraseCase{"ADifferentDepthNeverMeets", {0, 0, 1}, 0.1f, {{0, 0, 0}}, {0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TraceAndCutTick, TheSkippedMaskReleasesTheLaterOneOnlyAfterItIsErased) {
    Rig rig;
    // Mask 1 sits under the tip from the start; mask 0 is elsewhere.
    std::vector<ObjectHandle> masks{Box(*rig.w, "Mask0", {-2, 0, 0}, 0.5f, true), Box(*rig.w, "Mask1", {2, 0, 0}, 0.5f, false)};
    rig.driver->masks = masks;
    rig.driver->tracing = true;
    rig.tip->SetPosition({2, 0, 0});
    // Mask 1 covers x 1.75 to 2.25 with the tip inside it, yet five frames leave the index at 0,
    // because only the current mask is tested.
    rig.w.Frames(5);
    EXPECT_EQ(rig.driver->maskindex, 0);
    ASSERT_TRUE(masks[1]);
    // A wide tip now covers both: mask 0 goes this frame, mask 1 in the next.
    rig.tip->SetPosition({0, 0, 0});
    // At x 0 a width of 4.2 reaches from -2.1 to 2.1, overlapping mask 0 (-2.25 to -1.75) and mask
    // 1 (1.75 to 2.25) at once.
    rig.tip->GetComponent<BoxCollider2D>()->size = {4.2f, 0.2f};
    rig.w.Frames(1);
    EXPECT_EQ(rig.driver->maskindex, 1);
    EXPECT_FALSE(masks[0]);
    EXPECT_TRUE(masks[1]);
    rig.w.Frames(1);
    EXPECT_EQ(rig.driver->maskindex, 2);
    EXPECT_FALSE(masks[1]);
}

TEST(TraceAndCutTick, NothingIsErasedWhileTracingIsInactiveOrTheListIsEmpty) {
    Rig rig;
    ObjectHandle mask = Box(*rig.w, "Mask0", {0, 4, 0}, 0.5f);  // under the tip
    rig.driver->masks = {mask};
    rig.driver->cutting = true;  // cutting does not erase
    rig.w.Frames(3);
    EXPECT_EQ(rig.driver->maskindex, 0);
    EXPECT_TRUE(mask);
    // With no masks, index 0 is already past the end, so the tick has to check the range before it
    // looks up a mask.
    rig.driver->masks.clear();
    rig.driver->tracing = true;
    rig.w.Frames(3);
    EXPECT_EQ(rig.driver->maskindex, 0);
}

// --- Press ----------------------------------------------------------------------------------

struct PressCase {
    const char* name;
    Vec3 at;
    bool tracing, cutting;
    bool startColliderRemoved;  // the collider of what was hit is gone
};
void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class TickPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(TickPress, StartsTheTaggedPhaseOnlyAndHoldingRunsItsClip) {
    const PressCase& c = GetParam();
    Rig rig;
    rig.Press(c.at);
    EXPECT_EQ(rig.driver->tracing, c.tracing);
    EXPECT_EQ(rig.driver->cutting, c.cutting);
    const bool started = c.tracing || c.cutting;
    if (c.startColliderRemoved) {
        // Only the started phase's object is looked up; the cases that start nothing skip this
        // block through startColliderRemoved.
        const ObjectHandle hit = c.tracing ? rig.player : rig.finish;
        EXPECT_FALSE(hit->GetComponent<BoxCollider2D>()) << "a start object answers one press only";
    }
    EXPECT_TRUE(rig.plain->GetComponent<BoxCollider2D>()) << "an untagged collider is left alone";
    // Keep holding: the clip runs and the loop sound plays only for a started phase.
    rig.w.Frames(10);
    EXPECT_EQ(rig.animator->Enabled(), started);
    // Ten held frames at 60 per second give about 0.17 s, comfortably past the 0.1 s threshold,
    // while a clip that never started stays at exactly 0.
    EXPECT_EQ(rig.ClipTime() > 0.1f, started);
    // One start after ten held frames also shows that the loop is not restarted on each frame of
    // the hold.
    EXPECT_EQ(rig.sound.device->Starts(kTracingLoop), c.tracing ? 1 : 0);
    EXPECT_EQ(rig.sound.device->Starts(kCuttingLoop), c.cutting ? 1 : 0);
    EXPECT_EQ(rig.indicator->ActiveSelf(), !started);
}

INSTANTIATE_TEST_SUITE_P(Cases, TickPress,
                         ::testing::Values(PressCase{"OnNothing", kNothingAt, false, false, false},
                                           PressCase{"OnAnUntaggedCollider", kPlainAt, false, false, false},
                                           PressCase{"OnTheTracingStart", kPlayerAt, true, false, true},
                                           PressCase{"OnTheCuttingStart", kFinishAt, false, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TraceAndCutTick, ASecondPressOnTheStartObjectFindsNoColliderAndTracingStaysOn) {
    Rig rig;
    rig.Press(kPlayerAt);
    rig.Release();
    // Release ends the hold but not the phase: the flag stays on, which is what lets a later press
    // anywhere carry on tracing.
    ASSERT_TRUE(rig.driver->tracing);
    ASSERT_FALSE(rig.player->GetComponent<BoxCollider2D>());
    rig.Press(kPlayerAt);
    EXPECT_TRUE(rig.driver->tracing);
    EXPECT_FALSE(rig.driver->cutting);
    EXPECT_TRUE(rig.animator->Enabled()) << "the press is also a hold";
}

// --- Hold and release ------------------------------------------------------------------------

TEST(TraceAndCutTick, ReleaseFreezesAndStopsTheLoopHoldingAgainResumesAndRestartsIt) {
    Rig rig;
    rig.Press(kPlayerAt);
    rig.w.Frames(20);
    ASSERT_TRUE(rig.sound.EffectPlaying(kTracingLoop));
    rig.Release();
    const float frozenAt = rig.ClipTime();
    EXPECT_FALSE(rig.animator->Enabled());
    EXPECT_FALSE(rig.sound.effects->IsPlaying()) << "the tracing loop stops on release";
    rig.w.Frames(30);
    EXPECT_FLOAT_EQ(rig.ClipTime(), frozenAt) << "a frozen clip stays where it stopped";

    // Holding again anywhere (here on nothing) resumes from the same frame.
    station_testing::PressAt(*rig.w, kNothingAt);
    rig.w.Frames(1);
    EXPECT_TRUE(rig.animator->Enabled());
    // Exactly one step past the frozen time: the clip already advances in the frame that enables
    // the player again, and no time is made up for the 30 frames it stood still.
    EXPECT_NEAR(rig.ClipTime(), frozenAt + static_cast<float>(engine::TimeState::kFixedStep), 1e-4);
    EXPECT_EQ(rig.sound.device->Starts(kTracingLoop), 2) << "the loop starts again from its beginning";
    EXPECT_TRUE(rig.sound.EffectPlaying(kTracingLoop));
    rig.w.Frames(10);
    EXPECT_EQ(rig.sound.device->Starts(kTracingLoop), 2) << "a playing loop is not restarted while held";
}

TEST(TraceAndCutTick, ReleaseWhileCuttingStopsTheCuttingLoop) {
    Rig rig;
    rig.Press(kFinishAt);
    rig.w.Frames(5);
    ASSERT_TRUE(rig.sound.EffectPlaying(kCuttingLoop));
    rig.Release();
    EXPECT_FALSE(rig.sound.effects->IsPlaying());
    EXPECT_FALSE(rig.animator->Enabled());
}

TEST(TraceAndCutTick, HoldingAtTimeScaleZeroRunsThePlayerButStartsNoLoopSound) {
    Rig rig;
    // Set before the press, so the whole hold happens in paused time. The press and hold steps
    // still run; only the clip's time and the loop sound wait for the scale to rise.
    rig.w->SetTimeScale(0);
    rig.indicator->SetActive(true);
    rig.Press(kPlayerAt);
    rig.w.Frames(10);
    EXPECT_TRUE(rig.driver->tracing);
    EXPECT_FALSE(rig.indicator->ActiveSelf());
    EXPECT_TRUE(rig.animator->Enabled());
    EXPECT_FLOAT_EQ(rig.ClipTime(), 0.0f) << "paused game time does not move the clip";
    EXPECT_EQ(rig.sound.device->Starts(kTracingLoop), 0);
    // Unpaused while still held: the loop begins.
    rig.w->SetTimeScale(1);
    rig.w.Frames(1);
    EXPECT_EQ(rig.sound.device->Starts(kTracingLoop), 1);
}

TEST(TraceAndCutTick, ReleaseWithNoPhaseActiveFreezesNothing) {
    Rig rig;
    // Neither phase is on here, so the release step must leave the player as it finds it. Freezing
    // on every release would stop clips that the station runs for itself.
    rig.animator->SetEnabled(true);  // as if a clip were left running by the station
    rig.Press(kNothingAt);
    rig.Release();
    EXPECT_TRUE(rig.animator->Enabled());
}

// --- The stations' wiring ------------------------------------------------------------------

class TraceAndCutStations : public ::testing::TestWithParam<station_testing::TraceCutFixture> {};

TEST_P(TraceAndCutStations, HandTheTickTheirBadgesPlayerHintAndTracingLoop) {
    using namespace station_testing;
    for (const Vec3 at : {kNothingAt, kRulerAt}) {
        SCOPED_TRACE(at.x == kRulerAt.x ? "on the ruler" : "on nothing");
        // A fresh rig for each point, so that nothing from the first press can carry over into the
        // second.
        TraceCutRig s(GetParam());
        s.PlayIntro();
        s.Press(at);
        s.w.Frames(20);
        EXPECT_FALSE(s.manager->TracingActive());
        EXPECT_FALSE(s.manager->CuttingActive());
        EXPECT_FALSE(s.animator->Enabled()) << "holding runs no clip";
        EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f);
        EXPECT_EQ(s.Starts(kTracingLoop) + s.Starts(kCuttingLoop), 0);
        EXPECT_TRUE(s.Find("Indicator")->ActiveSelf());
        EXPECT_TRUE(s.Find("Ruler")->GetComponent<BoxCollider2D>()) << "an untagged collider is left alone";
    }
    TraceCutRig s(GetParam());
    s.PlayIntro();
    s.Press(kTraceStartAt);
    s.w.Frames(10);
    EXPECT_TRUE(s.manager->TracingActive());
    EXPECT_FALSE(s.Find("TraceStart")->GetComponent<BoxCollider2D>()) << "the badge answers one press";
    EXPECT_TRUE(s.animator->Enabled());
    EXPECT_GT(s.animator->StateTime(), 0.1f) << "the station's own player runs";
    EXPECT_EQ(s.Starts(kTracingLoop), 1);
    EXPECT_FALSE(s.Find("Indicator")->ActiveSelf()) << "the station's hint hides while held";
    EXPECT_EQ(s.manager->MaskIndex(), 1) << "the first mask, under the station's tip, is erased";
    s.Release();
    const float frozenAt = s.animator->StateTime();
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_TRUE(s.EffectsSilent());
    s.w.Frames(30);
    EXPECT_FLOAT_EQ(s.animator->StateTime(), frozenAt) << "the pencil stays where it stopped";
    PressAt(*s.w, kNothingAt);  // holding again anywhere
    s.w.Frames(1);
    EXPECT_NEAR(s.animator->StateTime(), frozenAt + static_cast<float>(engine::TimeState::kFixedStep), 1e-4);
    EXPECT_EQ(s.Starts(kTracingLoop), 2) << "the loop starts again from its beginning";
}

TEST_P(TraceAndCutStations, HandTheTickTheirCuttingBadgeAndLoopAndHoldNothingWhilePaused) {
    using namespace station_testing;
    TraceCutRig s(GetParam());
    s.PlayIntro();
    s.Press(kTraceStartAt);
    // The pointer stays down throughout, so the phase is ended by the clips finishing and not by a
    // release.
    s.StepUntil([&] { return !s.manager->TracingActive(); });  // every outline traced in one hold
    s.Release();
    // For the sneaker sole the hand-over takes 3.5 s (2 s out, 1.5 s in), so this wait ends just
    // after its cutting start has appeared.
    s.w.Seconds(3.6);  // the hand-over
    HoldAndDragPaused(s.w, kCutStartAt, 20);
    EXPECT_TRUE(s.manager->CuttingActive());
    EXPECT_TRUE(s.animator->Enabled());
    EXPECT_FALSE(s.Find("Indicator")->ActiveSelf());
    EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f) << "paused game time does not move the clip";
    EXPECT_EQ(s.Starts(kCuttingLoop), 0);
    s.w->SetTimeScale(1);
    s.w.Frames(1);
    // No new press is made: the phase and the hold outlast the pause, and the first frame with
    // moving time starts the sound.
    EXPECT_EQ(s.Starts(kCuttingLoop), 1) << "closing the panel while held starts the loop";
    s.w.Frames(5);
    s.Release();
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_TRUE(s.EffectsSilent()) << "the cutting loop stops on release";
}

// Runs both station tests against each fixture. GoogleTest builds the test names from the fixture
// names, so these must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stations, TraceAndCutStations,
                         ::testing::Values(station_testing::kJoggerSole, station_testing::kHeelSole, station_testing::kHeelVamp),
                         [](const auto& param) { return param.param.name; });

}  // namespace
