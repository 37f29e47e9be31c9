// The two joining scenes as shipped, played with the pointer: each part dragged onto the outline
// of its name, then the piece held and slid so that each mark in turn comes under the needle;
// every mark is stitched, the piece leaves and the next button leads to the loading screen with
// the scene that follows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "flow/made_shoes.h"
#include "game_registry.h"
#include "platform/physics2d.h"
#include "platform/scene_file.h"
#include "platform/render.h"
#include "sneaker/attach_sole.h"
#include "sneaker/jogger_uper_joint_manager.h"
#include "support/station_rig.h"
#include "support/station_scene.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Vec3;
using game::JoggerUperJointManager;

namespace {

struct Played {
    const char* scene;
    int nextSceneNumber;
    size_t parts, marks;
    Vec3 firstHint;
};
void PrintTo(const Played& p, std::ostream* out) { *out << p.scene; }

class JoiningScene : public station_testing::StationScene, public ::testing::WithParamInterface<Played> {
protected:
    void SetUp() override { Open(GetParam().scene); }

    Vec3 Pointer() { return w->MainCamera().ScreenToWorld(w->GetInput().PointerPosition()); }
    void MoveTo(Vec3 at) {
        station_testing::MoveTo(*w, at);
        w.Frames(1);
    }
    // Presses on `object`, slides the pointer by `by` over `frames` frames (stopping early once the
    // object is hidden: placed) and lets go.
    void DragBy(const ObjectHandle& object, Vec3 by, int frames) {
        w->GetInput().PointerDown(w->MainCamera().WorldToScreen(object->Position()));
        w.Frames(1);
        const Vec3 from = Pointer();
        for (int f = 1; f <= frames && object->ActiveSelf(); ++f) MoveTo(from + by * (static_cast<float>(f) / static_cast<float>(frames)));
        station_testing::ReleaseHere(*w);
        w.Frames(1);
    }
    ObjectHandle TargetNamed(const std::string& name) {
        for (const auto& t : w->FindComponents<game::AttachSole>()) {
            if (t->Object().Name() == name) return t->ObjectRef();
        }
        return {};
    }
};

TEST_P(JoiningScene, EveryPartIsPlacedEveryMarkStitchedAndTheNextButtonLeadsOn) {
    const Played& p = GetParam();
    auto manager = JoggerUperJointManager::Instance;
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->DragItems.size(), p.parts + 1);
    ASSERT_EQ(manager->Masks.size(), p.marks);
    const auto marks = manager->Masks;
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i]->GetComponent<engine::Collider2D>()->Enabled(), i == 0) << "only the first mark's collider is on";
    }

    for (size_t i = 0; i < p.parts; ++i) {
        const ObjectHandle part = manager->DragItems[i];
        SCOPED_TRACE(part->Name());
        ASSERT_TRUE(StepUntil([&] { return std::fabs(part->Position().x - 2.5f) < 1e-4f; }, 2.0));
        const ObjectHandle target = TargetNamed(part->Name());
        ASSERT_TRUE(target);
        const auto sprite = target->GetComponent<engine::SpriteRenderer>();
        EXPECT_LT(sprite->color.a, 1.0f) << "a ghost until filled";
        // Picked up by its middle and slid onto the outline.
        DragBy(part, target->Position() - part->Position(), 30);
        EXPECT_FALSE(part->ActiveSelf());
        EXPECT_EQ(sprite->color, (engine::Color{1, 1, 1, 1}));
    }

    // The piece slides in; the hint shows where stitching starts.
    const ObjectHandle piece = manager->DragItems.back();
    ASSERT_TRUE(StepUntil([&] { return manager->Stitching(); }, 2.0));
    EXPECT_NEAR(piece->Position().x, -4.8f, 1e-4);
    EXPECT_TRUE(w->Find("Indicator")->ActiveSelf());
    EXPECT_NEAR(w->Find("Indicator")->Position().x, p.firstHint.x, 1e-4);
    EXPECT_NEAR(w->Find("Indicator")->Position().y, p.firstHint.y, 1e-4);

    // Held throughout, the finger slides at most 0.05 a frame toward bringing the next mark
    // under the needle's point.
    w->GetInput().PointerDown(w->MainCamera().WorldToScreen(piece->Position()));
    w.Frames(1);
    const ObjectHandle point = manager->StichPoint;
    for (int f = 0; f < 60 * 30 && manager->Stitching(); ++f) {
        const auto next = std::find_if(marks.begin(), marks.end(), [](const ObjectHandle& m) { return static_cast<bool>(m); });
        if (next == marks.end()) {
            w.Frames(1);
            continue;
        }
        const Vec3 gap = point->Position() - (*next)->Position();
        const float length = std::hypot(gap.x, gap.y);
        const float step = std::min(length, 0.05f);
        const Vec3 at = Pointer();
        MoveTo(length > 0 ? Vec3{at.x + gap.x / length * step, at.y + gap.y / length * step, 0} : at);
    }
    EXPECT_FALSE(manager->Stitching());
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_FALSE(marks[i]) << "mark " << i;
    station_testing::ReleaseHere(*w);

    ObjectHandle next = w->Find("Nextbtn");
    ASSERT_TRUE(StepUntil([&] { return next->Position().y >= -2.7f - 1e-4f; }, 4.0));
    EXPECT_LE(piece->Position().x, -12.0f + 1e-4f);
    ClickWorldButton("Nextbtn");
    ASSERT_TRUE(StepUntilScene("LoadingScene", 8.0));
    EXPECT_EQ(NextSceneNumber(), p.nextSceneNumber);
}

