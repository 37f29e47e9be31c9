// The upper cutting station on a small fixture built in code, with short cutting clips (0.5 s):
// the intro, the start press and the pointer rules of the frame tick, the clearing chain after a
// cut, the white flash stepped per wait, the run through one to three designs to the next button,
// and the scene data the station refuses.
#include "sneaker/uper_making_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game_registry.h"
#include "platform/physics2d.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::UperMakingManager;
using station_testing::kCuttingLoop;
using testing_support::TestWorld;

namespace {

// The scissors' resting height during the intro. The slide in changes only X, so the first hint is
// expected at kScissorY + 1.5 = 1.9, while later hints sit lower because the scissors come back at
// -2.7.
constexpr float kScissorY = 0.4f;
constexpr float kNextParkedY = -7.0f;
// Turns seconds into frame counts. Expectations tied to an exact frame, such as the 59th and 60th
// of the intro, hold only while this matches the step of TestWorld.
constexpr int kFramesPerSecond = 60;  // the test world's fixed step
constexpr float kClipLength = 0.5f;
// The press points. They lie at least 4 units from one another, so a press aimed at one does not
// touch the collider of another, and no object is built at kNothingAt.
const Vec3 kFinishAt{4, -2, 0};
const Vec3 kPlayerTagAt{-4, -2, 0};
const Vec3 kUntaggedAt{-4, 2, 0};
const Vec3 kNothingAt{0, -4, 0};
// In cutting order: the run test compares the state of design i with kStates[i], so the order must
// agree with CuttingStates().
const char* const kStates[] = {"UperDesginAnimationRed", "UperDesginAnimationWhite", "UperDesginAnimationBlue"};

// A cutting clip: the cutter moves 1 unit left in 0.5 s, then the cut is done.
const char* kCuttingClip = R"({"length": 0.5,
  "tracks": [{"path": "Scissor/Cutter", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [-1, 0]]]}],
  "events": [{"time": 0.5, "operation": "AnimationComplete"}]})";

// The position is set after parenting and in world units, so `at` means the same place whatever
// the parent. A cutter made at the same point as its parent scissors therefore starts at local (0,
// 0), where the clip's first key puts it.
ObjectHandle Make(engine::World& world, const std::string& name, Vec3 at, const ObjectHandle& parent = {}, bool active = true) {
    ObjectHandle o = world.CreateObject(name, parent);
    o->SetPosition(at);
    o->SetActive(active);
    return o;
}

// An empty tag leaves the object with the tag it was created with. The collider is what a press
// finds, so each of these objects can be hit and only the tag tells them apart.
ObjectHandle Pressable(engine::World& world, const std::string& name, const std::string& tag, Vec3 at, const ObjectHandle& parent = {}) {
    ObjectHandle o = Make(world, name, at, parent);
    if (!tag.empty()) o->SetTag(tag);
    o->AddComponent<engine::BoxCollider2D>();
    return o;
}

