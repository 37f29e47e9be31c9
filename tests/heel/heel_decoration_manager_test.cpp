// The heel decoration station on a small fixture built in code: a gun whose tip sits one unit
// left of its origin, glue spots on a row at Y 0, two parts parked above with their outlines
// (real placement targets) below, the finished shoe with a heel as child 0, and three objects in
// each option list. The main path with the pointer, the glue rules, calls of NextItem past the
// end, the option rows, presses on nothing and on the wrong object, letting go and taking up
// again, the settings panel's pause, and the completion sequence of this station.
#include "heel/heel_decoration_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/go_to_next_scene_script.h"
#include "flow/loading_scene.h"
#include "game_registry.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "services/drag.h"
#include "services/placement.h"
#include "sneaker/attach_sole.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::Drag;
using game::HeelDecorationManager;

namespace {

const std::string kClick = "sounds/effect_00_click.ogg";
const std::string kSuccess = "sounds/effect_02_success.ogg";
const engine::Color kFaint{1, 1, 1, 0.4f};
const engine::Color kGhost{0.4f, 0.3f, 0.3f, 0.4f};
const engine::Color kWhite{1, 1, 1, 1};
constexpr float kNextParkedY = -7.0f;
constexpr float kPartParkedY = 3.0f;
constexpr float kContainerStartY = 500.0f;

void ExpectAt(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

ObjectHandle Box(engine::World& world, const std::string& name, Vec3 at, engine::Vec2 size, ObjectHandle parent = {}) {
    ObjectHandle o = world.CreateObject(name, parent);
    o->SetPosition(at);
    o->AddComponent<engine::BoxCollider2D>()->size = size;
    return o;
}

std::vector<ObjectHandle> Row(engine::World& world, const std::string& name, int count) {
    std::vector<ObjectHandle> row;
    for (int i = 0; i < count; ++i) {
        row.push_back(world.CreateObject(name + std::to_string(i)));
        row.back()->SetActive(false);
    }
    return row;
}

// The station. Spot i lies at X -2 + 2i on Y 0 (boxes 0.4 wide), so with the gun at X g the tip
// (at g - 1, box 0.2) is over spot i when g is within 0.3 of -1 + 2i.
struct Station {
    explicit Station(int spotCount = 2, int partCount = 2) : sound(*w) {
        game::RegisterGameTypes();
        w->RegisterScene("HeelDecoration", [this, spotCount, partCount](engine::World& world, std::string&) {
            Build(world, spotCount, partCount);
            return true;
        });
        w->RegisterScene("LoadingScene", [](engine::World& world, std::string&) {
            world.CreateObject("LoadingStandIn");
            return true;
        });
        EXPECT_TRUE(w->LoadSceneNow("HeelDecoration"));
    }
    // The pause flag outlives a world: leave it as a new run finds it.
    ~Station() { Drag::Pause = false; }

    void Build(engine::World& world, int spotCount, int partCount) {
        spots.clear();
        parts.clear();
        targets.clear();
        gun = Box(world, "Gun", {12, 0, 0}, {1.5f, 1});
        gun->SetTag("Dont");
        gun->AddComponent<Drag>();
        tip = Box(world, "Tip", {11, 0, 0}, {0.2f, 0.2f}, gun);
        for (int i = 0; i < spotCount; ++i) {
            ObjectHandle spot = Box(world, "Spot" + std::to_string(i), {-2.0f + 2.0f * static_cast<float>(i), 0, 0}, {0.4f, 0.4f});
            spot->AddComponent<engine::SpriteRenderer>()->color = kFaint;
            spots.push_back(spot);
        }
        for (int i = 0; i < partCount; ++i) {
            const std::string name = std::string("Part") + static_cast<char>('A' + i);
            ObjectHandle part = Box(world, name, {12, kPartParkedY, 0}, {0.6f, 0.6f});
            part->AddComponent<Drag>();
            parts.push_back(part);
            ObjectHandle target = Box(world, name, {-3.0f + 6.0f * static_cast<float>(i), -3, 0}, {0.2f, 0.2f});
            target->GetComponent<engine::BoxCollider2D>()->isTrigger = true;
            target->AddComponent<engine::SpriteRenderer>()->color = kGhost;
            target->AddComponent<game::AttachSole>();
            target->SetActive(false);
            targets.push_back(target);
        }
        indicator = world.CreateObject("Indicator");
        indicator->SetPosition({-2, 1, 0});
        indicator->SetActive(false);
        nextbtn = world.CreateObject("Nextbtn");
        nextbtn->SetPosition({7, kNextParkedY, 0});
        grid1 = world.CreateObject("Grid1");
        grid2 = world.CreateObject("Grid2");
        lights = world.CreateObject("Lights");
        for (const ObjectHandle& o : {grid1, grid2, lights}) o->SetActive(false);
        container = world.CreateObject("Container");
        container->SetLocalPosition({0, kContainerStartY, 0});
        oldSole = world.CreateObject("OldSole");
        readySole = world.CreateObject("ReadySole");
        readySole->AddComponent<engine::SpriteRenderer>();
        heel = world.CreateObject("Heel", readySole);
        world.CreateObject("Details", readySole);
        readySole->SetActive(false);

        ObjectHandle object = world.CreateObject("HeelDecorationManager");
        object->AddComponent<game::GoToNextSceneScript>()->sceneNumber = 1;
        manager = object->AddComponent<HeelDecorationManager>();
        manager->Gun = gun;
        manager->GunTip = tip;
        manager->Grid1 = grid1;
        manager->Grid2 = grid2;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;
        manager->Container = container;
        manager->OldSole = oldSole;
        manager->ReadySole = readySole;
        manager->Lights = lights;
        manager->DragItems = parts;
        manager->Glues = spots;
        manager->Sole = targets;
        for (auto* list : {&manager->Butns, &manager->Color, &manager->Heels, &manager->Ornaments, &manager->Buckle, &manager->Flaps, &manager->BGs}) {
            *list = Row(world, "Option", 3);
        }
    }

    // The gun at rest at X 4, gluing on.
    void GunIn() {
        w.Seconds(1.0 + 1.0 / 60);
        ASSERT_TRUE(manager->Gluing());
    }
    // Both spots glued by hand (gun taken at X 4, its tip slid over spot 0, then spot 1), the gun
    // gone and the first part in.
    void Glue() {
        GunIn();
        Press({4, 0, 0});
        MoveTo({-1, 0, 0});
        MoveTo({1, 0, 0});
        Release();
        w.Seconds(2.05);
        ASSERT_FALSE(manager->Gluing());
    }
    // Every part placed (each moved onto its outline) and the shoe shown.
    void PlaceParts() {
        for (size_t i = 0; i < parts.size(); ++i) {
            parts[i]->SetPosition(targets[i]->Position());
            w.Frames(1);
            w.Seconds(1.0);
        }
    }
    void Press(Vec3 at) { hand.Press(at); }
    void MoveTo(Vec3 at) { hand.MoveTo(at); }
    void Release() { hand.Release(); }
    int Clicks() const { return sound.device->Starts(kClick); }
    float NextY() const { return nextbtn->Position().y; }

    testing_support::TestWorld w;
    station_testing::SoundRig sound;
    station_testing::PointerHand<testing_support::TestWorld> hand{w};
    std::vector<ObjectHandle> spots, parts, targets;
    ObjectHandle gun, tip, indicator, nextbtn, grid1, grid2, lights, container, oldSole, readySole, heel;
    Ref<HeelDecorationManager> manager;
};

// One option handler, the list it shows from, and whether it is a category (it sets a flag).
struct Handler {
    const char* name;
    void (HeelDecorationManager::*call)(int);
    std::vector<ObjectHandle> HeelDecorationManager::*list;
};
const Handler kCategories[] = {
    {"Colors", &HeelDecorationManager::Colors, &HeelDecorationManager::Color},
    {"Heel", &HeelDecorationManager::Heel, &HeelDecorationManager::Heels},
    {"Oranametns", &HeelDecorationManager::Oranametns, &HeelDecorationManager::Ornaments},
    {"Buckles", &HeelDecorationManager::Buckles, &HeelDecorationManager::Buckle},
    {"Flap", &HeelDecorationManager::Flap, &HeelDecorationManager::Flaps},
    {"Background", &HeelDecorationManager::Background, &HeelDecorationManager::BGs},
};

TEST(HeelDecorationManager, GlueThenPartsThenTheShoeIsDressedAndTheNextButtonRises) {
    Station s;
    EXPECT_EQ(HeelDecorationManager::Instance, s.manager);
    EXPECT_EQ(game::Live<game::PlacementListener>(*s.w), static_cast<game::PlacementListener*>(s.manager.Get()));
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer";
    s.w.Frames(29);
    EXPECT_NEAR(s.gun->Position().x, 8, 1e-3) << "linear: half way at half time";
    EXPECT_FALSE(s.manager->Gluing());
    s.w.Frames(31);
    EXPECT_FLOAT_EQ(s.gun->Position().x, 4);
    EXPECT_TRUE(s.manager->Gluing());
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectAt(s.indicator->Position(), {-2, 1, 0}, "the hint where the scene put it");

    // The gun is taken up and its tip slid over the first spot, then the second.
    s.Press({4, 0, 0});
    s.MoveTo({-1, 0, 0});
    EXPECT_EQ(s.manager->GluedSpots(), 1);
    EXPECT_EQ(s.spots[0]->GetComponent<engine::SpriteRenderer>()->color, kWhite);
    EXPECT_FALSE(s.spots[0]->GetComponent<engine::Collider2D>()) << "the glued spot's collider is gone";
    ExpectAt(s.indicator->Position(), {1.2f, -0.6f, 0}, "the hint moves on");
    EXPECT_TRUE(s.indicator->ActiveSelf());
    s.MoveTo({1, 0, 0});
    EXPECT_EQ(s.manager->GluedSpots(), 2);
    EXPECT_TRUE(s.manager->Gluing()) << "the phase ends the frame after the second spot";
    s.MoveTo({2, 0, 0});
    EXPECT_FALSE(s.manager->Gluing());
    EXPECT_FALSE(s.gun->GetComponent<Drag>());
    EXPECT_FALSE(s.gun->GetComponent<engine::Collider2D>());
    // Still held: the gun no longer follows the finger, and letting go does not put it back.
    s.MoveTo({-4, 2, 0});
    EXPECT_GT(s.gun->Position().x, 2) << "the gun leaves along X, not after the finger";
    s.Release();
    for (int frame = 0; frame < 70 && s.gun->Position().x < 15; ++frame) {
        EXPECT_TRUE(s.indicator->ActiveSelf()) << "until the gun has left";
        EXPECT_FALSE(s.targets[0]->ActiveSelf());
        s.w.Frames(1);
    }
    EXPECT_FLOAT_EQ(s.gun->Position().x, 15);
    EXPECT_FALSE(s.indicator->ActiveSelf());
    for (const ObjectHandle& t : s.targets) EXPECT_TRUE(t->ActiveSelf()) << "the outlines show";
    EXPECT_EQ(s.manager->ItemIndex(), 0);

    // The first part slides in with the default easing: three quarters of the way at half time
    // (its slide began within the frame in which the gun's ended).
    s.w.Frames(30);
    EXPECT_NEAR(s.parts[0]->Position().x, 12 + (3 - 12) * 0.75, 0.16);
    s.w.Frames(30);
    ExpectAt(s.parts[0]->Position(), {3, kPartParkedY, 0}, "the first part is in");
    ExpectAt(s.parts[1]->Position(), {12, kPartParkedY, 0}, "the second waits");
    // Dragged onto its outline: it goes, the outline fills, the second part comes.
    s.Press({3, kPartParkedY, 0});
    s.MoveTo({-3, -3, 0});
    EXPECT_FALSE(s.parts[0]->ActiveSelf());
    EXPECT_EQ(s.targets[0]->GetComponent<engine::SpriteRenderer>()->color, kWhite);
    EXPECT_EQ(s.manager->ItemIndex(), 1);
    s.Release();
    s.w.Seconds(1.0);
    ExpectAt(s.parts[1]->Position(), {3, kPartParkedY, 0}, "the second part is in");
    EXPECT_FALSE(s.grid1->ActiveSelf());

    // The last placement shows the finished shoe and the boards, and moves the strip.
    s.Press({3, kPartParkedY, 0});
    s.MoveTo({3, -3, 0});
    s.Release();
    EXPECT_TRUE(s.grid1->ActiveSelf());
    EXPECT_TRUE(s.grid2->ActiveSelf());
    EXPECT_FALSE(s.oldSole->ActiveSelf());
    EXPECT_TRUE(s.readySole->ActiveSelf());
    s.w.Seconds(1.0 - 1.0 / 60);
    EXPECT_NEAR(s.container->LocalPosition().y, -188.75f, 0.01f);
    s.w.Frames(30);
    EXPECT_NEAR(s.container->LocalPosition().y, 0, 0.5f) << "linear, half way back up";
    s.w.Seconds(1.0);
    EXPECT_FLOAT_EQ(s.container->LocalPosition().y, 188.75f);

    // Five categories, however often, leave the button parked; the sixth's first option raises it.
    for (int round = 0; round < 2; ++round) {
        for (size_t c = 0; c + 1 < std::size(kCategories); ++c) (s.manager.Get()->*kCategories[c].call)(1);
    }
    s.w.Seconds(1.5);
    EXPECT_FLOAT_EQ(s.NextY(), kNextParkedY);
    EXPECT_FALSE(s.manager->EveryCategoryUsed());
    s.manager->Background(2);
    EXPECT_TRUE(s.manager->EveryCategoryUsed());
    s.w.Frames(30);
    EXPECT_NEAR(s.NextY(), (kNextParkedY + 1) / 2, 1e-2) << "linear";
    s.w.Frames(30);
    EXPECT_FLOAT_EQ(s.NextY(), 1);
}

TEST(HeelDecorationManager, GluesOnlyTheCurrentSpotOnePerFrameTouchingIncludedAndOnlyTwo) {
    Station s(3);
    s.GunIn();
    s.gun->SetPosition({1, 0, 0});  // the tip over spot 1 while spot 0 waits: nothing
    s.w.Frames(3);
    EXPECT_EQ(s.manager->GluedSpots(), 0);
    EXPECT_EQ(s.spots[1]->GetComponent<engine::SpriteRenderer>()->color, kFaint);
    // Spots 0 and 1 made to lie under the tip together: glued in two frames, in order.
    s.spots[1]->SetPosition({-2, 0, 0});
    s.gun->SetPosition({-1.3f, 0, 0});  // the tip's box touches spot 0's at one edge
    s.w.Frames(1);
    EXPECT_EQ(s.manager->GluedSpots(), 1) << "touching counts, one spot a frame";
    s.w.Frames(1);
    EXPECT_EQ(s.manager->GluedSpots(), 2);
    // A third spot under the tip is never glued: the phase ends after two.
    s.spots[2]->SetPosition({-2, 0, 0});
    s.w.Frames(3);
    EXPECT_FALSE(s.manager->Gluing());
    EXPECT_EQ(s.manager->GluedSpots(), 2);
    EXPECT_TRUE(s.spots[2]->GetComponent<engine::Collider2D>());
    EXPECT_EQ(s.spots[2]->GetComponent<engine::SpriteRenderer>()->color, kFaint);
}

TEST(HeelDecorationManager, PressesOnNothingOrOnAGlueSpotLayNoGlue) {
    Station s;
    s.GunIn();
    // A press on the bench, slid along the spots: the gun stays, nothing is glued.
    s.Press({0, -2, 0});
    for (float x = 4; x >= -4; x -= 0.5f) s.MoveTo({x, 0, 0});
    s.Release();
    ExpectAt(s.gun->Position(), {4, 0, 0}, "the gun stays");
    // A press on a glue spot takes nothing with it either.
    s.Press({-2, 0, 0});
    s.MoveTo({3, 0, 0});
    s.Release();
    ExpectAt(s.spots[0]->Position(), {-2, 0, 0}, "the spot stays");
    EXPECT_EQ(s.manager->GluedSpots(), 0);
    EXPECT_TRUE(s.manager->Gluing());
}

TEST(HeelDecorationManager, TheGunStaysWhereItIsPutDownAndIsTakenUpThereAgain) {
    Station s;
    s.GunIn();
    s.Press({4, 0, 0});
    s.MoveTo({-1, 0.29f, 0});  // the tip passes just above spot 0, all but touching it
    EXPECT_EQ(s.manager->GluedSpots(), 1);
    s.MoveTo({0, 2, 0});
    s.Release();
    ExpectAt(s.gun->Position(), {0, 2, 0}, "left where it was let go of");
    s.Press({0, 2, 0});
    s.MoveTo({1, 0, 0});
    EXPECT_EQ(s.manager->GluedSpots(), 2);
    s.Release();
}

TEST(HeelDecorationManager, APartLetGoOfAwayFromItsOutlineOrOnTheOtherSpringsBack) {
    Station s;
    s.Glue();
    s.w.Seconds(1.0);
    // Over the other part's outline: nothing, not even a colour; let go, it springs back.
    s.Press({3, kPartParkedY, 0});
    s.MoveTo({3, -3, 0});
    EXPECT_TRUE(s.parts[0]->ActiveSelf());
    EXPECT_EQ(s.targets[1]->GetComponent<engine::SpriteRenderer>()->color, kGhost);
    s.Release();
    ExpectAt(s.parts[0]->Position(), {3, kPartParkedY, 0}, "sprung back");
    EXPECT_EQ(s.manager->ItemIndex(), 0);
    // A press on nothing, slid onto the outline, places nothing.
    s.Press({0, 1.5f, 0});
    s.MoveTo({-3, -3, 0});
    s.Release();
    EXPECT_EQ(s.manager->ItemIndex(), 0);
    EXPECT_EQ(s.targets[0]->GetComponent<engine::SpriteRenderer>()->color, kGhost);
}

TEST(HeelDecorationManager, WithTheSettingsPanelOpenNothingFollowsTheFingerAndNothingSlides) {
    Station s;
    s.GunIn();
    s.Press({4, 0, 0});
    s.MoveTo({2, 0, 0});
    s.sound.sounds->PopUpOn();
    for (float x = 2; x >= -2; x -= 0.25f) s.MoveTo({x, 0, 0});
    ExpectAt(s.gun->Position(), {2, 0, 0}, "where the panel found it");
    EXPECT_EQ(s.manager->GluedSpots(), 0);
    s.sound.sounds->PopUpOFF();
    s.MoveTo({-1, 0, 0});
    EXPECT_EQ(s.manager->GluedSpots(), 1);
    s.MoveTo({1, 0, 0});
    s.Release();
    s.w.Frames(2);
    // The gun's way out holds still at time scale 0, and so does the part coming in after it.
    s.sound.sounds->PopUpOn();
    const float leaving = s.gun->Position().x;
    s.w.Seconds(3.0);
    EXPECT_FLOAT_EQ(s.gun->Position().x, leaving);
    EXPECT_EQ(s.manager->ItemIndex(), -1);
    s.sound.sounds->PopUpOFF();
    s.w.Seconds(2.0);
    ExpectAt(s.parts[0]->Position(), {3, kPartParkedY, 0}, "in once the game goes on");
    // A part held while the panel is open does not follow either.
    s.Press({3, kPartParkedY, 0});
    s.sound.sounds->PopUpOn();
    s.MoveTo({-3, -3, 0});
    EXPECT_TRUE(s.parts[0]->ActiveSelf());
    EXPECT_EQ(s.manager->ItemIndex(), 0);
    s.sound.sounds->PopUpOFF();
    s.Release();
}

TEST(HeelDecorationManager, NextItemPastTheEndShowsTheShoeAgain) {
    Station s;
    s.Glue();
    s.PlaceParts();
    s.w.Seconds(2.0);
    ASSERT_FLOAT_EQ(s.container->LocalPosition().y, 188.75f);
    s.grid1->SetActive(false);
    s.readySole->SetActive(false);
    for (int i = 0; i < 3; ++i) s.manager->NextItem();
    EXPECT_EQ(s.manager->ItemIndex(), 2) << "the counter stays at the number of parts";
    EXPECT_TRUE(s.grid1->ActiveSelf());
    EXPECT_TRUE(s.readySole->ActiveSelf());
    s.w.Seconds(1.0);
    EXPECT_NEAR(s.container->LocalPosition().y, -188.75f, 0.01f) << "the strip goes down and up again";
    s.w.Seconds(1.05);
    EXPECT_FLOAT_EQ(s.container->LocalPosition().y, 188.75f);
}

TEST(HeelDecorationManager, WithNoPartsTheShoeFollowsTheGunsLeaving) {
    Station none(2, 0);
    none.Glue();
    EXPECT_TRUE(none.readySole->ActiveSelf()) << "straight from the gun leaving to the shoe";
    EXPECT_FALSE(none.oldSole->ActiveSelf());
    EXPECT_TRUE(none.grid2->ActiveSelf());
}

TEST(HeelDecorationManager, EachOptionShowsOneOfItsRowAndEveryPressClicksOnce) {
    for (const Handler& h : kCategories) {
        SCOPED_TRACE(h.name);
        Station s;
        const std::vector<ObjectHandle>& row = s.manager.Get()->*h.list;
        const int clicks = s.Clicks();
        (s.manager.Get()->*h.call)(1);
        EXPECT_FALSE(row[0]->ActiveSelf());
        EXPECT_TRUE(row[1]->ActiveSelf());
        (s.manager.Get()->*h.call)(2);
        EXPECT_FALSE(row[1]->ActiveSelf()) << "the one shown before goes";
        EXPECT_TRUE(row[2]->ActiveSelf());
        (s.manager.Get()->*h.call)(2);
        EXPECT_TRUE(row[2]->ActiveSelf()) << "the same again stays";
        (s.manager.Get()->*h.call)(7);
        (s.manager.Get()->*h.call)(-1);
        for (const ObjectHandle& o : row) EXPECT_FALSE(o->ActiveSelf()) << "an index outside the row hides it all";
        s.w.Frames(1);
        EXPECT_EQ(s.Clicks() - clicks, 5);
    }
}

TEST(HeelDecorationManager, CategoryButtonsAloneNeverBringTheNextButtonAndAnIndexPastTheRowStillCounts) {
    Station s;
    for (int i = 0; i < 12; ++i) s.manager->SelectBtns(i % 4);
    s.w.Seconds(1.5);
    EXPECT_FLOAT_EQ(s.NextY(), kNextParkedY);
    EXPECT_FALSE(s.manager->Butns[3 % 3]->ActiveSelf());
    // Every category used with an index past its row, during the glue phase: it counts.
    for (const Handler& h : kCategories) (s.manager.Get()->*h.call)(99);
    EXPECT_TRUE(s.manager->EveryCategoryUsed());
    s.w.Seconds(1.05);
    EXPECT_FLOAT_EQ(s.NextY(), 1);
    // From then on a category button raises it too (a button moved away comes back).
    s.nextbtn->SetPosition({7, kNextParkedY, 0});
    s.manager->SelectBtns(0);
    s.w.Seconds(1.05);
    EXPECT_FLOAT_EQ(s.NextY(), 1);
}

TEST(HeelDecorationManager, AColourTurnsTheShoesOwnPictureOffAndAHeelHidesItsHeelForGood) {
    Station s;
    const auto picture = s.readySole->GetComponent<engine::SpriteRenderer>();
    s.manager->Heel(0);
    EXPECT_FALSE(s.heel->ActiveSelf());
    EXPECT_TRUE(picture->Enabled()) << "a heel leaves the picture";
    s.manager->Colors(0);
    EXPECT_FALSE(picture->Enabled());
    EXPECT_TRUE(s.readySole->GetChild(1)->ActiveSelf()) << "only child 0 is the heel";
    // Other choices after them bring neither back.
    s.manager->Heel(5);
    s.manager->Colors(-1);
    s.manager->Flap(0);
    EXPECT_FALSE(picture->Enabled());
    EXPECT_FALSE(s.heel->ActiveSelf());
}

TEST(HeelDecorationManager, TheCompletionHidesTheBoardsShowsTheLightsAndAdvancesAfterThreeSeconds) {
    Station s;
    s.grid1->SetActive(true);
    s.grid2->SetActive(true);
    s.w.Frames(1);
    const double press = s.w->Time().time;
    s.manager->Nextlevel();
    EXPECT_FALSE(s.grid1->ActiveSelf());
    EXPECT_FALSE(s.grid2->ActiveSelf());
    EXPECT_TRUE(s.lights->ActiveSelf());
    EXPECT_EQ(s.sound.device->CheerStarts(3, 16), 1) << "a praise cheer";
    while (s.sound.device->Starts(kSuccess) == 0 && s.w->Time().time - press < 2) s.w.Frames(1);
    EXPECT_NEAR(s.w->Time().time - press, 0.7, 1.5 / 60);
    const double success = s.w->Time().time;
    while (s.w->CurrentSceneName() != "LoadingScene" && s.w->Time().time - success < 6) s.w.Frames(1);
    // 3 s, then the advance component's 0.8 s of game time and the fade's 0.8 s.
    EXPECT_NEAR(s.w->Time().time - success, 3 + 0.8 + 0.8, 2.5 / 60);
    EXPECT_EQ(game::LoadingScene::RecordedSceneNumber(), 1);
}

TEST(HeelDecorationManager, ASecondVisitRegistersTheNewManagerAndItHearsThePlacements) {
    Station s;
    const Ref<HeelDecorationManager> first = s.manager;
    ASSERT_TRUE(s.w->LoadSceneNow("HeelDecoration"));
    EXPECT_FALSE(first);
    EXPECT_EQ(HeelDecorationManager::Instance, s.manager);
    EXPECT_EQ(game::Live<game::PlacementListener>(*s.w), static_cast<game::PlacementListener*>(s.manager.Get()));
}

}  // namespace