// A player may move the piece before every part is on it: its outlines go with it and still
// take their parts; a press over the needle still takes the piece.
TEST_P(JoiningScene, ThePieceMovedWhilePlacingStillTakesItsParts) {
    auto manager = JoggerUperJointManager::Instance;
    ASSERT_TRUE(manager);
    const ObjectHandle piece = manager->DragItems.back();
    const ObjectHandle part = manager->DragItems.front();
    ASSERT_TRUE(StepUntil([&] { return std::fabs(part->Position().x - 2.5f) < 1e-4f; }, 2.0));
    const Vec3 before = piece->Position();
    DragBy(piece, {-0.5f, -0.4f, 0}, 20);
    EXPECT_NEAR(piece->Position().x, before.x - 0.5f, 1e-3) << "left where it was let go";

    DragBy(part, TargetNamed(part->Name())->Position() - part->Position(), 30);
    EXPECT_FALSE(part->ActiveSelf()) << "placed on its outline where the piece now lies";
    EXPECT_EQ(manager->ItemIndex(), 1);

    // Slid over the needle and taken up again right there.
    const Vec3 needle = manager->StichPoint->Position();
    DragBy(piece, needle - piece->Position(), 20);
    const Vec3 over = piece->Position();
    ASSERT_NEAR(over.x, needle.x, 1e-3);
    w->GetInput().PointerDown(w->MainCamera().WorldToScreen(needle));
    w.Frames(1);
    MoveTo(needle + Vec3{0.5f, 0, 0});
    station_testing::ReleaseHere(*w);
    w.Frames(1);
    EXPECT_NEAR(piece->Position().x, over.x + 0.5f, 1e-3) << "the press over the needle took the piece";
}

TEST_P(JoiningScene, EveryPartButThePieceHasOneOutlineOfItsName) {
    // Every part but the piece has exactly one outline of its name, and the piece has none.
    auto manager = JoggerUperJointManager::Instance;
    ASSERT_TRUE(manager);
    const auto targets = w->FindComponents<game::AttachSole>();
    for (size_t i = 0; i < manager->DragItems.size(); ++i) {
        const std::string name = manager->DragItems[i]->Name();
        const auto n = std::count_if(targets.begin(), targets.end(), [&](const auto& t) { return t->Object().Name() == name; });
        EXPECT_EQ(n, i + 1 < manager->DragItems.size() ? 1 : 0) << name;
    }
}

// The pump's seam as a child stitches it: the piece held and slid so that the needle runs along
// the seam the player sees (the line of its marks), in two drags with a new grip half way, at a
// steady 0.9 world units a second, the finger wandering about the line within a finger's width
// (0.8 units across: 61 px on the 768 px canvas, about 5 mm on a phone). Nine tries in ten
// finish the seam in that one pass; with a mark box and a needle box the size of a pencil dot,
// four did.
class HeelSeamByFinger : public station_testing::StationScene {
protected:
    void SetUp() override { Open("HeelJoint"); }
    Vec3 Pointer() { return w->MainCamera().ScreenToWorld(w->GetInput().PointerPosition()); }