// Builds the whole station in the constructor and steps no frame there, so each test starts at the
// very beginning of the intro and can count frames from zero.
struct Station {
    explicit Station(int designCount = 3) : sound(*w) {
        game::RegisterGameTypes();
        ObjectHandle managerObject = w->CreateObject("UperMakingManager");
        manager = managerObject->AddComponent<UperMakingManager>();
        animator = managerObject->AddComponent<engine::Animator>();
        // Disabled from the start, because the station switches the animator on only while the cut
        // is held. An enabled one would run the clip with no press.
        animator->SetEnabled(false);
        // The clip track is addressed as "Scissor/Cutter" from the object that holds the animator.
        // The scissors must therefore hang under the manager and the cutter under the scissors,
        // with exactly these names.
        scissor = Make(*w, "Scissor", {12, kScissorY, 0}, managerObject);
        cutter = Make(*w, "Cutter", {12, kScissorY, 0}, scissor);
        std::string error;
        // All three states play the same clip text, so the cuts differ only by state name and each
        // ends with its own AnimationComplete event at 0.5 s.
        for (const char* state : kStates) EXPECT_TRUE(animator->AddState(state, station_testing::ClipFromText(kCuttingClip), error)) << error;
        // The state the animator rests in between cuts. Its clip has neither tracks nor events, so
        // playing it moves nothing and ends no cut.
        EXPECT_TRUE(animator->AddState("Empty", station_testing::ClipFromText(R"({"length": 0.1})"), error)) << error;
        animator->Play("Empty");
        for (int i = 0; i < designCount; ++i) {
            // Designs start inactive, and the station shows the first when the scissors have
            // arrived. The children are found by index, so their order counts: 0 stays, 1 and 2
            // are hidden after the cut, and 3 slides out.
            ObjectHandle design = Make(*w, "Design" + std::to_string(i), {1, 0, 0}, managerObject, false);
            for (const char* child : {"Piece", "CutLine", "Seam", "Offcut"}) Make(*w, child, {0, 0, 0}, design);
            designs.push_back(design);
        }
        // As a child of the first design, the start object is inactive until the intro is over, so
        // an early press cannot reach it. It is added after the four children and becomes index 4,
        // which leaves indices 0 to 3 as they were.
        finish = Pressable(*w, "CutStart", "Finish", kFinishAt, designs.empty() ? ObjectHandle() : designs[0]);
        Pressable(*w, "Pencil", "Player", kPlayerTagAt);
        Pressable(*w, "Bench", "", kUntaggedAt);
        indicator = Make(*w, "Indicator", {0, 0, 0}, {}, false);
        nextbtn = Make(*w, "Nextbtn", {3, kNextParkedY, 0});
        ObjectHandle canvas = w->CreateObject("FlashCanvas");
        canvas->AddComponent<engine::Canvas>();
        ObjectHandle fader = w->CreateObject("Fader", canvas);
        flash = fader->AddComponent<engine::Image>();
        flash->color = {1, 1, 1, 0};
        // The image is there to be seen only. As a raycast target it could take the pointer in
        // place of the objects under it.
        flash->raycastTarget = false;

        // The fields are filled in after AddComponent but before the first frame, so whatever the
        // manager does with them must wait until a frame is stepped.
        manager->Designs = designs;
        manager->Scissor = scissor;
        manager->Fader = flash;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;
    }

    // The scissors' tween takes 1 s from the first frame.
    void PlayIntro() { w.Frames(kFramesPerSecond); }
    // The hand steps the world itself, so the effect of a press can be read straight after this
    // call without a Frames call in between.
    void PressAt(Vec3 at) { hand.Press(at); }
    void Release() { hand.Release(); }
    // Steps until `done` holds, at most `seconds`; false if it never did.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        // The condition is checked before each step and once more after the last. One that already
        // holds costs no frame, and one that comes true on the final step still counts. With 2.0
        // seconds the limit is 120 frames.
        for (int i = 0; i < static_cast<int>(seconds * kFramesPerSecond); ++i) {
            if (done()) return true;
            w.Frames(1);
        }
        return done();
    }
    // Both halves are needed. After the intro the hint is shown while the cut is still locked, and
    // during a cut the station is ready but the hint is hidden. Only the wait before a later
    // design has both.
    bool ScissorsBackAndReady() { return manager->IsReady() && indicator->ActiveSelf(); }
    // Greetings use clips 0 and 1, so counting from 3 keeps the intro's cheer out of the praises.
    int Praises() const { return sound.device->CheerStarts(3, 16); }
    // Counts starts since the station was built, not whether the loop is playing now. A loop that
    // is stopped and resumed counts twice.
    int LoopStarts() const { return sound.device->Starts(kCuttingLoop); }
    float Alpha() const { return flash->color.a; }
    ObjectHandle Child(int design, int child) const { return designs[static_cast<size_t>(design)]->GetChild(child); }

    // Members are initialised in this order, and both the sound rig and the hand are built from
    // the world, so `w` must stay first. Destruction runs the other way, so the world also
    // outlives them.
    TestWorld w;
    station_testing::SoundRig sound;
    station_testing::PointerHand<TestWorld> hand{w};
    ObjectHandle scissor, cutter, finish, indicator, nextbtn;
    std::vector<ObjectHandle> designs;
    Ref<engine::Image> flash;
    Ref<engine::Animator> animator;
    Ref<UperMakingManager> manager;
};

