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
#include "platform/render.h"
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

// A child mashing the control, ten taps a second, scores whenever the node is under it: the
// bob that follows each tap does not lift the control's box off the node's row. Every hit pops
// the sparkle on the piece at once; a miss shows nothing there.
TEST_F(KnittingScene, MashingScoresWhileTheControlBobsAndEveryHitSparklesOnThePiece) {
    w.Frames(125);
    ClickUiButton("KnitttingScene/DesignCanvas/Container/Card0");
    const engine::Vec2 face = w->MainCamera().WorldToScreen(Find("KnitttingScene/KnitButton/Face")->Position());
    int hits = 0, misses = 0, silentHits = 0, showyMisses = 0;
    for (int tap = 0; tap < 80 && manager->KnittingActive(); ++tap) {
        const ObjectHandle sparkle = manager->CurrentColors()->GetChild(2)->GetChild(0);
        const bool showingBefore = sparkle->ActiveSelf();
        const int before = manager->Count();
        TapAt(face);
        if (manager->Count() == before) {
            ++misses;
            if (!showingBefore && sparkle->ActiveSelf()) ++showyMisses;
        } else {
            ++hits;
            // (The hit that finishes a colour hands over to the next colour's piece.)
            if (manager->Count() != 0 && !sparkle->ActiveSelf()) ++silentHits;
        }
        w.Frames(4);
    }
    EXPECT_GE(hits, 20) << "of 80 taps; misses " << misses;
    EXPECT_EQ(silentHits, 0) << "every hit shows itself";
    EXPECT_EQ(showyMisses, 0) << "a miss shows nothing on the piece";
}

// A player who is quicker than the shelf: a card chosen while the shelf swings in, the control
// tapped, and another card tapped before the shelf rests. The first tap fixed the design: the
// second card takes no press, the first design is knitted and its node sweeps, so hits land.
// Before that first tap a second card still shows both sets and decides what is knitted.
TEST_F(KnittingScene, TheFirstTapOnTheControlFixesTheDesignEvenWhileTheShelfSwings) {
    // A tap as quick as a touch screen reports it: down and up before one frame, where the card
    // is now (it moves some 24 px a frame).
    const auto tapCard = [&](const std::string& card) {
        const engine::ScreenRect r = Find("KnitttingScene/DesignCanvas/Container/" + card)->GetComponent<engine::RectTransform>()->ScreenRectPixels();
        const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        w->GetInput().PointerDown(centre);
        w->GetInput().PointerUp(centre);
        w.Frames(1);
    };
    const auto shelfOnScreen = [&] {
        const engine::ScreenRect r = Find("KnitttingScene/DesignCanvas/Container/Card1")->GetComponent<engine::RectTransform>()->ScreenRectPixels();
        return r.x > 0 && r.x + r.width < static_cast<float>(w->MainCamera().ScreenWidth());
    };
    // On its way back from the left end (the second second of the intro), once the cards show.
    w.Frames(61);
    for (int frame = 0; frame < 60 && !shelfOnScreen(); ++frame) w.Frames(1);
    ASSERT_TRUE(shelfOnScreen());
    ASSERT_LT(w->Time().time, 1.8) << "the shelf should still swing here";
    tapCard("Card0");
    ASSERT_EQ(manager->Design(), 0);
    tapCard("Card1");
    EXPECT_EQ(manager->Design(), 1) << "before the first tap a second choice decides";
    EXPECT_TRUE(Active("KnitttingScene/Sets/RoseCream"));
    EXPECT_TRUE(Active("KnitttingScene/Sets/NoirGold"));

    const engine::Vec2 face = w->MainCamera().WorldToScreen(Find("KnitttingScene/KnitButton/Face")->Position());
    TapAt(face);
    ASSERT_TRUE(manager->Rolling());
    ASSERT_TRUE(shelfOnScreen()) << "the shelf still swings";
    tapCard("Card2");
    EXPECT_EQ(manager->Design(), 1) << "the third card took the press after the first tap";
    EXPECT_FALSE(Active("KnitttingScene/Sets/MintSun"));
    EXPECT_FALSE(Find("KnitttingScene/DesignCanvas/Container/Card2")->GetComponent<engine::Button>()->interactable);

    // The design being knitted sweeps, and a tap on the beat lands.
    const ObjectHandle control = Find("KnitttingScene/KnitButton");
    int hits = 0;
    for (int frame = 0; frame < 5 * 60 && hits == 0; ++frame) {
        const ObjectHandle node = manager->CurrentColors()->GetChild(0);
        engine::Bounds next = Box(node);
        next.min.x += 4.52f / 60;
        next.max.x += 4.52f / 60;
        if (engine::Overlaps(next, Box(control))) {
            TapAt(face);
            hits += manager->Count();
        } else {
            w.Frames(1);
        }
    }
    EXPECT_GT(hits, 0) << "no hit landed within five sweeps";
    EXPECT_EQ(manager->CurrentColors(), Find("KnitttingScene/Sets/NoirGold/First"));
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

}  // namespace
