// The knitting and stitching station on a small fixture built in code: the shelf's intro, the
// design choice, the knitting taps (the press, the bob, the overlap, the sweep and the yarn), the
// two colour groups and the end of the knitting, the wait before stitching, the per-frame growth
// of the stitches, the finish, and the game paused with the settings panel open.
#include "heel/heel_mini_game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::HeelMiniGameManager;
using testing_support::TestWorld;

namespace {

constexpr int kFramesPerSecond = 60;  // the test world's fixed step
const std::string kStitchSound = "sounds/effect_04_stitch.ogg";
const Vec3 kControlAt{0, 3.3f, 0};    // the control's box reaches down over the node's line
const Vec3 kStrangerAt{5, 0, 0};      // a collider that is not the control
const Vec3 kNothingAt{-6, 3, 0};
constexpr float kNextParkedY = -7.0f;

ObjectHandle Make(engine::World& world, const std::string& name, Vec3 at = {}, bool active = true, ObjectHandle parent = {}) {
    ObjectHandle o = world.CreateObject(name, parent);
    o->SetPosition(at);
    o->SetActive(active);
    return o;
}

// A colour group as the station reads it: 0 node, 1 strand, 2 knitted piece, 3 spindle, 4 yarn.
ObjectHandle ColourGroup(engine::World& world, const std::string& name, ObjectHandle set) {
    ObjectHandle group = Make(world, name, {}, false, set);
    ObjectHandle node = Make(world, "Node", {-3.3f, -0.35f, 0}, true, group);
    node->AddComponent<engine::BoxCollider2D>()->size = {0.25f, 0.25f};
    Make(world, "Strand", {}, true, group);
    ObjectHandle piece = Make(world, "Piece", {4, 1, 0}, true, group);
    auto sprite = piece->AddComponent<engine::SpriteRenderer>();
    sprite->drawMode = engine::DrawMode::Tiled;
    sprite->size = {0.27f, 1.3f};
    Make(world, "Spindle", {}, true, group);
    Make(world, "Yarn", {-5, 0, 0}, true, group);
    return group;
}

struct Station {
    Station() : sound(*w) {
        game::RegisterGameTypes();
        for (int i = 0; i < 2; ++i) {
            ObjectHandle set = Make(*w, "Set" + std::to_string(i), {}, false);
            ColourGroup(*w, "First", set);
            ColourGroup(*w, "Second", set);
            sets.push_back(set);
        }
        knitting = Make(*w, "KnitttingScene");
        control = Make(*w, "KnitButton", kControlAt);
        control->SetTag("Player");
        auto box = control->AddComponent<engine::BoxCollider2D>();
        box->size = {1.0f, 8.0f};  // Y -0.7 to 7.3: the node's line and the control's face
        stranger = Make(*w, "Stranger", kStrangerAt);
        stranger->AddComponent<engine::BoxCollider2D>();

        stitching = Make(*w, "StichingScene", {}, false);
        for (int i = 0; i < 2; ++i) Make(*w, "Sock" + std::to_string(i), {}, false, stitching);
        // The stitches start small, one already full on Y, one nearly full.
        const Vec3 starts[] = {{0.9f, 0.51f, 1}, {0.97f, 0.97f, 1}, {0.21f, 0.21f, 1}};
        for (int i = 0; i < 3; ++i) {
            ObjectHandle s = Make(*w, "Stitch" + std::to_string(i), {}, true, stitching);
            s->SetLocalScale(starts[i]);
            stitches.push_back(s);
        }
        for (int i = 0; i < 2; ++i) socks.push_back(Make(*w, "Done" + std::to_string(i), {}, false));
        indicator = Make(*w, "Indicator", {0, 2, 0}, false);
        nextbtn = Make(*w, "Nextbtn", {3, kNextParkedY, 0});

        ObjectHandle canvas = Make(*w, "Canvas");
        canvas->AddComponent<engine::Canvas>();
        container = Make(*w, "Container", {}, true, canvas);
        shelf = container->AddComponent<engine::RectTransform>();
        shelf->anchoredPosition = {2000, 0};

        ObjectHandle managerObject = w->CreateObject("HeelMiniGameManager");
        manager = managerObject->AddComponent<HeelMiniGameManager>();
        manager->KnittingColors = sets;
        manager->Stiches = stitches;
        manager->Socks = socks;
        manager->KnitttingScene = knitting;
        manager->StichingScene = stitching;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;
        manager->Container = container;
    }