TEST(UperMakingManager, TheIntroGreetsBringsTheScissorsInAndLeavesTheFirstCutWaitingForTheStartPress) {
    Station s;
    EXPECT_EQ(s.manager->CuttingStates()[0], "UperDesginAnimationRed");
    EXPECT_EQ(s.manager->CuttingStates()[1], "UperDesginAnimationWhite");
    EXPECT_EQ(s.manager->CuttingStates()[2], "UperDesginAnimationBlue");
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound.device->CheerStarts(2, 16), 0);
    // With the frame above this makes 30 of the slide's 60 frames: 12 - 7 * 0.5 = 8.5. The next
    // two steps reach frame 59 and then frame 60, to pin the arrival to a single frame.
    s.w.Frames(29);
    EXPECT_NEAR(s.scissor->Position().x, 12 + (5 - 12) * 0.5, 1e-3) << "linear: half way at 0.5 s";
    EXPECT_FALSE(s.designs[0]->ActiveSelf()) << "no design before the scissors are in";
    s.w.Frames(29);
    EXPECT_FALSE(s.indicator->ActiveSelf()) << "one frame before the end";
    s.w.Frames(1);
    EXPECT_FLOAT_EQ(s.scissor->Position().x, 5.0f);
    EXPECT_TRUE(s.designs[0]->ActiveSelf());
    EXPECT_FALSE(s.designs[1]->ActiveSelf());
    EXPECT_EQ(s.animator->CurrentState(), "UperDesginAnimationRed");
    EXPECT_FALSE(s.animator->Enabled()) << "the clip stands at its start";
    ASSERT_TRUE(s.indicator->ActiveSelf());
    station_testing::ExpectNear(s.indicator->Position(), {5, kScissorY + 1.5f, 0}, "hint above the scissors");
    EXPECT_FALSE(s.manager->IsReady()) << "the first cut waits for the start press";
    // Holding anywhere but the start object does not cut.
    s.PressAt(kNothingAt);
    s.w.Seconds(1.0);
    EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f);
}

TEST(UperMakingManager, ThePressOnTheStartObjectCutsInTheSameFrameAndAnswersOnce) {
    Station s;
    s.PlayIntro();
    s.PressAt(kFinishAt);
    EXPECT_TRUE(s.manager->IsReady());
    EXPECT_TRUE(s.animator->Enabled()) << "the press frame counts as held";
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_TRUE(s.sound.EffectPlaying(kCuttingLoop));
    EXPECT_FALSE(s.finish->GetComponent<engine::Collider2D>()) << "the start object's collider is gone";
    s.w.Frames(5);
    EXPECT_GT(s.animator->StateTime(), 0.0f);
    EXPECT_EQ(s.LoopStarts(), 1) << "holding on does not restart the loop";

    // A second press there finds nothing to press; the cut goes on.
    s.Release();
    // Read after the release, so that any progress measured below comes from the second press
    // alone. That press meets no collider and works as a plain hold.
    const float stoppedAt = s.animator->StateTime();
    s.PressAt(kFinishAt);
    EXPECT_TRUE(s.manager->IsReady());
    s.w.Frames(3);
    EXPECT_GT(s.animator->StateTime(), stoppedAt);
}

// Before the start press, nothing that is pressed unlocks the cut.
TEST(UperMakingManager, PressesOnNothingOrOnTheWrongObjectLeaveTheCutLocked) {
    // `afterIntro` chooses when the press comes: after the full 60 frames, or at frame 10 while
    // the start object is still inactive.
    struct Case {
        const char* what;
        Vec3 at;
        bool afterIntro;
    };
    const Case cases[] = {
        {"nothing", kNothingAt, true},
        {"a collider tagged Player", kPlayerTagAt, true},
        {"an untagged collider", kUntaggedAt, true},
        {"the start object while the scissors arrive", kFinishAt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Station s;
        s.w.Frames(c.afterIntro ? kFramesPerSecond : 10);
        s.PressAt(c.at);
        // For the early press, 10 + 60 frames carry the hold past the end of the intro. This shows
        // that a pointer already down when the start object appears does not count as a press on
        // it.
        s.w.Seconds(1.0);  // held
        EXPECT_FALSE(s.manager->IsReady());
        EXPECT_FALSE(s.animator->Enabled());
        EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f) << "the clip has not moved";
        EXPECT_EQ(s.LoopStarts(), 0);
        EXPECT_TRUE(s.indicator->ActiveSelf()) << "the hint still waits";
        s.Release();
        EXPECT_TRUE(s.finish->GetComponent<engine::Collider2D>()) << "the start object can still be pressed";
    }
}

