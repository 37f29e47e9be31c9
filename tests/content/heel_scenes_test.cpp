// The knitting and stitching scene as shipped, played through with the pointer: a design card is
// tapped once the shelf is at rest, the knitting control is tapped whenever the node comes under
// it, the pointer is held while the stitches grow, and the next button leads to the loading
// screen with scene 13. Also what the station's rules need of its data: every design has its
// set, its sock to stitch and its finished sock, and every node's sweep passes over the control.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "heel/heel_mini_game_manager.h"
#include "platform/physics2d.h"
#include "support/scene_checks.h"
#include "support/station_scene.h"

using engine::ObjectHandle;
using game::HeelMiniGameManager;

namespace {

class KnittingScene : public station_testing::StationScene {
protected:
    void SetUp() override {
        Open("HeelMiniGame");
        manager = w->FindComponent<HeelMiniGameManager>();
        ASSERT_TRUE(manager);
    }
    void TapAt(engine::Vec2 screen) {
        w->GetInput().PointerDown(screen);
        w.Frames(1);
        w->GetInput().PointerUp(screen);
        w.Frames(1);
    }
    engine::Bounds Box(const ObjectHandle& o) { return o->GetComponent<engine::Collider2D>()->Bounds(); }

    engine::Ref<HeelMiniGameManager> manager;
};

TEST_F(KnittingScene, KnittingOnTheBeatThenHoldingFinishesTheSockAndTheNextButtonLeadsOn) {
    // The shelf swings in and comes to rest; then a card chooses its design.
    w.Frames(125);
    ClickUiButton("KnitttingScene/DesignCanvas/Container/Card2");
    ASSERT_EQ(manager->Design(), 2);
    ASSERT_TRUE(manager->KnittingActive());
    EXPECT_TRUE(Active("Indicator"));

    const ObjectHandle control = Find("KnitttingScene/KnitButton");
    const engine::Vec2 face = w->MainCamera().WorldToScreen(Find("KnitttingScene/KnitButton/Face")->Position());
    TapAt(face);  // the first tap starts the sweep
    ASSERT_TRUE(manager->Rolling());
    int hits = 0;
    for (int frame = 0; frame < 60 * 60 && manager->KnittingActive(); ++frame) {
        const ObjectHandle node = manager->CurrentColors()->GetChild(0);
        // The press is read in the next frame, when the node will have moved on by one step.
        engine::Bounds next = Box(node);
        next.min.x += 4.52f / 60;
        next.max.x += 4.52f / 60;
        if (engine::Overlaps(next, Box(control))) {
            const int before = manager->Count();
            TapAt(face);
            if (manager->Count() != before || !manager->KnittingActive()) ++hits;
            w.Frames(12);  // let the bob finish, as a player would
        } else {
            w.Frames(1);
        }
    }
    EXPECT_EQ(hits, 34) << "every tap on the beat scored";
    EXPECT_FALSE(Active("KnitttingScene"));
    EXPECT_TRUE(Active("StichingScene/Sock2"));
    EXPECT_FALSE(Active("StichingScene/Sock0"));

    // Hold anywhere until the seam is stitched.
    Press("StichingScene/Spool");
    ASSERT_TRUE(StepUntil([&] { return !Active("StichingScene"); }, 15.0)) << "every stitch grew while held";
    Release("StichingScene/Spool");
    EXPECT_TRUE(Active("FinishedSocks/Done2"));
    const ObjectHandle next = Find("Nextbtn");
    ASSERT_TRUE(StepUntil([&] { return next->Position().y >= -2.8f - 1e-4f; }, 2.0));
    ClickWorldButton("Nextbtn");
    ASSERT_TRUE(StepUntilScene("LoadingScene", 8.0));
    EXPECT_EQ(NextSceneNumber(), 13);
}

TEST_F(KnittingScene, EveryDesignHasItsPartsAndEverySweepPassesOverTheControl) {
    ASSERT_EQ(manager->KnittingColors.size(), 3u);
    EXPECT_EQ(manager->Socks.size(), manager->KnittingColors.size());
    EXPECT_GE(w->Find("StichingScene")->ChildCount(), static_cast<int>(manager->KnittingColors.size()));
    EXPECT_EQ(manager->Stiches.size(), 10u);
    const ObjectHandle control = Find("KnitttingScene/KnitButton");
    EXPECT_TRUE(control->CompareTag("Player"));
    EXPECT_FLOAT_EQ(control->Position().y, 3.3f) << "the control rests where its bob returns";
    for (size_t i = 0; i < manager->KnittingColors.size(); ++i) {
        const ObjectHandle set = manager->KnittingColors[i];
        ASSERT_GE(set->ChildCount(), 2);
        EXPECT_NE(set->GetChild(0)->Name(), set->GetChild(1)->Name()) << "design " << i << ": the colour groups' names tell them apart";
        for (int colour = 0; colour < 2; ++colour) {
            const ObjectHandle group = set->GetChild(colour);
            ASSERT_GE(group->ChildCount(), 5) << group->Path();
            EXPECT_TRUE(group->GetChild(2)->GetComponent<engine::SpriteRenderer>()) << group->Path();
            // Along the sweep, the node's box meets the control's somewhere.
            const ObjectHandle node = group->GetChild(0);
            ASSERT_TRUE(node->GetComponent<engine::Collider2D>()) << group->Path();
            bool meets = false;
            for (float x = -3.3f; x <= 1.22f && !meets; x += 0.05f) {
                node->SetPosition({x, -0.35f, 0});
                set->SetActive(true);
                group->SetActive(true);
                meets = engine::Overlaps(Box(node), Box(control));
            }
            EXPECT_TRUE(meets) << group->Path();
        }
    }
}

TEST_F(KnittingScene, IsWiredCompletely) {
    testing_support::ExpectEveryBindingResolves(*w);
    testing_support::ExpectEverySpriteExists(*w);
}

}  // namespace