    // Brings every part onto its outline (placed straight over it) and waits for the piece.
    bool PlaceTheParts(JoggerUperJointManager& manager) {
        for (size_t i = 0; i + 1 < manager.DragItems.size(); ++i) {
            const ObjectHandle part = manager.DragItems[i];
            if (!StepUntil([&] { return std::fabs(part->Position().x - JoggerUperJointManager::kPartX) < 1e-4f; }, 2.0)) return false;
            ObjectHandle target;
            for (const auto& t : w->FindComponents<game::AttachSole>()) {
                if (t->Object().Name() == part->Name()) target = t->ObjectRef();
            }
            station_testing::PointerHand<testing_support::TestWorld> hand{w};
            hand.Press(part->Position());
            for (int f = 1; f <= 20 && part->ActiveSelf(); ++f) hand.MoveTo(part->Position() + (target->Position() - part->Position()) * 0.25f);
            hand.Release();
            if (part->ActiveSelf()) return false;
        }
        return StepUntil([&] { return manager.Stitching(); }, 2.0);
    }

    // One try with the finger's wander drawn from `seed`; true when the seam is finished.
    bool StitchOnce(unsigned seed) {
        if (!w->LoadSceneNow("HeelJoint")) return false;
        auto manager = JoggerUperJointManager::Instance;
        if (!manager || !PlaceTheParts(*manager)) return false;
        const ObjectHandle piece = manager->DragItems.back();
        const Vec3 needle = manager->StichPoint->Position();
        // The seam as drawn: its marks, relative to the piece.
        std::vector<Vec3> seam;
        for (const ObjectHandle& m : manager->Masks) seam.push_back(m->Position() - piece->Position());

        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        constexpr float kWander = 0.4f;  // half a finger's width
        Vec3 wanderFrom{}, wanderTo{};
        int wanderFrame = 0;
        auto wander = [&] {
            // A new aim every 0.2 s, reached smoothly: a hand drifts, it does not twitch.
            if (wanderFrame % 12 == 0) {
                wanderFrom = wanderTo;
                do {
                    wanderTo = {unit(random) * kWander, unit(random) * kWander, 0};
                } while (wanderTo.x * wanderTo.x + wanderTo.y * wanderTo.y > kWander * kWander);
            }
            const float t = static_cast<float>(wanderFrame++ % 12) / 12.0f;
            return wanderFrom + (wanderTo - wanderFrom) * t;
        };

        station_testing::PointerHand<testing_support::TestWorld> hand{w};
        const Vec3 grip = piece->Position();
        hand.Press(grip);
        // The finger holds the piece at its middle: with seam point `s` under the needle it is
        // at needle - s.
        auto lerp = [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; };
        // First the seam's start comes to the needle, over a second.
        for (int f = 1; f <= 60; ++f) hand.MoveTo(lerp(grip, needle - seam.front(), static_cast<float>(f) / 60.0f) + wander());
        // Then along it, with a new grip half way (let go and taken again where the finger is).
        constexpr float kStep = 0.9f / 60.0f;  // world units a frame
        for (size_t i = 1; i < seam.size(); ++i) {
            if (i == seam.size() / 2) {
                const Vec3 at = Pointer();
                hand.Release();
                hand.Press(at);
            }
            const Vec3 a = seam[i - 1], b = seam[i];
            const int frames = std::max(1, static_cast<int>(std::lround(std::hypot(b.x - a.x, b.y - a.y) / kStep)));
            for (int f = 1; f <= frames; ++f) hand.MoveTo(needle - lerp(a, b, static_cast<float>(f) / static_cast<float>(frames)) + wander());
        }
        hand.Release();
        return StepUntil([&] { return !manager->Stitching(); }, 0.5);
    }
};

// The ring sits on the next mark to stitch, and only there, as the seam is sewn.
TEST_F(HeelSeamByFinger, OnlyTheNextMarkWearsTheRing) {
    auto manager = JoggerUperJointManager::Instance;
    ASSERT_TRUE(manager && PlaceTheParts(*manager));
    const auto marks = manager->Masks;
    auto ringed = [&] {
        std::vector<size_t> on;
        for (size_t i = 0; i < marks.size(); ++i) {
            if (marks[i] && marks[i]->GetChild(0)->ActiveSelf()) on.push_back(i);
        }
        return on;
    };
    w.Frames(1);
    EXPECT_EQ(ringed(), std::vector<size_t>{0});
    // Slide the first marks under the needle, holding the piece.
    const ObjectHandle piece = manager->DragItems.back();
    const Vec3 needle = manager->StichPoint->Position();
    station_testing::PointerHand<testing_support::TestWorld> hand{w};
    hand.Press(piece->Position());
    const Vec3 to = Pointer() + needle - marks[5]->Position();
    const Vec3 from = Pointer();
    for (int f = 1; f <= 60; ++f) hand.MoveTo(from + (to - from) * (static_cast<float>(f) / 60.0f));
    w.Frames(1);
    const auto on = ringed();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_GE(on[0], 3u) << "the ring moved on with the stitches";
    EXPECT_FALSE(marks[on[0] - 1]) << "the ringed mark is the first one left";
    hand.Release();
}