TEST(UperMakingManager, ReleasingFreezesTheCutAndStopsTheLoopAndHoldingAgainResumesIt) {
    Station s;
    s.PlayIntro();
    s.PressAt(kFinishAt);
    s.w.Frames(10);
    s.Release();
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_FALSE(s.sound.effects->IsPlaying()) << "the cutting loop stops";
    const float stoppedAt = s.animator->StateTime();
    const Vec3 cutterAt = s.cutter->LocalPosition();
    // Twice the length of the clip: had the cut gone on unheld, it would have finished and the
    // design index or state time would have moved.
    s.w.Seconds(1.0);
    EXPECT_FLOAT_EQ(s.animator->StateTime(), stoppedAt) << "frozen where it stood";
    EXPECT_EQ(s.manager->DesignIndex(), 0);

    // Holding again anywhere (no start press) runs the clip on from there, with the loop anew.
    s.PressAt(kNothingAt);
    EXPECT_TRUE(s.animator->Enabled());
    EXPECT_TRUE(s.sound.EffectPlaying(kCuttingLoop));
    EXPECT_EQ(s.LoopStarts(), 2);
    s.w.Frames(1);
    EXPECT_GT(s.animator->StateTime(), stoppedAt);
    // The limit is three frames of clip time. A restarted clip would stand near 0, below
    // `stoppedAt`, and fail the check above instead.
    EXPECT_LT(s.animator->StateTime(), stoppedAt + 0.05f) << "resumed, not restarted";
    // The cutter travels left, so a smaller X means that the cut has gone further.
    EXPECT_LT(s.cutter->LocalPosition().x, cutterAt.x);
}

TEST(UperMakingManager, WhilePausedHoldingNeitherAdvancesTheCutNorStartsTheLoopAndTheFlashWaits) {
    Station s;
    s.PlayIntro();
    // The pointer is still down and the time scale still 0 after this call. That is why setting
    // the scale back to 1 is enough to start the loop, with no new press.
    station_testing::HoldAndDragPaused(s.w, kFinishAt, 30);  // the settings panel is open
    EXPECT_TRUE(s.manager->IsReady());
    EXPECT_TRUE(s.animator->Enabled()) << "held: the player is enabled, but time stands";
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_FLOAT_EQ(s.animator->StateTime(), 0.0f);
    EXPECT_EQ(s.LoopStarts(), 0) << "no loop while paused";
    s.w->SetTimeScale(1);
    s.w.Frames(1);
    EXPECT_EQ(s.LoopStarts(), 1) << "the loop starts once the game runs on";

    // Paused in the middle of the flash, its alpha holds.
    ASSERT_TRUE(s.StepUntil([&] { return s.Alpha() > 0.5f; }, 6.0));
    s.w->SetTimeScale(0);
    const float alpha = s.Alpha();
    // The flash moves one step per wait, and a wait does not run out at time scale 0, however many
    // frames pass.
    s.w.Frames(60);
    EXPECT_FLOAT_EQ(s.Alpha(), alpha);
}

TEST(UperMakingManager, TheEndOfACutStopsTheLoopEvenWhileHeldAndPraises) {
    Station s;
    s.PlayIntro();
    s.PressAt(kFinishAt);
    ASSERT_TRUE(s.StepUntil([&] { return !s.manager->IsReady(); }, 2.0)) << "the clip's event ends the cut";
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_FALSE(s.animator->Enabled());
    EXPECT_FALSE(s.sound.effects->IsPlaying()) << "the cutting loop stops though the pointer is held";
    EXPECT_EQ(s.Praises(), 1);
    // The pointer stays down here on purpose: the hold must not be taken as the start of another
    // cut while the station is clearing up.
    s.w.Frames(10);
    EXPECT_EQ(s.LoopStarts(), 1) << "held after the cut, nothing restarts the loop";
    s.Release();
    EXPECT_FALSE(s.animator->Enabled());
}

