// The two trace-and-cut scenes of the sneaker line as shipped, played through with the pointer:
// every mask of both outlines is erased when the pointer is held throughout, each piece leaves,
// and the next button leads to the loading screen with the scene that follows.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/physics2d.h"
#include "sneaker/jogger_manager.h"
#include "support/station_scene.h"

using engine::ObjectHandle;
using game::JoggerManager;

namespace {

struct Played {
    const char* scene;
    int nextSceneNumber;
    size_t masks1, masks2;  // the lengths of the two mask lists
};
void PrintTo(const Played& p, std::ostream* out) { *out << p.scene; }

class JoggerScene : public station_testing::StationScene, public ::testing::WithParamInterface<Played> {
protected:
    void SetUp() override { Open(GetParam().scene); }
};

TEST_P(JoggerScene, HoldingThroughoutErasesEveryMaskAndTheNextButtonLeadsOn) {
    const Played& p = GetParam();
    auto manager = JoggerManager::Instance;
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->PencilMasks1.size(), p.masks1);
    ASSERT_EQ(manager->PencilMasks2.size(), p.masks2);
    const auto masks1 = manager->PencilMasks1;
    const auto masks2 = manager->PencilMasks2;
    ObjectHandle traceStart = w->Find("Tools/TraceStart");
    ObjectHandle cutStart = w->Find("Tools/CutStart");
    ASSERT_TRUE(traceStart && cutStart);

    // The intro: neither start object can be reached until the item is in.
    EXPECT_FALSE(traceStart->ActiveInHierarchy());
    EXPECT_FALSE(cutStart->ActiveInHierarchy());
    ASSERT_TRUE(StepUntil([&] { return traceStart->ActiveInHierarchy(); }, 3.0));
    EXPECT_TRUE(w->Find("Indicator")->ActiveSelf());
    EXPECT_FALSE(cutStart->ActiveInHierarchy());

    // Press the tracing start and hold through both outlines.
    Press("Tools/TraceStart");
    ASSERT_TRUE(StepUntil([&] { return manager->StepCount() == 2; }, 15.0)) << "both outlines traced";
    for (size_t i = 0; i < masks1.size(); ++i) EXPECT_FALSE(masks1[i]) << "first outline, mask " << i;
    for (size_t i = 0; i < masks2.size(); ++i) EXPECT_FALSE(masks2[i]) << "second outline, mask " << i;
    Release("Tools/TraceStart");

    // The hand-over brings the cutting start; press it and hold through both cuts.
    ASSERT_TRUE(StepUntil([&] { return cutStart->ActiveInHierarchy(); }, 5.0));
    EXPECT_TRUE(w->Find("Indicator")->ActiveSelf());
    EXPECT_FALSE(w->Find("Tools/PencilArm")->ActiveSelf()) << "the pencil is put away for the cut";
    Press("Tools/CutStart");
    ASSERT_TRUE(StepUntil([&] { return manager->StepCount() == 4; }, 12.0)) << "both outlines cut";
    Release("Tools/CutStart");

    // The pieces leave and the next button rises; pressing it leads to the loading screen.
    ObjectHandle next = w->Find("Nextbtn");
    ASSERT_TRUE(StepUntil([&] { return next->Position().y >= -2.7f - 1e-4f; }, 8.0));
    EXPECT_GE(w->Find("CutItem")->Position().x, 12.0f);
    EXPECT_GE(w->Find("OuterSheet")->Position().x, 17.0f);
    EXPECT_TRUE(w->Find("Nextbtn")->GetComponent<engine::Collider2D>());
    ClickWorldButton("Nextbtn");
    ASSERT_TRUE(StepUntilScene("LoadingScene", 8.0));
    EXPECT_EQ(NextSceneNumber(), p.nextSceneNumber);
}

INSTANTIATE_TEST_SUITE_P(Scenes, JoggerScene,
                         ::testing::Values(Played{"JoggerSole", 3, 58, 52}, Played{"JoggerMidSole", 4, 55, 48}),
                         [](const auto& param) { return std::string(param.param.scene); });

}  // namespace
