// The upper cutting scene as shipped, played through with the pointer: pressed on the start badge
// and held to the end, the scissors cut round each design's own outline in turn (so each clip's
// keys and the scene's placing agree) and uncovers its cut edge as it goes, the screen goes white
// between designs, and the next button leads to the loading screen with scene 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/assets.h"
#include "platform/svg_path.h"
#include "sneaker/uper_making_manager.h"
#include "support/station_scene.h"

using engine::ObjectHandle;
using engine::Vec2;
using engine::Vec3;
using game::UperMakingManager;

namespace {

class UperMakingScene : public station_testing::StationScene {
protected:
    void SetUp() override { Open("UperMaking"); }

    // The outline of a design in world units, where the design stands.
    std::vector<Vec2> Outline(const std::string& art, const ObjectHandle& design) {
        engine::SvgPath path;
        std::string error;
        EXPECT_TRUE(w->GetAssets().SvgPathById("art/upper_" + art + "_cutline.svg", "outline", path, error)) << error;
        std::vector<Vec2> points;
        if (path.Subpaths().empty()) return points;
        for (const Vec2& p : path.Subpaths()[0].points) {
            const Vec2 at = engine::SvgToWorld(p);
            points.push_back({at.x + design->Position().x, at.y + design->Position().y});
        }
        return points;
    }
    static float Distance(const std::vector<Vec2>& outline, Vec3 point) {
        float best = std::numeric_limits<float>::max();
        for (const Vec2& p : outline) best = std::min(best, std::hypot(p.x - point.x, p.y - point.y));
        return best;
    }
};

TEST_F(UperMakingScene, HeldFromTheStartPressTheScissorsCutRoundEachDesignAndTheNextButtonLeadsOn) {
    auto manager = w->FindComponent<UperMakingManager>();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->Designs.size(), 3u);
    auto player = manager->Object().GetComponent<engine::Animator>();
    ObjectHandle cutter = Find("UperMakingManager/Scissor/Lift/Cutter");
    ASSERT_TRUE(player && cutter && manager->Fader);
    const char* const arts[] = {"red", "white", "blue"};

    // Nothing can be pressed until the scissors are in and the first design shows its badge.
    EXPECT_FALSE(Active("UperMakingManager/Designs/Red/CutStart"));
    ASSERT_TRUE(StepUntil([&] { return Active("UperMakingManager/Designs/Red/CutStart"); }, 3.0));
    EXPECT_TRUE(Active("Indicator"));
    Press("UperMakingManager/Designs/Red/CutStart");
    w.Frames(1);
    ASSERT_TRUE(manager->IsReady()) << "the flash overlay lets the press through";

    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(arts[i]);
        ASSERT_TRUE(StepUntil([&] { return manager->DesignIndex() == static_cast<int>(i) && manager->IsReady(); }, 10.0));
        EXPECT_TRUE(manager->Designs[i]->ActiveSelf());
        EXPECT_EQ(player->CurrentState(), manager->CuttingStates()[i]);
        float length = 0;
        for (const engine::AnimatorState& state : player->states) {
            if (state.name == player->CurrentState() && state.clip.clip) length = state.clip.clip->length;
        }
        ASSERT_GT(length, 1.0f);
        const std::vector<Vec2> outline = Outline(arts[i], manager->Designs[i]);
        ASSERT_FALSE(outline.empty());
        // Between its rise and its fall the blade tip stays on the line, and it goes all round.
        float worst = 0;
        float leftmost = std::numeric_limits<float>::max();
        int frames = 0;
        while (manager->IsReady() && frames++ < 60 * 10) {
            w.Frames(1);
            const float t = player->StateTime();
            if (manager->IsReady() && t > 0.5f && t < length - 0.5f) {
                worst = std::max(worst, Distance(outline, cutter->Position()));
                leftmost = std::min(leftmost, cutter->Position().x);
            }
        }
        EXPECT_FALSE(manager->IsReady()) << "the cut ended";
        // The seam is gone behind the blade all the way round: the cut edge shows.
        const ObjectHandle seam = manager->Designs[i]->GetChild(2);
        ASSERT_GT(seam->ChildCount(), 50) << "a chain of dots round the outline";
        for (int dot = 0; dot < seam->ChildCount(); ++dot) EXPECT_FALSE(seam->GetChild(dot)->ActiveSelf()) << "seam dot " << dot;
        EXPECT_LT(worst, 0.03f) << "the scissors left the outline";
        float outlineLeft = std::numeric_limits<float>::max();
        for (const Vec2& p : outline) outlineLeft = std::min(outlineLeft, p.x);
        EXPECT_LT(leftmost, outlineLeft + 0.1f) << "the scissors went round the whole design";

        // The offcut leaves and the screen goes white.
        ASSERT_TRUE(StepUntil([&] { return manager->Fader->color.a >= 1.0f; }, 6.0));
        EXPECT_GE(manager->Designs[i]->GetChild(3)->Position().x, 12.0f);
        EXPECT_FALSE(manager->Designs[i]->GetChild(1)->ActiveSelf());
    }

    // Once the next button is up the last piece is still there and the scissors stay away; the
    // button leads on.
    ASSERT_TRUE(StepUntil([&] { return Find("Nextbtn")->Position().y >= -2.8f - 1e-4f; }, 8.0));
    EXPECT_TRUE(manager->Designs[2]->ActiveSelf());
    EXPECT_GE(manager->Scissor->Position().x, 12.0f);
    ASSERT_TRUE(LeaveByTheNextButton(-2.8f, "UperMakingManager/Scissor"));
    EXPECT_EQ(NextSceneNumber(), 5);
}

}  // namespace