TEST(UperMakingManager, AfterACutTheScissorsDropAndLeaveThenTheCutAwayPartsGoThenTheFlash) {
    // Called between frames, to time the chain from here.
    Station t;
    t.PlayIntro();
    // Calling the clip's event handler directly skips the press and the cut, so the chain starts
    // exactly here and not somewhere inside a frame.
    t.manager->AnimationComplete();
    struct Checkpoint {
        double after;
        Vec3 scissor;
        float offcutX;
        bool linesShown;
    };
    // Three legs of 1 s each, one after the other: down from 0.4 to -2.7, right from 5 to 12, then
    // the offcut from 0 to 12. The halfway rows show that each leg is linear, for example (5 + 12)
    // / 2 = 8.5.
    const Checkpoint table[] = {
        {0.5, {5, (kScissorY - 2.7f) / 2, 0}, 0, true},  // linear: half way down
        {1.0, {5, -2.7f, 0}, 0, true},
        {1.5, {8.5f, -2.7f, 0}, 0, true},
        {2.0, {12, -2.7f, 0}, 0, false},                 // children 2 and 1 go as the offcut sets off
        {2.5, {12, -2.7f, 0}, 6, false},
        {3.0, {12, -2.7f, 0}, 12, false},                // and the flash starts as it gets there
    };
    // Made right after the chain has started. The table's times are all counted from this point,
    // not from the row before, so the rows must stay in ascending order.
    station_testing::Stopwatch clock(t.w);
    for (const Checkpoint& c : table) {
        clock.StepTo(c.after);
        SCOPED_TRACE("after " + std::to_string(c.after) + " s");
        station_testing::ExpectNear(t.scissor->Position(), c.scissor, "scissors");
        EXPECT_NEAR(t.Child(0, 3)->Position().x, c.offcutX, 1e-3) << "offcut";
        EXPECT_EQ(t.Child(0, 1)->ActiveSelf(), c.linesShown);
        EXPECT_EQ(t.Child(0, 2)->ActiveSelf(), c.linesShown);
        EXPECT_TRUE(t.Child(0, 0)->ActiveSelf()) << "the cut piece stays";
        // Compares two truth values, so it fails both when the flash comes early and when it has
        // not begun at 3.0 s.
        EXPECT_EQ(t.Alpha() > 0, c.after >= 3.0) << "the flash waits for the offcut to be out";
    }
}

// What one flash did, frame by frame.
struct FlashTrace {
    // Frames in which alpha rose or fell. Frames without a change count in neither, so waits
    // longer than a frame do not alter the totals.
    int upSteps = 0, downSteps = 0;
    float peak = 0, last = 0;
    // Stays false if the second design does not appear during the trace, so a missing switch fails
    // the test just as one at the wrong moment does.
    bool switchedWhileWhite = false;
};

// Steps the world until alpha has reached 1 and come back to 0 or below. Steps made before the
// call are not counted, so the caller has to add them.
FlashTrace RunFlash(Station& s, float frameSeconds) {
    FlashTrace trace;
    float before = s.Alpha();
    bool white = false;
    // `white` keeps the loop from ending at once when alpha is still 0 at the start. The limit of
    // 2000 frames ends the run if the flash never completes.
    for (int i = 0; i < 2000 && !(white && s.Alpha() <= 0); ++i) {
        // Taken before the step, so that the switch is noticed only in the frame in which it
        // happens and is judged by the alpha of that same frame.
        const bool secondShown = s.designs.size() > 1 && s.designs[1]->ActiveSelf();
        s.w->Step(frameSeconds);
        const float now = s.Alpha();
        if (now > before) ++trace.upSteps;
        if (now < before) ++trace.downSteps;
        if (now >= 1) white = true;
        trace.peak = std::max(trace.peak, now);
        if (!secondShown && s.designs.size() > 1 && s.designs[1]->ActiveSelf()) trace.switchedWhileWhite = now >= 1;
        before = now;
    }
    trace.last = s.Alpha();
    return trace;
}