// The strip of finished parts: the soles of the stations before hang there from the start, the
// pump joins them once the station is done, and a later visit finds it there.
TEST_F(HeelSeamByFinger, TheJoinedPumpComesToRestInTheStripOfFinishedParts) {
    game::ShoeInProgress::Clear();
    game::ShoeInProgress::Finish(0);
    game::ShoeInProgress::Finish(1);
    ASSERT_TRUE(w->LoadSceneNow("HeelJoint"));
    w.Frames(1);
    auto shown = [&] {
        std::string s;
        for (const char* part : {"Sole", "MidSole", "Pump", "Vamp", "Sock"}) s += Active(std::string("FinishedParts/") + part) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(), "11000");
    ASSERT_TRUE(StitchOnce(3));
    EXPECT_EQ(shown(), "11000") << "not while the piece is still leaving";
    const ObjectHandle next = Find("Nextbtn");
    ASSERT_TRUE(StepUntil([&] { return next->Position().y >= -2.7f - 1e-4f; }, 4.0));
    EXPECT_EQ(shown(), "11100");
    EXPECT_TRUE(game::ShoeInProgress::Finished(2));
    ASSERT_TRUE(w->LoadSceneNow("HeelJoint"));
    w.Frames(1);
    EXPECT_EQ(shown(), "11000") << "the station's own part joins again only when it is done";
    game::ShoeInProgress::Clear();
}

TEST_F(HeelSeamByFinger, AFingerAlongTheSeamFinishesItNineTimesInTen) {
    int finished = 0;
    std::string missed;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        if (StitchOnce(seed)) {
            ++finished;
        } else {
            missed += " " + std::to_string(seed);
        }
    }
    EXPECT_GE(finished, 9) << "seeds left unfinished:" << missed;
}

// A joining station whose stitch point or a mark has no 2D collider could never be stitched: the
// loader refuses the file and says which field and object.
TEST(JoiningSceneFile, AStitchPointOrAMarkWithoutACollider) {
    game::RegisterGameTypes();
    struct Row {
        const char* what;
        const char* objects;   // the scene's objects besides the manager
        const char* message;   // part of the error
    };
    const std::vector<Row> table = {
        {"the stitch point", R"({"name": "Point"}, {"name": "Seam", "children": [{"name": "Mark0", "components": [{"type": "BoxCollider2D"}]}]})",
         "field 'StichPoint': 'Point' has no 2D collider"},
        {"the second mark", R"({"name": "Point", "components": [{"type": "BoxCollider2D"}]},
            {"name": "Seam", "children": [{"name": "Mark0", "components": [{"type": "BoxCollider2D"}]}, {"name": "Mark1"}]})",
         "field 'Masks': mark 1 ('Seam/Mark1') has no 2D collider"},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("joining_refused_" + std::to_string(::getpid()) + ".scene");
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        std::ofstream(file) << R"({"objects": [)" << row.objects << R"(,
            {"name": "Manager", "components": [{"type": "JoggerUperJointManager", "Masks": {"childrenOf": "Seam"}, "StichPoint": "Point"}]}]})" << "\n";
        testing_support::TestWorld w;
        std::string error;
        w->RegisterScene("Joining", [&](engine::World& world, std::string&) {
            engine::SceneFileError e;
            const bool built = engine::BuildSceneFromFile(world, file.string(), e);
            error = e.ToString();
            return built;
        });
        EXPECT_FALSE(w->LoadSceneNow("Joining"));
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
        EXPECT_NE(error.find("'Manager'"), std::string::npos) << "names the object: " << error;
        EXPECT_FALSE(w->Find("Seam")) << "nothing of a refused file is built";
    }
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Scenes, JoiningScene,
                         ::testing::Values(Played{"JoggerUperJoint", 6, 3, 56, {-3.74f, 0.33f, 0}},
                                           Played{"HeelJoint", 11, 2, 44, {-3.3f, 0, 0}}),
                         [](const auto& param) { return std::string(param.param.scene); });

}  // namespace
