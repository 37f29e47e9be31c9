// The heel line's trace-and-cut scenes as shipped, played through with the pointer: every mask is
// erased when the pointer is held throughout, the sole's piece loses its own animation and the
// vamp's scraps go as their cuts end, the piece leaves, and the next button leads to the loading
// screen with the scene that follows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "heel/heel_sole_manager.h"
#include "heel/heel_vamp.h"
#include "platform/animation.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "support/station_scene.h"

using engine::ObjectHandle;
using engine::Ref;
using game::HeelSoleManager;
using game::HeelVamp;

namespace {

struct Played {
    const char* scene;
    int nextSceneNumber;
    size_t masks;
};
void PrintTo(const Played& p, std::ostream* out) { *out << p.scene; }

class HeelSoleScene : public station_testing::StationScene, public ::testing::WithParamInterface<Played> {
protected:
    void SetUp() override { Open(GetParam().scene); }
};

TEST_P(HeelSoleScene, HoldingThroughoutErasesEveryMaskAndTheNextButtonLeadsOn) {
    const Played& p = GetParam();
    auto manager = HeelSoleManager::Instance;
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->PencilMasks.size(), p.masks);
    // As the scene gives them the last mask of the list is the first to erase, with its collider on.
    ASSERT_TRUE(manager->PencilMasks.back()->GetComponent<engine::Collider2D>()->Enabled());
    const auto masks = manager->PencilMasks;
    ObjectHandle traceStart = w->Find("HeelSoleManager/TraceStart");
    ObjectHandle cutStart = w->Find("HeelSoleManager/CutStart");
    ASSERT_TRUE(traceStart && cutStart);

    // The intro: neither start object can be reached until the item is in.
    EXPECT_FALSE(traceStart->ActiveInHierarchy());
    EXPECT_FALSE(cutStart->ActiveInHierarchy());
    ASSERT_TRUE(StepUntil([&] { return traceStart->ActiveInHierarchy(); }, 3.0));
    EXPECT_TRUE(w->Find("Indicator")->ActiveSelf());
    EXPECT_FALSE(cutStart->ActiveInHierarchy());

    // Press the tracing start and hold through the outline.
    bool began = false;
    ASSERT_TRUE(HoldUntil("HeelSoleManager/TraceStart", [&] { return (began |= manager->TracingActive()) && !manager->TracingActive(); }, 10.0))
        << "the outline traced";
    for (size_t i = 0; i < masks.size(); ++i) EXPECT_FALSE(masks[i]) << "mask " << i;

    // The hand-over brings the cutting start; press it and hold through the cut.
    ASSERT_TRUE(StepUntil([&] { return cutStart->ActiveInHierarchy(); }, 5.0));
    EXPECT_TRUE(w->Find("Indicator")->ActiveSelf());
    EXPECT_FALSE(w->Find("HeelSoleManager/PencilArm")->ActiveSelf()) << "the pencil is put away for the cut";
    ASSERT_TRUE(w->Find("CutItem")->GetComponent<engine::Animator>());
    began = false;
    ASSERT_TRUE(HoldUntil("HeelSoleManager/CutStart", [&] { return (began |= manager->CuttingActive()) && !manager->CuttingActive(); }, 10.0))
        << "the outline cut";
    w.Frames(1);
    EXPECT_FALSE(w->Find("CutItem")->GetComponent<engine::Animator>()) << "the piece's twinkle is over";

    // The piece leaves and the next button rises; pressing it leads to the loading screen.
    ObjectHandle next = w->Find("Nextbtn");
    ASSERT_TRUE(StepUntil([&] { return next->Position().y >= -2.7f - 1e-4f; }, 8.0));
    EXPECT_GE(w->Find("CutItem")->Position().x, 12.0f);
    EXPECT_GE(w->Find("OuterSheet")->Position().x, 17.0f);
    ClickWorldButton("Nextbtn");
    ASSERT_TRUE(StepUntilScene("LoadingScene", 5.0));
    EXPECT_EQ(NextSceneNumber(), p.nextSceneNumber);
}

class HeelVampScene : public station_testing::StationScene {
protected:
    void SetUp() override { Open("HeelVamp"); }
    Ref<HeelVamp> Manager() { return w->FindComponent<HeelVamp>(); }
    bool HasSpriteMask(const std::string& path) { return static_cast<bool>(Find(path)->GetComponent<engine::SpriteMask>()); }
};

TEST_F(HeelVampScene, OneHoldTracesTheThreeOutlinesOneHoldCutsThemAndTheNextButtonLeadsOn) {
    auto manager = Manager();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->Masks.size(), 56u + 23u + 15u) << "the edge's, the throat's and the heart's";
    const auto masks = manager->Masks;
    for (size_t i = 0; i < masks.size(); ++i) {
        EXPECT_EQ(masks[i]->GetComponent<engine::Collider2D>()->Enabled(), i == 0) << "only the first answers at the start, mask " << i;
    }
    ASSERT_TRUE(StepUntil([&] { return Active("HeelVamp/TraceStart"); }, 3.0));
    EXPECT_NEAR(w->Find("Indicator")->Position().x, 5.0f, 1e-4);

    ASSERT_TRUE(HoldUntil("HeelVamp/TraceStart", [&] { return manager->StepCount() == 3; }, 15.0)) << "three outlines in one hold";
    for (size_t i = 0; i < masks.size(); ++i) EXPECT_FALSE(masks[i]) << "mask " << i;

    ASSERT_TRUE(StepUntil([&] { return Active("HeelVamp/CutStart"); }, 5.0));
    EXPECT_NEAR(w->Find("CutItem")->Position().x, 5.0f, 1e-4);
    EXPECT_TRUE(Active("CutItem/Board/ThroatScrap"));
    EXPECT_FALSE(Active("CutItem/Board/Fills")) << "the fills give way to the scraps";
    // The first cut takes the throat's scrap away, the second the heart's.
    ASSERT_TRUE(HoldUntil("HeelVamp/CutStart", [&] { return manager->StepCount() == 4; }, 5.0));
    w.Frames(1);
    EXPECT_FALSE(HasSpriteMask("CutItem/Board/ThroatScrap"));
    EXPECT_TRUE(HasSpriteMask("CutItem/Board/HeartScrap"));
    ASSERT_TRUE(HoldUntil("HeelVamp/CutStart", [&] { return manager->StepCount() == 6; }, 10.0)) << "the heart and the edge";
    w.Frames(1);
    EXPECT_FALSE(HasSpriteMask("CutItem/Board/HeartScrap"));

    ObjectHandle next = w->Find("Nextbtn");
    ASSERT_TRUE(StepUntil([&] { return next->Position().y >= -2.7f - 1e-4f; }, 8.0));
    EXPECT_GE(w->Find("CutItem")->Position().x, 12.0f);
    ClickWorldButton("Nextbtn");
    ASSERT_TRUE(StepUntilScene("LoadingScene", 5.0));
    EXPECT_EQ(NextSceneNumber(), 12);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HeelSoleScene,
                         ::testing::Values(Played{"HeelSole", 9, 56}, Played{"HeelMidSole", 10, 52}),
                         [](const auto& param) { return std::string(param.param.scene); });

}  // namespace
