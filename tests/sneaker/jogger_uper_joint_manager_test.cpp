// The joining station on a small fixture built in code (two parts and their targets, a piece
// with a straight row of marks one unit apart, a stitch point at the origin), loaded as a scene
// of a chosen name: the main path with the pointer, the stitching rules, the hints of each scene,
// calls of nextItem past the end, the placement target's listeners, and the pause.
#include "sneaker/jogger_uper_joint_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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
using game::JoggerUperJointManager;

namespace {

const std::string kStitchSound = "sounds/effect_04_stitch.ogg";
const engine::Color kGhost{0.4f, 0.3f, 0.3f, 0.4f};
constexpr float kNextParkedY = -7.0f;
constexpr float kPieceY = 0.5f;

void ExpectAt(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

// Says how often a part's placement reached it: the heel decoration station's part.
class StandInDecoration : public engine::Component, public game::PlacementListener {
public:
    void NextItem() override { ++calls; }
    int calls = 0;
};

ObjectHandle Box(engine::World& world, const std::string& name, Vec3 at, engine::Vec2 size, ObjectHandle parent = {}) {
    ObjectHandle o = world.CreateObject(name, parent);
    o->SetPosition(at);
    o->AddComponent<engine::BoxCollider2D>()->size = size;
    return o;
}

// The station: parts PartA and PartB (then the piece), their targets at X -3, and `marks` marks
// on the piece at local X 0, -1, -2, ... (boxes 0.5 wide): with the piece at world X i, mark i
// is on the stitch point; at X i + 0.5 marks i and i + 1 both touch it.
struct Station {
    explicit Station(const std::string& scene = "JoggerUperJoint", int markCount = 4, int partCount = 2) : sound(*w) {
        game::RegisterGameTypes();
        w->RegisterScene(scene, [this, markCount, partCount](engine::World& world, std::string&) {
            Build(world, markCount, partCount);
            return true;
        });
        EXPECT_TRUE(w->LoadSceneNow(scene));
    }
    // The pause flag outlives a world: leave it as a new run finds it.
    ~Station() { Drag::Pause = false; }

    void Build(engine::World& world, int markCount, int partCount) {
        for (int i = 0; i < partCount; ++i) {
            const std::string name = std::string("Part") + static_cast<char>('A' + i);
            const float y = 2.0f - 2.0f * static_cast<float>(i);
            ObjectHandle part = Box(world, name, {12, y, 0}, {1, 1});
            part->AddComponent<Drag>();
            parts.push_back(part);
            ObjectHandle target = Box(world, name, {-3, y, 0}, {0.4f, 0.4f});
            target->GetComponent<engine::BoxCollider2D>()->isTrigger = true;
            target->AddComponent<engine::SpriteRenderer>()->color = kGhost;
            target->AddComponent<game::AttachSole>();
            targets.push_back(target);
        }
        piece = Box(world, "Piece", {-10, kPieceY, 0}, {0.2f, 0.2f});
        piece->SetTag("Dont");
        piece->AddComponent<Drag>();
        for (int i = 0; i < markCount; ++i) {
            ObjectHandle mark = Box(world, "Mark" + std::to_string(i), {0, 0, 0}, {0.5f, 0.5f}, piece);
            mark->SetLocalPosition({-static_cast<float>(i), -kPieceY, 0});
            mark->GetComponent<engine::BoxCollider2D>()->SetEnabled(i == 0);
            marks.push_back(mark);
        }
        stitchPoint = Box(world, "StitchPoint", {0, 0, 0}, {0.5f, 0.5f});
        indicator = world.CreateObject("Indicator");
        indicator->SetLocalRotation({0, 0, -25});
        indicator->SetActive(false);
        nextbtn = world.CreateObject("Nextbtn");
        nextbtn->SetPosition({3, kNextParkedY, 0});
        manager = world.CreateObject("JoggerUperJointManager")->AddComponent<JoggerUperJointManager>();
        manager->DragItems = parts;
        manager->DragItems.push_back(piece);
        manager->Masks = marks;
        manager->StichPoint = stitchPoint;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;
    }

    // Places the part at `i` by moving it onto its target (the trigger sees it in that frame).
    void Place(size_t i) {
        parts[i]->SetPosition(targets[i]->Position());
        w.Frames(1);
    }
    // Brings the piece in: every part placed, the slide to X -4.8 done.
    void BringInPiece() {
        w.Frames(1);
        for (size_t i = 0; i < parts.size(); ++i) {
            w.Seconds(1.0);
            Place(i);
        }
        w.Seconds(1.05);
        ASSERT_TRUE(manager->Stitching());
    }
    // Puts the piece at world X `x` (mark i on the stitch point at X i) and steps a frame.
    void PieceAt(float x) {
        piece->SetPosition({x, kPieceY, 0});
        w.Frames(1);
    }
    void Press(Vec3 at) { hand.Press(at); }
    void MoveTo(Vec3 at) { hand.MoveTo(at); }
    void Release() { hand.Release(); }
    int Praises() const { return sound.device->CheerStarts(3, 16); }
    int Stitches() const { return sound.device->Starts(kStitchSound); }

    testing_support::TestWorld w;
    station_testing::SoundRig sound;
    station_testing::PointerHand<testing_support::TestWorld> hand{w};
    std::vector<ObjectHandle> parts, targets, marks;
    ObjectHandle piece, stitchPoint, indicator, nextbtn;
    Ref<JoggerUperJointManager> manager;
};

TEST(JoggerUperJointManager, PartsAreDraggedOntoTheirOutlinesThenThePieceIsStitchedAndLeaves) {
    Station s;
    EXPECT_EQ(JoggerUperJointManager::Instance, s.manager);
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer";
    EXPECT_EQ(s.manager->ItemIndex(), 0);
    s.w.Frames(29);  // half of the 1 s slide, eased out (quadratic): three quarters of the way
    EXPECT_NEAR(s.parts[0]->Position().x, 12 + (2.5 - 12) * 0.75, 1e-3);
    s.w.Frames(30);
    ExpectAt(s.parts[0]->Position(), {2.5f, 2, 0}, "the first part is in");
    ExpectAt(s.parts[1]->Position(), {12, 0, 0}, "the second waits off screen");

    // Let go away from the outline: it springs back, nothing advances.
    s.Press({2.5f, 2, 0});
    s.MoveTo({0, 1, 0});
    s.Release();
    ExpectAt(s.parts[0]->Position(), {2.5f, 2, 0}, "sprung back");
    // Over the other part's outline: nothing, not even a colour.
    s.Press({2.5f, 2, 0});
    s.MoveTo({-3, 0, 0});
    EXPECT_TRUE(s.parts[0]->ActiveSelf());
    EXPECT_EQ(s.targets[1]->GetComponent<engine::SpriteRenderer>()->color, kGhost);
    EXPECT_EQ(s.manager->ItemIndex(), 0);
    // Onto its own outline: the part goes, the outline fills, the next part slides in.
    s.MoveTo({-3, 2, 0});
    EXPECT_FALSE(s.parts[0]->ActiveSelf());
    EXPECT_EQ(s.targets[0]->GetComponent<engine::SpriteRenderer>()->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(s.manager->ItemIndex(), 1);
    s.Release();
    s.w.Seconds(1.0);
    ExpectAt(s.parts[1]->Position(), {2.5f, 0, 0}, "the second part is in");
    EXPECT_EQ(s.Praises(), 0);

    // The last placement brings the piece in with a praise cheer; stitching starts at its end.
    s.Place(1);
    EXPECT_EQ(s.Praises(), 1);
    EXPECT_FALSE(s.manager->Stitching());
    s.w.Seconds(1.0);
    EXPECT_TRUE(s.manager->Stitching());
    ExpectAt(s.piece->Position(), {-4.8f, kPieceY, 0}, "the piece is in");
    ASSERT_TRUE(s.indicator->ActiveSelf());
    ExpectAt(s.indicator->Position(), {-3.74f, 0.33f, 0}, "the sneaker's first hint");

    // Held and dragged under the stitch point: from X -4.8 to 2.5 brings marks 0 to 3 over it (each touches it half a unit early).
    s.Press({-4.8f, kPieceY, 0});
    for (int k = 0; k <= 29; ++k) s.MoveTo({-4.75f + 0.25f * static_cast<float>(k), kPieceY, 0});
    EXPECT_EQ(s.manager->MaskIndex(), 4);
    EXPECT_FALSE(s.indicator->ActiveSelf()) << "hidden at the first stitch";
    EXPECT_EQ(s.Stitches(), 3) << "the last mark is stitched in silence";
    EXPECT_TRUE(s.manager->Stitching()) << "the finish comes the frame after the last stitch";
    s.w.Frames(1);
    EXPECT_FALSE(s.manager->Stitching());
    EXPECT_FALSE(s.piece->GetComponent<Drag>());
    EXPECT_FALSE(s.piece->GetComponent<engine::Collider2D>());
    const Vec3 left = s.piece->Position();
    s.Release();
    s.w.Frames(58);  // 60 frames since the finish: the 1 s slide is over
    ExpectAt(s.piece->Position(), {-12, left.y, left.z}, "the piece has left");
    EXPECT_NEAR(s.nextbtn->Position().y, kNextParkedY, 1e-3) << "the button rises after the piece is gone";
    s.w.Frames(30);
    EXPECT_NEAR(s.nextbtn->Position().y, (kNextParkedY - 2.7f) / 2, 1e-3) << "linear: half way";
    s.w.Frames(30);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.7f);

    // The stitched piece can be neither dragged nor met any more.
    s.Press(s.piece->Position());
    s.MoveTo({0, 0, 0});
    s.Release();
    ExpectAt(s.piece->Position(), {-12, left.y, left.z}, "not draggable");
}

TEST(JoggerUperJointManager, StitchesOnlyTheCurrentMarkOnePerFrameTouchingIncluded) {
    Station s("JoggerUperJoint", 4);
    s.BringInPiece();
    // A press on nothing, held and slid across the seam's way, moves nothing and stitches nothing.
    s.Press({5, -3, 0});
    for (float x = 5; x >= -5; x -= 0.5f) s.MoveTo({x, kPieceY, 0});
    s.Release();
    ExpectAt(s.piece->Position(), {-4.8f, kPieceY, 0}, "the piece stays");
    EXPECT_EQ(s.manager->MaskIndex(), 0);
    s.PieceAt(1);  // mark 1 on the point, mark 0 away from it: only the current mark counts
    EXPECT_EQ(s.manager->MaskIndex(), 0);
    EXPECT_TRUE(s.marks[1]);
    EXPECT_FALSE(s.marks[1]->GetComponent<engine::BoxCollider2D>()->Enabled());
    s.PieceAt(0.5f);  // marks 0 and 1 both touch the point at one edge
    EXPECT_EQ(s.manager->MaskIndex(), 1);
    EXPECT_TRUE(s.marks[1]->GetComponent<engine::BoxCollider2D>()->Enabled()) << "the next mark's collider goes on";
    EXPECT_EQ(s.Stitches(), 1);
    s.w.Frames(1);
    EXPECT_EQ(s.manager->MaskIndex(), 2) << "the second of two overlapping marks in the next frame";
    s.w.Frames(1);
    EXPECT_EQ(s.manager->MaskIndex(), 2);
    EXPECT_FALSE(s.marks[0]);
    EXPECT_FALSE(s.marks[1]);

    // Release and hold again: the piece, tagged "Dont", stays and is taken up where it was.
    s.Press({0.5f, kPieceY, 0});
    s.MoveTo({1.5f, kPieceY, 0});
    EXPECT_EQ(s.manager->MaskIndex(), 2) << "mark 2 at X -0.5 from the point: not yet";
    s.Release();
    s.Press({1.5f, kPieceY, 0});
    s.MoveTo({2.0f, kPieceY, 0});
    EXPECT_EQ(s.manager->MaskIndex(), 3);
    s.MoveTo({3.0f, kPieceY, 0});
    EXPECT_EQ(s.manager->MaskIndex(), 4);
    EXPECT_EQ(s.Stitches(), 3);
    EXPECT_TRUE(s.manager->Stitching()) << "still, in the frame of the last stitch";
    s.w.Frames(1);
    EXPECT_FALSE(s.manager->Stitching());
    s.Release();
}

TEST(JoggerUperJointManager, OpeningTheSettingsPanelStopsTheStitchingDrag) {
    Station s("JoggerUperJoint", 4);
    s.BringInPiece();
    s.Press({-4.8f, kPieceY, 0});
    s.MoveTo({-0.5f, kPieceY, 0});
    s.sound.sounds->PopUpOn();
    for (float x = -0.5f; x <= 3.0f; x += 0.25f) s.MoveTo({x, kPieceY, 0});
    EXPECT_EQ(s.manager->MaskIndex(), 0) << "time scale 0: the piece does not follow";
    ExpectAt(s.piece->Position(), {-0.5f, kPieceY, 0}, "where the panel found it");
    s.sound.sounds->PopUpOFF();
    s.MoveTo({0, kPieceY, 0});
    EXPECT_EQ(s.manager->MaskIndex(), 1);
    s.Release();
}

TEST(JoggerUperJointManager, OpeningTheSettingsPanelStopsThePartsSlidingAndFollowing) {
    Station p;
    p.w.Frames(31);
    const float sliding = p.parts[0]->Position().x;
    p.sound.sounds->PopUpOn();
    p.Press(p.parts[0]->Position());
    p.MoveTo({-3, 2, 0});
    p.w.Frames(30);
    EXPECT_FLOAT_EQ(p.parts[0]->Position().x, sliding);
    EXPECT_TRUE(p.parts[0]->ActiveSelf());
    p.Release();
}

struct HintCase {
    const char* scene;
    bool startHint;
    Vec3 startAt;
    bool midSeamHints;  // the praise cheer and hint at 42, the hint at 47
};
void PrintTo(const HintCase& c, std::ostream* out) { *out << c.scene; }

class JoggerUperJointHints : public ::testing::TestWithParam<HintCase> {};

TEST_P(JoggerUperJointHints, TheSceneNameDecidesOnlyTheHints) {
    const HintCase& c = GetParam();
    Station s(c.scene, 50, 1);
    s.BringInPiece();
    EXPECT_EQ(s.indicator->ActiveSelf(), c.startHint);
    if (c.startHint) ExpectAt(s.indicator->Position(), c.startAt, "the hint where stitching starts");
    const int cheersBefore = s.Praises();
    for (int i = 0; i < 50; ++i) {
        s.PieceAt(static_cast<float>(i));
        ASSERT_EQ(s.manager->MaskIndex(), i + 1);
        const int stitched = i + 1;
        SCOPED_TRACE(std::to_string(stitched) + " marks stitched");
        const bool shown = c.midSeamHints && (stitched == 42 || stitched == 47);
        EXPECT_EQ(s.indicator->ActiveSelf(), shown);
        if (shown && stitched == 42) {
            ExpectAt(s.indicator->Position(), {0.14f, 0.49f, 0}, "at 42");
            ExpectAt(s.indicator->LocalRotation(), {0, 0, -25}, "the tilt is kept at 42");
        }
        if (shown && stitched == 47) {
            ExpectAt(s.indicator->Position(), {1.26f, -1.04f, 0}, "at 47");
            ExpectAt(s.indicator->LocalRotation(), {0, 0, 0}, "upright at 47");
        }
        EXPECT_EQ(s.Praises() - cheersBefore, c.midSeamHints && stitched >= 42 ? 1 : 0);
    }
    EXPECT_EQ(s.Stitches(), 49);
    s.w.Frames(1);
    EXPECT_FALSE(s.manager->Stitching()) << "every scene plays through";
    s.w.Seconds(2.1);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.7f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, JoggerUperJointHints,
                         ::testing::Values(HintCase{"JoggerUperJoint", true, {-3.74f, 0.33f, 0}, true},
                                           HintCase{"HeelJoint", true, {-3.3f, 0, 0}, false},
                                           HintCase{"Workbench", false, {}, false}),
                         [](const auto& param) { return std::string(param.param.scene); });

TEST(JoggerUperJointManager, CallsOfNextItemOnceThePieceIsInChangeNothing) {
    Station s("HeelJoint", 2);
    s.BringInPiece();
    const int praises = s.Praises();
    for (int i = 0; i < 3; ++i) s.manager->nextItem();
    EXPECT_EQ(s.manager->ItemIndex(), 2) << "still the piece";
    EXPECT_EQ(s.Praises(), praises) << "no further cheer";
    s.PieceAt(0);
    s.PieceAt(1);
    s.w.Frames(1);
    EXPECT_FALSE(s.manager->Stitching());
    EXPECT_FALSE(s.piece->GetComponent<Drag>()) << "the finish still finds its piece";
    s.w.Seconds(2.1);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.7f);
}

TEST(JoggerUperJointManager, WithThePieceAloneItIsBroughtInAtOnce) {
    Station s("HeelJoint", 1, 0);
    s.w.Frames(1);
    EXPECT_EQ(s.manager->ItemIndex(), 0);
    EXPECT_EQ(s.Praises(), 1);
    s.w.Seconds(1.0);
    EXPECT_TRUE(s.manager->Stitching());
}

TEST(JoggerUperJointManager, WithNoItemsNothingHappens) {
    Station empty("HeelJoint", 1, 0);
    empty.manager->DragItems.clear();
    empty.w.Seconds(2.0);
    EXPECT_EQ(empty.manager->ItemIndex(), -1);
    EXPECT_FALSE(empty.manager->Stitching());
    EXPECT_EQ(empty.Praises(), 0);
}

TEST(AttachSole, WithoutAJoiningStationThePlacementListenerHearsOfIt) {
    Station s("HeelDecoration");
    auto listener = s.w->CreateObject("Decoration")->AddComponent<StandInDecoration>();
    game::MakeLive<game::PlacementListener>(*listener);
    // The joining station is live: it is told, the listener is not.
    s.w.Seconds(1.0);
    s.Place(0);
    EXPECT_EQ(s.manager->ItemIndex(), 1);
    EXPECT_EQ(listener->calls, 0);
    // Its scene gone (here: its object), the listener is told instead.
    s.w.Seconds(1.0);  // the second part is in
    s.w->DestroyImmediate(s.manager->ObjectRef());
    s.Place(1);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_FALSE(s.parts[1]->ActiveSelf());
    EXPECT_EQ(s.targets[1]->GetComponent<engine::SpriteRenderer>()->color, (engine::Color{1, 1, 1, 1}));
}

TEST(AttachSole, WithNeitherListenerLiveOnlyThePartAndItsOutlineChange) {
    Station s("HeelDecoration");
    auto listener = s.w->CreateObject("Decoration")->AddComponent<StandInDecoration>();
    game::MakeLive<game::PlacementListener>(*listener);
    s.w->DestroyImmediate(s.manager->ObjectRef());
    s.w->DestroyImmediate(listener->ObjectRef());
    EXPECT_EQ(game::Live<game::PlacementListener>(*s.w), nullptr);
    s.Place(0);
    EXPECT_FALSE(s.parts[0]->ActiveSelf());
    EXPECT_EQ(s.targets[0]->GetComponent<engine::SpriteRenderer>()->color, (engine::Color{1, 1, 1, 1}));
    // A component that is no listener is never taken for one.
    game::MakeLive<game::PlacementListener>(*s.targets[1]->GetComponent<game::AttachSole>());
    EXPECT_EQ(game::Live<game::PlacementListener>(*s.w), nullptr);
}

}  // namespace