    ObjectHandle Group(int set, int colour) const { return sets[set]->GetChild(colour); }
    ObjectHandle Node(int set, int colour) const { return Group(set, colour)->GetChild(0); }
    ObjectHandle Yarn(int set, int colour) const { return Group(set, colour)->GetChild(4); }
    float PieceWidth(int set, int colour) const {
        return Group(set, colour)->GetChild(2)->GetComponent<engine::SpriteRenderer>()->size.x;
    }
    int StitchSounds() const { return sound.device->Starts(kStitchSound); }
    int Praises() const { return sound.device->CheerStarts(3, 16); }

    void Tap(Vec3 at) {
        station_testing::PressAt(*w, at);
        w.Frames(1);
        station_testing::ReleaseAt(*w, at);
        w.Frames(1);
    }
    // The current node is put under the control (the sweep takes it back on its next step).
    void Hit() {
        ObjectHandle node = manager->CurrentColors()->GetChild(0);
        node->SetPosition({kControlAt.x, -0.35f, 0});
        Tap(kControlAt);
    }
    void Hold() { station_testing::PressAt(*w, {0, 0, 0}); }
    void Release() { station_testing::ReleaseAt(*w, {0, 0, 0}); }
    // Chooses design `i` once the intro is over.
    void Choose(int i) {
        w.Frames(2 * kFramesPerSecond);
        manager->SelectSocks(i);
    }
    // Knits both colours of the chosen design with 34 hits, then waits out the 1 s before stitching.
    void KnitAll() {
        for (int i = 0; i < 34; ++i) Hit();
        w.Frames(kFramesPerSecond);
    }

    TestWorld w;
    station_testing::SoundRig sound;
    std::vector<ObjectHandle> sets, stitches, socks;
    ObjectHandle knitting, control, stranger, stitching, indicator, nextbtn, container;
    Ref<engine::RectTransform> shelf;
    Ref<HeelMiniGameManager> manager;
};

TEST(HeelMiniGameManager, TheIntroGreetsAndSwingsTheShelfToTheLeftEndAndBackToRest) {
    Station s;
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound.device->CheerStarts(2, 16), 0);
    EXPECT_NEAR(s.w->MainCamera().Aspect(), 1.7708334f, 1e-6);
    s.w.Frames(29);
    EXPECT_NEAR(s.shelf->anchoredPosition.x, 2000 + (-721.3f - 2000) * 0.5f, 0.05f) << "linear: half way at 0.5 s";
    s.w.Frames(30);
    EXPECT_NEAR(s.shelf->anchoredPosition.x, -721.3f, 1e-3);
    s.w.Frames(30);
    EXPECT_NEAR(s.shelf->anchoredPosition.x, 0, 0.05f) << "linear back: half way at 1.5 s";
    s.w.Frames(30);
    EXPECT_NEAR(s.shelf->anchoredPosition.x, 721.3f, 1e-3);
    s.w.Frames(30);
    EXPECT_NEAR(s.shelf->anchoredPosition.x, 721.3f, 1e-3) << "nothing follows the second swing";
    EXPECT_FALSE(s.indicator->ActiveSelf()) << "the hint waits for the choice";
}

