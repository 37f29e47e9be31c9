// The heel decoration scene as shipped, played with the pointer: the gun's tip dragged onto each
// glue spot, each part dragged onto its outline (the scene's placement targets reach this
// station), every category button opening its own panel and every option tile showing its own
// option on the shoe, the next button coming in on screen once all six are used, and its press
// leading back to the Selection. Also what the loader refuses in the station's scene data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "heel/heel_decoration_manager.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "support/station_rig.h"
#include "support/station_scene.h"

using engine::ObjectHandle;
using engine::Vec3;
using game::HeelDecorationManager;

namespace {

// Fixture for playing the station with the pointer. SetUp opens the scene and finds its manager,
// the tests read the station's state through the manager's public lists, and DragTo drives the
// scene through the world's input rather than by calling the manager.
class HeelDecorationScene : public station_testing::StationScene {
protected:
    void SetUp() override {
        Open("HeelDecoration");
        manager = w->FindComponent<HeelDecorationManager>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use `manager`
        // without checking it again.
        ASSERT_TRUE(manager);
    }

    // One character per object, in list order: six options with only the third showing read
    // "001000". Hierarchy activity is what counts, so an active option under an inactive parent
    // reads '0'.
    static std::string Shown(const std::vector<ObjectHandle>& list) {
        std::string s;
        for (const ObjectHandle& o : list) s += o->ActiveInHierarchy() ? '1' : '0';
        return s;
    }
    // The whole of the world object's box of `half` extents about its position is in view.
    bool InView(const ObjectHandle& o, engine::Vec2 half) {
        // Projects the four corners and compares them with the view in screen units; a corner
        // exactly on the edge counts as inside. One corner outside is enough for false, so false
        // means "not wholly visible", not "wholly hidden".
        const engine::Viewport v = w->MainCamera().View();
        for (float dx : {-half.x, half.x}) {
            for (float dy : {-half.y, half.y}) {
                const engine::Vec2 p = w->MainCamera().WorldToScreen(o->Position() + Vec3{dx, dy, 0});
                if (p.x < v.x || p.x > v.x + v.width || p.y < v.y || p.y > v.y + v.height) return false;
            }
        }
        return true;
    }
    // Presses on `object`'s position and slides the pointer there to `to` in ten moves.
    void DragTo(const ObjectHandle& object, Vec3 to) {
        // Read once before the press, because the object may move with the pointer and each step
        // below is measured from the starting point.
        const Vec3 from = object->Position();
        hand.Press(from);
        // Steps run from 1/10 to 10/10 of the way, so the last move lands on `to` before the
        // release.
        for (int i = 1; i <= 10; ++i) hand.MoveTo(from + (to - from) * (static_cast<float>(i) / 10));
        hand.Release();
    }

