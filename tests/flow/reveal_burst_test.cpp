// The burst where a lock goes: it plays when the watched object is hidden while the scene runs,
// not for one hidden from the start, waits while an overlay covers the screen, and its pieces fly
// from the lock's place to their own and are gone at the end.
#include "flow/reveal_burst.h"

#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/ui.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using testing_support::TestWorld;

namespace {

struct Rig {
    explicit Rig(bool lockShownAtStart) {
        game::RegisterGameTypes();
        ObjectHandle canvas = w->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        lock = w->CreateObject("Lock", canvas);
        lock->AddComponent<engine::RectTransform>()->anchoredPosition = {0, 30};
        lock->SetActive(lockShownAtStart);
        piece = w->CreateObject("Piece", canvas);
        piece->AddComponent<engine::RectTransform>()->anchoredPosition = {150, 120};
        piece->AddComponent<engine::Image>();
        piece->SetActive(false);
        burst = w->CreateObject("Burst", canvas)->AddComponent<game::RevealBurst>();
        burst->Watched = lock;
        burst->Pieces = {piece};
        w.Frames(2);
    }
    engine::Vec2 PieceAt() { return piece->GetComponent<engine::RectTransform>()->anchoredPosition; }
    TestWorld w;
    ObjectHandle lock, piece;
    engine::Ref<game::RevealBurst> burst;
};

TEST(RevealBurst, PlaysWhenTheLockGoesAndEndsWithThePiecesGone) {
    Rig rig(true);
    rig.lock->SetActive(false);
    rig.w.Frames(2);
    ASSERT_TRUE(rig.piece->ActiveSelf());
    EXPECT_LT(rig.PieceAt().x, 20.0f) << "it starts at the lock's place";
    rig.w.Frames(18);  // a third of the way, before the fading starts
    EXPECT_GT(rig.PieceAt().x, 40.0f);
    EXPECT_LT(rig.PieceAt().x, 150.0f);
    EXPECT_FLOAT_EQ(rig.piece->GetComponent<engine::Image>()->color.a, 1.0f) << "solid while it flies out";
    rig.w.Frames(50);
    EXPECT_FALSE(rig.piece->ActiveSelf()) << "gone at the end";
    EXPECT_FLOAT_EQ(rig.PieceAt().x, 150.0f);
}

TEST(RevealBurst, NothingPlaysForALockHiddenFromTheStart) {
    Rig rig(false);
    rig.w.Frames(60);
    EXPECT_FALSE(rig.piece->ActiveSelf());
}

TEST(RevealBurst, WaitsWhileAnOverlayCoversTheScreen) {
    Rig rig(true);
    ObjectHandle overlay = rig.w->CreateObject("Overlay");
    overlay->AddComponent<engine::Canvas>()->sortingOrder = engine::kOverlayCanvasOrder;
    ObjectHandle card = rig.w->CreateObject("Card", overlay);
    rig.lock->SetActive(false);
    rig.w.Frames(30);
    EXPECT_FALSE(rig.piece->ActiveSelf()) << "the ad is still up";
    card->SetActive(false);
    rig.w.Frames(2);
    EXPECT_TRUE(rig.piece->ActiveSelf());
}

}  // namespace