TEST(HeelMiniGameManager, ChoosingADesignShowsItsFirstColourAndTheHint) {
    Station s;
    s.Choose(1);
    EXPECT_EQ(s.manager->Design(), 1);
    EXPECT_TRUE(s.sets[1]->ActiveSelf());
    EXPECT_FALSE(s.sets[0]->ActiveSelf());
    EXPECT_EQ(s.manager->CurrentColors(), s.Group(1, 0));
    EXPECT_TRUE(s.Group(1, 0)->ActiveInHierarchy());
    EXPECT_FALSE(s.Group(1, 1)->ActiveSelf());
    EXPECT_TRUE(s.indicator->ActiveSelf());
    EXPECT_TRUE(s.manager->KnittingActive());
    EXPECT_FALSE(s.manager->Rolling()) << "the sweep waits for the first tap";
    s.w.Frames(30);
    EXPECT_FLOAT_EQ(s.Node(1, 0)->Position().x, -3.3f);
}

// Presses that are not a tap on the control while knitting: no sound, no bob, no count, no sweep.
TEST(HeelMiniGameManager, PressesBeforeTheChoiceOnNothingOrOnAnotherObjectDoNothing) {
    struct Case {
        const char* what;
        bool chosen;
        Vec3 at;
    };
    const Case cases[] = {
        {"the control before a design is chosen", false, kControlAt},
        {"nothing", true, kNothingAt},
        {"an object not tagged Player", true, kStrangerAt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Station s;
        if (c.chosen) s.Choose(0);
        else s.w.Frames(2 * kFramesPerSecond);
        // Even with the node right under the control.
        s.Node(0, 0)->SetPosition({kControlAt.x, -0.35f, 0});
        s.Tap(c.at);
        s.w.Frames(10);
        EXPECT_EQ(s.StitchSounds(), 0);
        EXPECT_FLOAT_EQ(s.control->Position().y, kControlAt.y) << "no bob";
        EXPECT_EQ(s.manager->Count(), 0);
        EXPECT_FALSE(s.manager->Rolling());
        EXPECT_FLOAT_EQ(s.PieceWidth(0, 0), 0.27f);
        EXPECT_FLOAT_EQ(s.Node(0, 0)->Position().x, kControlAt.x) << "the node stands";
        EXPECT_EQ(s.indicator->ActiveSelf(), c.chosen) << "the hint is not taken away";
    }
}

TEST(HeelMiniGameManager, TheFirstTapStartsTheSweepAndTheYarnAndBobsTheControlButAMissCountsNothing) {
    Station s;
    s.Choose(0);
    s.Yarn(0, 0)->SetLocalRotation({0, 0, 30});
    s.Tap(kControlAt);  // the node stands at X -3.3: a miss
    EXPECT_TRUE(s.manager->Rolling());
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_EQ(s.StitchSounds(), 1);
    EXPECT_EQ(s.manager->Count(), 0);
    EXPECT_FLOAT_EQ(s.PieceWidth(0, 0), 0.27f);

    // The bob: up to 3.6 in 0.1 s, back to 3.3 in 0.1 s, linear (two frames have run).
    EXPECT_NEAR(s.control->Position().y, 3.3f + 0.3f * 2 / 6, 1e-4);
    s.w.Frames(4);
    EXPECT_NEAR(s.control->Position().y, 3.6f, 1e-4);
    s.w.Frames(6);
    EXPECT_NEAR(s.control->Position().y, 3.3f, 1e-4);

    // The sweep: from X -3.3 to 1.22 in each second, linear, again and again. The yarn turns
    // clockwise once every 2 s, each turn from the first turn's start angle.
    const float speed = (1.22f + 3.3f);
    const Vec3 node = s.Node(0, 0)->Position();
    EXPECT_NEAR(node.x, -3.3f + speed * 12 / 60, 1e-3);
    EXPECT_NEAR(node.y, -0.35f, 1e-5);
    EXPECT_NEAR(s.Yarn(0, 0)->LocalRotation().z, 30 - 360.0f * 12 / 120, 1e-2);
    s.w.Frames(48);  // 1 s in: the sweep ends and the next begins
    EXPECT_NEAR(s.Node(0, 0)->Position().x, -3.3f, 1e-3);
    s.w.Frames(30);
    EXPECT_NEAR(s.Node(0, 0)->Position().x, -3.3f + speed * 0.5f, 1e-3);
    s.w.Frames(60);  // 2.5 s in: a quarter into the yarn's second turn, which started again from 30
    EXPECT_NEAR(s.Yarn(0, 0)->LocalRotation().z, 30 - 90.0f, 1e-2);
    EXPECT_NEAR(s.Node(0, 0)->Position().x, -3.3f + speed * 0.5f, 1e-3);

    // A second valid tap neither starts a second sweep nor a second turn.
    s.Tap(kControlAt);
    s.w.Frames(28);  // 3 s in
    EXPECT_NEAR(s.Node(0, 0)->Position().x, -3.3f, 1e-3);
    EXPECT_EQ(s.StitchSounds(), 2);
}

TEST(HeelMiniGameManager, AFirstTapOverTheNodeScoresAndAHitKnitsOneColumn) {
    Station s;
    s.Choose(0);
    s.Hit();
    EXPECT_EQ(s.manager->Count(), 1);
    EXPECT_NEAR(s.PieceWidth(0, 0), 0.54f, 1e-5);
    EXPECT_FLOAT_EQ(s.Group(0, 0)->GetChild(2)->GetComponent<engine::SpriteRenderer>()->size.y, 1.3f) << "height unchanged";
    // The node went back to the sweep's start and the sweep began from there.
    EXPECT_NEAR(s.Node(0, 0)->Position().x, -3.3f + 4.52f * 2 / 60, 1e-3);
    // A tap through the sweep's running tween: the hit fixes Y and Z; X goes on with the sweep.
    s.w.Frames(20);
    s.Node(0, 0)->SetPosition({kControlAt.x, 0.2f, 0});
    const float sweptX = -3.3f + 4.52f * 24 / 60;
    s.Tap(kControlAt);
    EXPECT_EQ(s.manager->Count(), 2);
    EXPECT_NEAR(s.Node(0, 0)->Position().x, sweptX, 1e-3);
    EXPECT_NEAR(s.Node(0, 0)->Position().y, -0.35f, 1e-5);
}

TEST(HeelMiniGameManager, BoxesThatOnlyTouchCountAsAHit) {
    Station s;
    s.Choose(0);
    // The control's box ends at X 0.5, the node's is 0.25 wide: centred at 0.625 they touch.
    s.Node(0, 0)->SetPosition({0.625f, -0.35f, 0});
    s.Tap(kControlAt);
    EXPECT_EQ(s.manager->Count(), 1);
    // The sweep is running now: stop it so that the node stays where it is put.
    engine::Tweens::StopAll(*s.w);
    s.Node(0, 0)->SetPosition({0.63f, -0.35f, 0});
    s.Tap(kControlAt);
    EXPECT_EQ(s.manager->Count(), 1) << "a hair apart is a miss";
}

// 17 hits finish a colour; the first colour hands over to the second, the second ends the knitting.
TEST(HeelMiniGameManager, SeventeenHitsPerColourAndTwoColoursEndTheKnitting) {
    Station s;
    s.Choose(1);
    for (int i = 0; i < 16; ++i) s.Hit();
    EXPECT_EQ(s.manager->Count(), 16);
    EXPECT_EQ(s.manager->CurrentColors(), s.Group(1, 0)) << "sixteen hits leave the first colour current";
    s.Hit();
    EXPECT_EQ(s.manager->Count(), 0);
    EXPECT_EQ(s.manager->CurrentColors(), s.Group(1, 1));
    EXPECT_FALSE(s.Group(1, 0)->ActiveSelf());
    EXPECT_TRUE(s.Group(1, 1)->ActiveSelf());
    EXPECT_NEAR(s.PieceWidth(1, 0), 0.27f * 18, 1e-4);
    // The second group's node and yarn start at once; the first's go on, hidden.
    const float node2 = s.Node(1, 1)->Position().x;
    const float node1 = s.Node(1, 0)->Position().x;
    s.w.Frames(3);
    EXPECT_GT(s.Node(1, 1)->Position().x, node2);
    EXPECT_LT(s.Yarn(1, 1)->LocalRotation().z, 0.0f);
    EXPECT_NE(s.Node(1, 0)->Position().x, node1);
    EXPECT_EQ(s.Praises(), 0);

    for (int i = 0; i < 16; ++i) s.Hit();
    EXPECT_TRUE(s.manager->KnittingActive());
    EXPECT_TRUE(s.knitting->ActiveSelf());
    s.Hit();
    EXPECT_FALSE(s.manager->KnittingActive());
    EXPECT_EQ(s.manager->Count(), 0);
    EXPECT_NEAR(s.PieceWidth(1, 1), 0.27f * 18, 1e-4);
    EXPECT_FALSE(s.Group(1, 1)->ActiveSelf());
    EXPECT_FALSE(s.knitting->ActiveSelf());
    EXPECT_TRUE(s.stitching->ActiveSelf());
    EXPECT_TRUE(s.stitching->GetChild(1)->ActiveSelf()) << "the chosen design's child";
    EXPECT_FALSE(s.stitching->GetChild(0)->ActiveSelf());
    EXPECT_EQ(s.Praises(), 1);
    ASSERT_TRUE(s.indicator->ActiveSelf());
    EXPECT_NEAR(s.indicator->Position().x, 1.36f, 1e-5);
    EXPECT_NEAR(s.indicator->Position().y, 1.42f, 1e-5);
    EXPECT_EQ(s.w->GetSystem<engine::TweenSystem>().ActiveCount(), 0u) << "every tween stopped where it stood";
    const float yarn = s.Yarn(1, 1)->LocalRotation().z;
    const float controlY = s.control->Position().y;
    s.w.Frames(10);
    EXPECT_FLOAT_EQ(s.control->Position().y, controlY) << "the bob stops where it stands";

    // Taps after the end: nothing. Holding does nothing for 1 s either.
    const int sounds = s.StitchSounds();
    s.knitting->SetActive(true);  // even with the control reachable again
    s.Hit();
    s.knitting->SetActive(false);
    EXPECT_EQ(s.StitchSounds(), sounds);
    EXPECT_EQ(s.manager->Count(), 0);
    s.w.Frames(10);
    EXPECT_FLOAT_EQ(s.Node(1, 1)->Position().x, kControlAt.x) << "no hit put the node back, no sweep moves it";
    EXPECT_FLOAT_EQ(s.Yarn(1, 1)->LocalRotation().z, yarn);
}

TEST(HeelMiniGameManager, HoldingDoesNothingForOneSecondAfterTheKnittingThenGrowsAStitchPerHeldFrame) {
    Station s;
    s.Choose(0);
    for (int i = 0; i < 34; ++i) s.Hit();
    s.Hold();
    s.w.Frames(kFramesPerSecond - 2);  // the last tap took 2 frames of the second
    EXPECT_FALSE(s.manager->StitchingActive());
    EXPECT_FLOAT_EQ(s.stitches[0]->LocalScale().x, 0.9f);
    EXPECT_TRUE(s.indicator->ActiveSelf());
    s.w.Frames(1);  // stiching runs in this frame's delayed calls, after the tick
    EXPECT_TRUE(s.manager->StitchingActive());
    s.w.Frames(1);  // the pointer is still held: this frame grows
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_NEAR(s.stitches[0]->LocalScale().x, 0.92f, 1e-5);
    EXPECT_NEAR(s.stitches[0]->LocalScale().y, 0.53f, 1e-5);
    EXPECT_FLOAT_EQ(s.stitches[0]->LocalScale().z, 1.0f);
}

// Stitch 0 starts at (0.9, 0.51): past 1 on X after 5 frames, on both after 25. Stitch 1 at 0.97:
// 2 frames. Stitch 2 at 0.21: 40 frames.
TEST(HeelMiniGameManager, StitchesGrowInOrderToExactlyFullAndReleasingKeepsThePartialScale) {
    Station s;
    s.Choose(0);
    s.KnitAll();
    ASSERT_TRUE(s.manager->StitchingActive());

    s.Hold();
    s.w.Frames(10);
    s.Release();
    s.w.Frames(1);
    EXPECT_NEAR(s.stitches[0]->LocalScale().x, 1.1f, 1e-4) << "X passes 1 while Y is short: it grows on";
    EXPECT_NEAR(s.stitches[0]->LocalScale().y, 0.71f, 1e-4);
    s.w.Frames(30);
    EXPECT_NEAR(s.stitches[0]->LocalScale().y, 0.71f, 1e-4) << "released: it stays as it is";

    s.Hold();
    s.w.Frames(15);  // Y reaches 1 in the 15th held frame
    EXPECT_EQ(s.manager->Count(), 1);
    EXPECT_EQ(s.stitches[0]->LocalScale(), (Vec3{1, 1, 1})) << "set to exactly full";
    EXPECT_FLOAT_EQ(s.stitches[1]->LocalScale().x, 0.97f) << "the next grows from the following frame";
    s.w.Frames(2);
    EXPECT_EQ(s.manager->Count(), 2);
    EXPECT_EQ(s.stitches[1]->LocalScale(), (Vec3{1, 1, 1}));
    s.w.Frames(39);
    EXPECT_EQ(s.manager->Count(), 2);
    EXPECT_TRUE(s.stitching->ActiveSelf());
    EXPECT_EQ(s.Praises(), 1);

    // The last stitch full: the stage and every stitch go, the design's sock shows, the next button rises.
    s.w.Frames(1);
    EXPECT_FALSE(s.manager->StitchingActive());
    EXPECT_FALSE(s.stitching->ActiveSelf());
    for (const ObjectHandle& stitch : s.stitches) EXPECT_FALSE(stitch->ActiveSelf());
    EXPECT_TRUE(s.socks[0]->ActiveSelf());
    EXPECT_FALSE(s.socks[1]->ActiveSelf());
    EXPECT_EQ(s.Praises(), 2);
    s.w.Frames(29);  // the rise took its first step in the frame of the last stitch
    EXPECT_NEAR(s.nextbtn->Position().y, kNextParkedY + (-2.8f - kNextParkedY) * 0.5f, 1e-3) << "linear";
    s.w.Frames(30);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.8f);

    // Holding on changes nothing more.
    s.w.Frames(30);
    EXPECT_EQ(s.manager->Count(), 3);
    EXPECT_EQ(s.Praises(), 2);
    EXPECT_EQ(s.stitches[2]->LocalScale(), (Vec3{1, 1, 1}));
}