    engine::Ref<HeelDecorationManager> manager;
    // Bound to the base class's world, which is constructed before this member.
    station_testing::PointerHand<testing_support::TestWorld> hand{w};
};

TEST_F(HeelDecorationScene, HasSixButtonsAndSixHiddenOptionsOfEachKind) {
    EXPECT_EQ(manager->Butns.size(), 6u);
    for (const auto* list : {&manager->Color, &manager->Heels, &manager->Ornaments, &manager->Buckle, &manager->Flaps, &manager->BGs}) {
        EXPECT_EQ(list->size(), 6u);
        EXPECT_EQ(Shown(*list), "000000") << "no option is shown at the start";
    }
    EXPECT_EQ(manager->Glues.size(), 2u);
    EXPECT_EQ(Shown(manager->Sole), "00") << "the outlines show once the glue is laid";
    for (const ObjectHandle& part : manager->DragItems) EXPECT_FALSE(InView(part, {0.6f, 0.6f})) << part->Name() << " waits off screen";
    EXPECT_FALSE(InView(manager->Gun, {1.4f, 0.8f}));
    EXPECT_FALSE(Active("ReadySole"));
    EXPECT_FALSE(Active("Lights"));
    EXPECT_EQ(HeelDecorationManager::Instance, manager);
}

TEST_F(HeelDecorationScene, GluedPlacedAndDressedInEveryCategoryItLeadsBackToTheSelection) {
    // Gives the gun time to slide in; the drags below start from its position on screen.
    w.Seconds(1.1);
    ASSERT_TRUE(manager->Gluing());
    EXPECT_TRUE(InView(manager->Gun, {1.4f, 0.8f})) << "the gun is in, whole";
    ASSERT_TRUE(Active("Indicator"));
    // The gun taken at its middle and slid so that its tip lands on each spot in turn.
    for (int spot = 0; spot < 2; ++spot) {
        // The pointer holds the gun's middle, but it is the tip that has to reach the spot, so the
        // offset is taken off the target. For example, with the tip at (-1, -0.5) from the gun and
        // a spot at (2, 1), the gun goes to (3, 1.5). The offset is measured afresh for each spot.
        const Vec3 tipFromGun = manager->GunTip->Position() - manager->Gun->Position();
        DragTo(manager->Gun, manager->Glues[static_cast<size_t>(spot)]->Position() - tipFromGun);
        EXPECT_EQ(manager->GluedSpots(), spot + 1);
        const auto glue = manager->Glues[static_cast<size_t>(spot)]->GetComponent<engine::SpriteRenderer>();
        // Opaque white is the untinted sprite, so the glue shows at full strength.
        EXPECT_EQ(glue->color, (engine::Color{1, 1, 1, 1}));
    }
    // Index 0 is the first part's turn. The loop below follows DragItems in list order, expecting
    // each part to have arrived by its own turn.
    ASSERT_TRUE(StepUntil([&] { return manager->ItemIndex() == 0; }, 3.0));
    EXPECT_EQ(Shown(manager->Sole), "11");
    EXPECT_FALSE(InView(manager->Gun, {1.4f, 0.8f})) << "the gun has gone";
    for (const ObjectHandle& part : manager->DragItems) {
        SCOPED_TRACE(part->Name());
        w.Seconds(1.05);
        ASSERT_NEAR(part->Position().x, HeelDecorationManager::kPartX, 1e-3);
        EXPECT_TRUE(InView(part, {0.5f, 0.5f}));
        // The outline is looked up by the part's own name, so renaming a part in the scene means
        // renaming its outline too.
        ObjectHandle outline = Find("OldSole/Outlines/" + part->Name());
        DragTo(part, outline->Position());
        EXPECT_FALSE(part->ActiveSelf()) << "placed";
    }
    EXPECT_TRUE(Active("ReadySole"));
    EXPECT_FALSE(Active("OldSole"));
    w.Seconds(2.1);  // the strip comes to rest

    const struct {
        const char* button;
        const char* panel;
        // Points at the manager's own list, so each check reads the options' current state.
        const std::vector<ObjectHandle>* options;
    } categories[] = {
        {"Colours", "ColourPanel", &manager->Color},       {"Heels", "HeelPanel", &manager->Heels},
        {"Ornaments", "OrnamentPanel", &manager->Ornaments}, {"Buckles", "BucklePanel", &manager->Buckle},
        {"Flaps", "FlapPanel", &manager->Flaps},           {"Backgrounds", "BackgroundPanel", &manager->BGs},
    };
    ObjectHandle next = Find("Nextbtn");
    const float parkedY = next->Position().y;
    // The order of the rows matters: row `c` is also the index expected to be showing in Butns.
    for (size_t c = 0; c < std::size(categories); ++c) {
        SCOPED_TRACE(categories[c].button);
        ClickUiButton(std::string("DecoCanvas/Grid1/Dock/Container/") + categories[c].button);
        // An all-zero string with one place replaced: for c = 2 it is "001000", so a second object
        // left showing fails as well as a wrong one.
        EXPECT_EQ(Shown(manager->Butns), std::string(6, '0').replace(c, 1, "1"));
        ObjectHandle panel = Find(std::string("DecoCanvas/Grid2/") + categories[c].panel);
        // Child 0 is the title, so tile 0 is child 1. Asserting the count first keeps the GetChild
        // calls below in range.
        ASSERT_EQ(panel->ChildCount(), 1 + 6) << "a title and six tiles";
        for (int tile = 0; tile < 6; ++tile) {
            ClickUiButton(panel->GetChild(1 + tile)->Path());
            EXPECT_EQ(Shown(*categories[c].options), std::string(6, '0').replace(static_cast<size_t>(tile), 1, "1")) << "tile " << tile;
        }
        // Waits as long as the button is later given to arrive, so one that set off early would be
        // caught. The sixth category is left out because its use is what brings the button in.
        if (c < 5) {
            w.Seconds(1.1);
            EXPECT_FLOAT_EQ(next->Position().y, parkedY) << "not before the sixth category";
        }
    }
    EXPECT_FALSE(Active("ReadySole/Heel")) << "the heel it came with is off";
    EXPECT_FALSE(Find("ReadySole")->GetComponent<engine::SpriteRenderer>()->Enabled()) << "the colour layer stands in";
    w.Seconds(1.1);
    EXPECT_FLOAT_EQ(next->Position().y, 1.0f);
    EXPECT_TRUE(InView(next, {1.1f, 0.5f}));

    ClickWorldButton("Nextbtn");
    w.Frames(1);  // the release is the click
    EXPECT_FALSE(Active("DecoCanvas/Grid1"));
    EXPECT_FALSE(Active("DecoCanvas/Grid2"));
    EXPECT_TRUE(Active("Lights"));
    EXPECT_TRUE(Active("ReadySole/Heels/Cone")) << "the dressed shoe stays";
    ASSERT_TRUE(StepUntilScene("LoadingScene", 8.0));
    EXPECT_EQ(NextSceneNumber(), 1) << "the Selection: another shoe, of either line";
}

// Station data that the loader refuses, and the message it gives.
TEST(HeelDecorationSceneFile, WhatTheStationReliesOnIsCheckedWhenTheSceneLoads) {
    // This test has no fixture to open a scene for it, and the file below names its component
    // types by string, so they must be registered first.
    game::RegisterGameTypes();
    const struct {
        const char* what;
        // A fragment spliced in after the manager's "type" entry, so it is comma-separated pairs
        // without outer braces. Each row spoils one thing: "Bare" has a collider but no sprite,
        // and "Gun/Tip" a collider but no Drag.
        const char* fields;  // the manager's fields
        const char* message;
    } table[] = {
        {"one glue spot", R"("Glues": ["Spot"], "GunTip": "Gun/Tip", "Gun": "Gun", "ReadySole": "Shoe")", "field 'Glues': needs at least 2 glue spots, has 1"},
        {"a spot without a sprite", R"("Glues": ["Spot", "Bare"], "GunTip": "Gun/Tip", "Gun": "Gun", "ReadySole": "Shoe")",
         "field 'Glues': glue spot 1 'Bare' needs a 2D collider and a sprite"},
        {"no gun tip", R"("Glues": ["Spot", "Spot2"], "Gun": "Gun", "ReadySole": "Shoe")", "field 'GunTip': (not set) needs a 2D collider"},
        {"a gun that cannot be dragged", R"("Glues": ["Spot", "Spot2"], "GunTip": "Gun/Tip", "Gun": "Gun/Tip", "ReadySole": "Shoe")",
         "field 'Gun': 'Gun/Tip' needs Drag and a 2D collider"},
        {"a shoe without its heel", R"("Glues": ["Spot", "Spot2"], "GunTip": "Gun/Tip", "Gun": "Gun", "ReadySole": "Spot")",
         "field 'ReadySole': 'Spot' needs a sprite and a child (its heel)"},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "heel_decoration_refused.scene";
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        const char* spot = R"({"type": "SpriteRenderer"}, {"type": "BoxCollider2D"})";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader reads it. Opening it again for the next row truncates the old
        // contents.
        std::ofstream(file) << R"({"objects": [)"
                            << R"({"name": "Spot", "components": [)" << spot << "]}, "
                            << R"({"name": "Spot2", "components": [)" << spot << "]}, "
                            << R"({"name": "Bare", "components": [{"type": "BoxCollider2D"}]}, )"
                            << R"({"name": "Gun", "components": [{"type": "BoxCollider2D"}, {"type": "Drag"}], "children": [{"name": "Tip", "components": [{"type": "BoxCollider2D"}]}]}, )"
                            << R"({"name": "Shoe", "components": [{"type": "SpriteRenderer"}], "children": [{"name": "Heel"}]}, )"
                            << R"({"name": "Manager", "components": [{"type": "HeelDecorationManager", )" << row.fields << "}]}]}\n";
        // A new world for each row, so the final search for "Gun" cannot find anything from an
        // earlier one.
        testing_support::TestWorld w;
        std::string error;
        // The builder leaves its own error parameter unnamed and writes the loader's full text to
        // the outer `error`, which the checks below read.
        w->RegisterScene("Refused", [&](engine::World& world, std::string&) {
            engine::SceneFileError e;
            const bool built = engine::BuildSceneFromFile(world, file.string(), e);
            error = e.ToString();
            return built;
        });
        EXPECT_FALSE(w->LoadSceneNow("Refused"));
        // A substring match, so the text around the message is free to differ.
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
        EXPECT_NE(error.find("'Manager'"), std::string::npos) << "names the object: " << error;
        EXPECT_FALSE(w->Find("Gun")) << "nothing of a refused file is built";
    }
    // Reached even when a row fails, since the loop uses only EXPECT checks, which do not leave
    // the test.
    std::filesystem::remove(file);
}

}  // namespace