TEST(UperMakingManager, TheFlashStepsAlphaByAFixedAmountPerWaitWhateverTheFrameTime) {
    // The second frame time is six times the first. An alpha scaled by frame time would need far
    // fewer steps there, while a fixed amount per wait gives the same counts for both.
    for (const float frameSeconds : {1.0f / 60, 1.0f / 10}) {
        SCOPED_TRACE("frame time " + std::to_string(frameSeconds));
        Station s;
        s.PlayIntro();
        s.manager->AnimationComplete();
        // Stops on the very first step up. RunFlash then sees the other 50, which is why 1 is
        // added to its count below.
        ASSERT_TRUE(s.StepUntil([&] { return s.Alpha() > 0; }, 4.0));
        const float first = s.Alpha();
        EXPECT_NEAR(first, 0.02f, 1e-6) << "the first step";
        const FlashTrace trace = RunFlash(s, frameSeconds);
        // Counted in floats from 0: 51 steps up end just above 1, 52 down just below 0.
        EXPECT_EQ(trace.upSteps + 1, 51);
        // One more than on the way up, because the fade starts from about 1.02 and not 1: after 51
        // steps down alpha is still just above 0, and the 52nd takes it below.
        EXPECT_EQ(trace.downSteps, 52);
        EXPECT_GT(trace.peak, 1.0f);
        EXPECT_LT(trace.peak, 1.03f);
        EXPECT_LT(trace.last, 0.0f);
        EXPECT_GT(trace.last, -0.02f);
        EXPECT_TRUE(trace.switchedWhileWhite) << "the next design is put in place while the screen is white";
        EXPECT_EQ(s.flash->color.r, 1.0f);
        EXPECT_EQ(s.flash->color.g, 1.0f);
        EXPECT_EQ(s.flash->color.b, 1.0f);
    }
}

// Holding the pointer down from the start press to the end: every design is cut in turn, a flash
// follows each, and after the last the next button rises to -2.8.
class UperMakingRun : public ::testing::TestWithParam<int> {};

TEST_P(UperMakingRun, EveryDesignIsCutInTurnAndTheNextButtonRisesAfterTheLast) {
    const int count = GetParam();
    Station s(count);
    s.PlayIntro();
    for (int design = 0; design < count; ++design) {
        SCOPED_TRACE("design " + std::to_string(design));
        // Only the first design needs a press on the start object. For the others the press lands
        // on empty ground, which shows that holding is enough once the cut has been unlocked.
        if (design == 0) {
            s.PressAt(kFinishAt);
        } else {
            // The later designs: the scissors come back, then holding alone cuts.
            ASSERT_TRUE(s.StepUntil([&] { return s.ScissorsBackAndReady(); }, 8.0));
            EXPECT_FLOAT_EQ(s.scissor->Position().x, 5.0f);
            station_testing::ExpectNear(s.indicator->Position(), {5, -2.7f + 1.5f, 0}, "hint above the scissors, which came back low");
            EXPECT_FALSE(s.designs[static_cast<size_t>(design - 1)]->ActiveSelf());
            s.PressAt(kNothingAt);
        }
        EXPECT_EQ(s.manager->DesignIndex(), design);
        EXPECT_TRUE(s.designs[static_cast<size_t>(design)]->ActiveSelf());
        EXPECT_EQ(s.animator->CurrentState(), kStates[design]);
        EXPECT_TRUE(s.animator->Enabled());
        ASSERT_TRUE(s.StepUntil([&] { return !s.manager->IsReady(); }, 2.0));
        // Praises add up over the run, one for each finished cut, so after design 1 the count is
        // 2.
        EXPECT_EQ(s.Praises(), design + 1);
        s.Release();
    }
    ASSERT_TRUE(s.StepUntil([&] { return s.nextbtn->Position().y > kNextParkedY; }, 8.0));
    // The index ends one past the last design, which is how the end of the run shows.
    EXPECT_EQ(s.manager->DesignIndex(), count);
    EXPECT_LE(s.Alpha(), 0.0f) << "the last flash has faded out";
    // StepUntil has already taken the first frame of the rise, so these 30 make 31 of 60: -7 + 4.2
    // * 31 / 60 = -4.83.
    s.w.Frames(kFramesPerSecond / 2);  // the first frame of the rise, then half a second more
    EXPECT_NEAR(s.nextbtn->Position().y, kNextParkedY + (-2.8f - kNextParkedY) * 31 / 60, 1e-3) << "linear over 1 s";
    s.w.Seconds(1.0);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.8f);
    EXPECT_FLOAT_EQ(s.scissor->Position().x, 12.0f) << "the scissors stay away";
    EXPECT_TRUE(s.designs.back()->ActiveSelf()) << "the last piece stays on the bench";
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_FALSE(s.manager->IsReady());
    EXPECT_EQ(s.LoopStarts(), count);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