// With the settings panel open the game time scale is 0: the station takes no tap and grows no stitch.
TEST(HeelMiniGameManager, WhilePausedTapsAndHoldsDoNothingAndEverythingGoesOnAfter) {
    Station s;
    s.Choose(0);
    s.w->SetTimeScale(0);
    s.Hit();
    EXPECT_EQ(s.manager->Count(), 0);
    EXPECT_EQ(s.StitchSounds(), 0);
    EXPECT_FALSE(s.manager->Rolling());
    s.w->SetTimeScale(1);
    s.KnitAll();
    ASSERT_TRUE(s.manager->StitchingActive());

    s.w->SetTimeScale(0);
    s.Hold();
    s.w.Frames(30);
    EXPECT_FLOAT_EQ(s.stitches[0]->LocalScale().x, 0.9f);
    EXPECT_TRUE(s.indicator->ActiveSelf());
    s.w->SetTimeScale(1);
    s.w.Frames(1);
    EXPECT_NEAR(s.stitches[0]->LocalScale().x, 0.92f, 1e-5) << "still held: it grows once the game goes on";
}

// Before the first tap on the control a second choice shows both sets and decides what is
// knitted. The first valid tap fixes the design: the buttons bound to SelectSocks stop taking
// presses (others keep theirs), and a choice made anyway is refused with a warning, the sweep
// and the count going on with the set being knitted.
TEST(HeelMiniGameManager, ASecondChoiceBeforeTheFirstTapShowsBothSetsAndTheFirstTapFixesTheDesign) {
    Station s;
    std::vector<Ref<engine::Button>> cards;
    for (int i = 0; i < 2; ++i) {
        auto card = Make(*s.w, "Card" + std::to_string(i))->AddComponent<engine::Button>();
        card->onClick.push_back({s.manager->ObjectRef(), "SelectSocks", {engine::OperationKind::Integer, i, {}}});
        cards.push_back(card);
    }
    auto other = Make(*s.w, "Other")->AddComponent<engine::Button>();
    other->onClick.push_back({s.manager->ObjectRef(), "Nextlevel", {}});

    s.Choose(0);
    s.manager->SelectSocks(1);
    EXPECT_TRUE(s.sets[0]->ActiveSelf());
    EXPECT_TRUE(s.sets[1]->ActiveSelf());
    EXPECT_EQ(s.manager->Design(), 1);
    EXPECT_EQ(s.manager->CurrentColors(), s.Group(1, 0));
    EXPECT_TRUE(cards[0]->interactable && cards[1]->interactable) << "no tap yet: the choice stays open";

    s.Hit();
    EXPECT_NEAR(s.PieceWidth(1, 0), 0.54f, 1e-5);
    EXPECT_NEAR(s.PieceWidth(0, 0), 0.27f, 1e-5) << "the first design is not knitted";
    EXPECT_FALSE(cards[0]->interactable);
    EXPECT_FALSE(cards[1]->interactable);
    EXPECT_TRUE(other->interactable);

    engine::LogCapture log;
    s.manager->SelectSocks(0);
    EXPECT_EQ(log.Count("KNIT: 'HeelMiniGameManager': SelectSocks(0) refused, design 1 is being knitted"), 1);
    EXPECT_EQ(s.manager->Design(), 1);
    EXPECT_EQ(s.manager->CurrentColors(), s.Group(1, 0));
    const float x = s.Node(1, 0)->Position().x;
    s.w.Frames(3);
    EXPECT_GT(s.Node(1, 0)->Position().x, x) << "the knitted set's node sweeps on";
    s.Hit();
    EXPECT_EQ(s.manager->Count(), 2);
}

TEST(HeelMiniGameManager, AChoiceWithNoKnittingSetChangesNothingAndSaysSo) {
    for (int i : {-1, 2, 1000}) {
        SCOPED_TRACE(i);
        Station s;
        s.Choose(1);
        engine::LogCapture log;
        s.manager->SelectSocks(i);
        EXPECT_EQ(log.Count("SCENE: 'HeelMiniGameManager': SelectSocks(" + std::to_string(i) + ") names no knitting set (there are 2)"), 1);
        EXPECT_EQ(s.manager->Design(), 1);
        EXPECT_EQ(s.manager->CurrentColors(), s.Group(1, 0));
        EXPECT_TRUE(s.manager->KnittingActive());
    }
    Station s;
    s.w.Frames(2 * kFramesPerSecond);
    s.manager->SelectSocks(5);
    EXPECT_FALSE(s.manager->KnittingActive());
    EXPECT_FALSE(s.indicator->ActiveSelf());
}

}  // namespace
