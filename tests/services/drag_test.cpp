// The draggable object on a one-object fixture, driven with the pointer through the engine's
// routing: the grab offset and the spring back, "Dont", the one-way mode, the box of Bound, the
// pause flag set by the settings panel, DragObj, the notifications and removal mid-gesture.
#include "services/drag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/physics2d.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::Drag;

namespace {

const Vec3 kStart{1, 0.5f, 0.3f};

void ExpectAt(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

class DragTest : public ::testing::Test {
protected:
    DragTest() {
        game::RegisterGameTypes();
        box = w->CreateObject("Box");
        box->SetPosition(kStart);
        box->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
        drag = box->AddComponent<Drag>();
        drag->AddActionDownEvent([this] { journal.push_back("down"); });
        drag->AddActionMoveEvent([this] { journal.push_back("move"); });
        // The up notification comes before the spring back: it sees where the object was let go.
        drag->AddActionUpEvent([this] { journal.push_back("up at " + std::to_string(box->Position().x)); });
        w.Frames(1);
    }
    ~DragTest() override { Drag::Pause = false; }

    void Press(Vec3 at) { hand.Press(at); }
    void MoveTo(Vec3 at) { hand.MoveTo(at); }
    void Release() { hand.Release(); }
    int Count(const std::string& what) const { return static_cast<int>(std::count(journal.begin(), journal.end(), what)); }

    testing_support::TestWorld w;
    station_testing::PointerHand<testing_support::TestWorld> hand{w};
    ObjectHandle box;
    Ref<Drag> drag;
    std::vector<std::string> journal;
};

TEST_F(DragTest, FollowsThePointerAtTheGrabOffsetAtZeroDepthAndSpringsBackOnRelease) {
    Press({1.2f, 0.4f, 0});  // grabbed 0.2 right of and 0.1 below its origin
    EXPECT_EQ(journal, std::vector<std::string>{"down"});
    ExpectAt(drag->PressPosition(), kStart, "the press position");
    MoveTo({3, 2, 0});
    ExpectAt(box->Position(), {2.8f, 2.1f, 0}, "the grabbed point stays under the pointer, at Z 0");
    MoveTo({-4, -1, 0});
    ExpectAt(box->Position(), {-4.2f, -0.9f, 0}, "far across the screen");
    Release();
    ExpectAt(box->Position(), kStart, "back where it was picked up, Z included");
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "up at " + std::to_string(-4.2f));
    EXPECT_EQ(Count("move"), 2) << "one per drag step (the pointer did not move in the press frame: none then)";
    EXPECT_EQ(Count("down"), 1);
}

TEST_F(DragTest, AnObjectTaggedDontStaysWhereItIsReleasedAtZeroDepth) {
    box->SetTag("Dont");
    Press(kStart);
    MoveTo({-2, 1, 0});
    Release();
    ExpectAt(box->Position(), {-2, 1, 0}, "left where it was let go");
    // A second press starts from there.
    Press({-2, 1, 0});
    ExpectAt(drag->PressPosition(), {-2, 1, 0}, "the new press position");
}

TEST_F(DragTest, OneWayModeOnlyMovesRightAlongTheLineOfThePress) {
    drag->direction = true;
    box->SetTag("Dont");
    Press(kStart);  // no grab offset in X or Y
    struct Move {
        float pointerX, pointerY;
        float x;  // where the object is after the move (its Y stays that of the press)
        const char* what;
    };
    const Move moves[] = {
        {2, 3, 2, "right: moves, along the press line"},
        {1.5f, 0.5f, 2, "left: stays"},
        {2, -1, 2, "the last accepted X again: stays"},
        {2.5f, 1, 2.5f, "right of the last accepted X: moves"},
    };
    for (const Move& m : moves) {
        MoveTo({m.pointerX, m.pointerY, 0});
        ExpectAt(box->Position(), {m.x, kStart.y, 0}, m.what);
    }
    ExpectAt(drag->LastAccepted(), {2.5f, kStart.y, 0}, "the last accepted position");
    EXPECT_EQ(Count("move"), 4) << "a refused step still notifies";
    Release();
    // Each press starts again from the object's position: a little left of the last accepted X
    // is now a move to the right.
    box->SetPosition({1, -1, 0});
    Press({1, -1, 0});
    ExpectAt(drag->LastAccepted(), {1, -1, 0}, "reset at the press");
    MoveTo({1.5f, 2, 0});
    ExpectAt(box->Position(), {1.5f, -1, 0}, "moves from the new press position");
}

TEST_F(DragTest, BoundClampsEveryStepIntoTheInclusiveBox) {
    drag->Bound = true;
    Press(kStart);
    struct Case {
        Vec3 pointer, expected;
        const char* what;
    };
    const Case cases[] = {
        {{20, 0.5f, 0}, {7.5f, 0.5f, 0}, "far right: held at X 7.5"},
        {{1, -10, 0}, {1, -3.6f, 0}, "far down: held at Y -3.6"},
        {{-30, 30, 0}, {-7, 4, 0}, "up and left: the corner"},
        {{7.5f, 4, 0}, {7.5f, 4, 0}, "on the limits: inside"},
        {{-7, -3.6f, 0}, {-7, -3.6f, 0}, "on the other limits: inside"},
    };
    for (const Case& c : cases) {
        MoveTo(c.pointer);
        ExpectAt(box->Position(), c.expected, c.what);
    }
}

TEST_F(DragTest, BoundClampsEvenWhenTheOneWayMoveIsRefused) {
    drag->Bound = true;
    drag->direction = true;
    box->SetPosition({9, 5, 0.3f});  // outside the box
    Press({9, 5, 0});
    MoveTo({8, 5, 0});  // to the left: refused
    ExpectAt(box->Position(), {7.5f, 4, 0}, "clamped into the box, at Z 0");
    EXPECT_EQ(Count("move"), 1);
}

TEST_F(DragTest, TheSettingsPanelStopsEveryDragWhilePressAndReleaseStillRun) {
    station_testing::SoundRig sound(*w);
    Press(kStart);
    MoveTo({2, 0.5f, 0});
    ExpectAt(box->Position(), {2, 0.5f, 0}, "dragging before the panel opens");
    sound.sounds->PopUpOn();
    ASSERT_TRUE(Drag::Pause);
    ASSERT_EQ(w->TimeScale(), 0);
    MoveTo({-3, -2, 0});
    MoveTo({-4, -2, 0});
    ExpectAt(box->Position(), {2, 0.5f, 0}, "paused: the object stands still");
    EXPECT_EQ(Count("move"), 1) << "no move notification while paused";
    sound.sounds->PopUpOFF();
    MoveTo({-4, -2, 0});
    ExpectAt(box->Position(), {-4, -2, 0}, "the same hold drags again once the panel closes");
    Release();

    // Paused from the press on: the press is still recorded, and the release still returns the
    // object (moved meanwhile by something else) and notifies.
    Drag::Pause = true;
    box->SetPosition({0, 0, 0.5f});
    Press({0, 0, 0});
    box->SetPosition({3, 3, 0});
    MoveTo({-1, -1, 0});
    ExpectAt(box->Position(), {3, 3, 0}, "paused: not following");
    Release();
    ExpectAt(box->Position(), {0, 0, 0.5f}, "returned to the press position");
    EXPECT_EQ(Count("down"), 2);
    EXPECT_EQ(Count("up at 3.000000"), 1);
}

TEST_F(DragTest, DragObjNeverFollowsButPressAndReleaseNotify) {
    drag->DragObj = true;
    Press(kStart);
    MoveTo({4, 2, 0});
    ExpectAt(box->Position(), kStart, "never follows");
    box->SetPosition({-1, -1, 0});  // moved by something else
    Release();
    ExpectAt(box->Position(), kStart, "put back at the press position");
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up at " + std::to_string(-1.0f)}));
}

TEST_F(DragTest, PressesOffTheColliderOrOnAnotherObjectDoNothing) {
    ObjectHandle other = w->CreateObject("Other");
    other->SetPosition({-4, -2, 0});
    other->AddComponent<engine::BoxCollider2D>();
    for (Vec3 at : {Vec3{5, 3, 0}, Vec3{-4, -2, 0}}) {
        Press(at);
        MoveTo({0, 0, 0});
        Release();
        ExpectAt(box->Position(), kStart, "not picked up");
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(DragTest, RemovingTheComponentMidGestureEndsIt) {
    Press(kStart);
    MoveTo({2, 2, 0});
    w->Destroy(drag.Handle());
    MoveTo({-3, -3, 0});
    Release();
    ExpectAt(box->Position(), {2, 2, 0}, "no further step, no spring back");
    EXPECT_EQ(Count("move"), 1);
    EXPECT_EQ(Count("up at 2.000000"), 0);
}

}  // namespace