// The count with a plain word gives "1Designs", "2Designs" and "3Designs".
INSTANTIATE_TEST_SUITE_P(Designs, UperMakingRun, ::testing::Values(1, 2, 3), [](const auto& param) {
    return std::to_string(param.param) + "Designs";
});

TEST(UperMakingManager, ACutEndPastTheLastDesignSwitchesNothing) {
    Station s(1);
    s.PlayIntro();
    s.manager->AnimationComplete();
    ASSERT_TRUE(s.StepUntil([&] { return s.nextbtn->Position().y > kNextParkedY; }, 8.0));
    ASSERT_EQ(s.manager->DesignIndex(), 1);
    // A stray clip event: another clearing and flash, but no design and no cutting state.
    s.manager->AnimationComplete();
    // The index still goes up with every flash, from 1 to 2 here, so the station has to check it
    // against the number of designs before it shows one or picks a state.
    ASSERT_TRUE(s.StepUntil([&] { return s.manager->DesignIndex() == 2; }, 8.0));
    s.w.Seconds(3.0);
    EXPECT_EQ(s.animator->CurrentState(), "Empty");
    EXPECT_TRUE(s.designs[0]->ActiveSelf());
    EXPECT_FALSE(s.manager->IsReady());
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.8f);
}

// Scene data the station cannot run on is refused at load, naming the field, and nothing is built.
TEST(UperMakingManager, ASceneWithTooManyOrTooFewDesignsOrChildrenIsRefused) {
    // `children` applies to every design of the case, and `message` is only a part of the expected
    // error text. The file and object names are looked for separately.
    struct Case {
        const char* what;
        int designs;
        int children;
        const char* message;
    };
    const Case cases[] = {
        {"four designs", 4, 4, "4 designs, but there are cutting clips for 3 only"},
        {"no design", 0, 4, "no design to cut"},
        {"a design of three children", 2, 3, "design 'Station/D0' has 3 children; a design needs 4"},
    };
    game::RegisterGameTypes();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "uper_making_refusals";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string designs, list;
        for (int i = 0; i < c.designs; ++i) {
            std::string children;
            for (int k = 0; k < c.children; ++k) children += std::string(k ? ", " : "") + "{\"name\": \"C" + std::to_string(k) + "\"}";
            designs += std::string(i ? ", " : "") + "{\"name\": \"D" + std::to_string(i) + "\", \"children\": [" + children + "]}";
        }
        const std::string path = (dir / "Refused.scene").string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the scene is loaded from it. Each case overwrites the file of the one
        // before.
        std::ofstream(path) << "{\"objects\": [{\"name\": \"Station\", \"components\": [{\"type\": \"UperMakingManager\", "
                               "\"Designs\": {\"childrenOf\": \"Station\"}}], \"children\": [" << designs << "]}]}\n";
        TestWorld w;
        engine::SceneFileError error;
        // The loader captures `path` and `error` by reference. That holds because the scene is
        // loaded within the same round of the loop, while both are still alive.
        w->RegisterScene("Refused", [&](engine::World& world, std::string& why) {
            if (engine::BuildSceneFromFile(world, path, error)) return true;
            why = error.ToString();
            return false;
        });
        EXPECT_FALSE(w->LoadSceneNow("Refused"));
        EXPECT_NE(error.ToString().find("Refused.scene"), std::string::npos) << error.ToString();
        EXPECT_NE(error.ToString().find("object 'Station'"), std::string::npos) << error.ToString();
        EXPECT_NE(error.ToString().find(c.message), std::string::npos) << error.ToString();
        EXPECT_FALSE(w->Find("Station")) << "nothing of a refused file is built";
    }
    // Reached even when a check above has failed, because EXPECT macros, unlike ASSERT, do not
    // leave the test.
    std::filesystem::remove_all(dir);
}

}  // namespace
