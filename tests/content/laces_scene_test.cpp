// The lace scene as shipped, played with the pointer for each design: its button shows that
// design alone, a press on the start badge held throughout draws every piece, the bow pops in,
// and the next button leads to the loading screen for scene 7. Also what the scene loader refuses
// in a lace design.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene_file.h"
#include "sneaker/jogger_mini_game_manager.h"
#include "support/station_scene.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using game::JoggerMiniGameManager;

namespace {

constexpr int kDesigns = 4;

class LaceScene : public station_testing::StationScene, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Open("JogerMiniGame");
        manager = w->FindComponent<JoggerMiniGameManager>();
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->LasesDesign.size(), static_cast<size_t>(kDesigns));
    }
    engine::Ref<JoggerMiniGameManager> manager;
};

TEST_P(LaceScene, TheChosenDesignIsDrawnWhileHeldAndTheNextButtonLeadsOn) {
    const int design = GetParam();
    w.Frames(30);  // during the intro: the buttons work already
    ASSERT_TRUE(Active("DesignCanvas/Panel"));
    EXPECT_FALSE(Active("Indicator"));
    ClickUiButton("DesignCanvas/Panel/Choices/Design" + std::to_string(design));
    ASSERT_TRUE(manager->Drawing());
    EXPECT_EQ(manager->ChosenDesign(), design);
    EXPECT_FALSE(Active("DesignCanvas/Panel"));
    EXPECT_TRUE(Active("Indicator"));
    for (int i = 0; i < kDesigns; ++i) {
        const ObjectHandle root = manager->LasesDesign[static_cast<size_t>(i)].SingleLase[0]->Parent();
        EXPECT_EQ(root->ActiveInHierarchy(), i == design) << "design " << i;
    }

    // The start badge answers a press; holding draws every piece in turn.
    const ObjectHandle start = Find("Sneaker/LaceStart");
    ASSERT_TRUE(start->CompareTag("Finish"));
    Press("Sneaker/LaceStart");
    ASSERT_TRUE(StepUntil([&] { return !manager->Drawing(); }, 20.0)) << "the lace is drawn";
    for (const ObjectHandle& piece : manager->LasesDesign[static_cast<size_t>(design)].SingleLase) {
        EXPECT_GE(piece->LocalScale().x, 1.0f) << piece->Path();
        EXPECT_GE(piece->LocalScale().y, 1.0f) << piece->Path();
    }
    const ObjectHandle next = Find("Nextbtn");
    ASSERT_TRUE(StepUntil([&] { return next->Position().y >= -2.8f - 1e-4f; }, 3.0));
    EXPECT_FLOAT_EQ(Find("Sneaker/Bow")->LocalScale().x, 1.0f);
    EXPECT_FALSE(start->ActiveSelf()) << "the start badge gave way to the bow";
    Release("Sneaker/LaceStart");
    w.Frames(1);
    ClickWorldButton("Nextbtn");
    ASSERT_TRUE(StepUntilScene("LoadingScene", 8.0));
    EXPECT_EQ(NextSceneNumber(), 7);
}

INSTANTIATE_TEST_SUITE_P(Designs, LaceScene, ::testing::Range(0, kDesigns));

class LaceSceneWiring : public station_testing::StationScene {};

TEST_F(LaceSceneWiring, TheDesignButtonsCallSelectionWithTheirOwnIndex) {
    Open("JogerMiniGame");
    // The design buttons call Selection with their own index, in the order of LasesDesign.
    for (int i = 0; i < kDesigns; ++i) {
        const ObjectHandle button = Find("DesignCanvas/Panel/Choices/Design" + std::to_string(i));
        const auto& onClick = button->GetComponent<engine::Button>()->onClick;
        ASSERT_EQ(onClick.size(), 1u);
        EXPECT_EQ(onClick[0].operation, "Selection");
        EXPECT_EQ(onClick[0].argument.integer, i);
    }
    EXPECT_LT(Find("Sneaker/Bow")->LocalScale().x, 1.0f) << "the bow grows in";
}

// A lace design in a scene file that the loader refuses, and the message it gives.
struct Refused {
    const char* what;
    const char* designs;  // the LasesDesign value
    const char* message;  // part of the error
    const char* container = "Panel/Choices/Container";  // the Container value
};

TEST(LaceSceneFile, ADesignWithoutPiecesOrAContainerWithoutItsPanelIsRefusedNamingIt) {
    game::RegisterGameTypes();
    const Refused table[] = {
        {"no pieces", R"([{"SingleLase": ["Root/Piece"]}, {"SingleLase": []}])", "design 1 has no pieces in SingleLase"},
        {"no pieces under the root", R"([{"SingleLase": {"childrenOf": "Empty"}}])", "design 0 has no pieces in SingleLase"},
        {"a misspelt member", R"([{"SingleLace": ["Root/Piece"]}])", "Lases has no field 'SingleLace'"},
        // A choice hides Container's grandparent: without one it would stay over the lace.
        {"a container without a grandparent", R"([{"SingleLase": ["Root/Piece"]}])", "'Panel/Choices' has no grandparent", "Panel/Choices"},
        {"no container", R"([{"SingleLase": ["Root/Piece"]}])", "field 'Container': no object", "null"},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "laces_refused.scene";
    for (const Refused& row : table) {
        SCOPED_TRACE(row.what);
        const std::string container = std::string(row.container) == "null" ? "null" : "\"" + std::string(row.container) + "\"";
        std::ofstream(file) << R"({"objects": [{"name": "Root", "children": [{"name": "Piece"}]}, {"name": "Empty"},
            {"name": "Panel", "children": [{"name": "Choices", "children": [{"name": "Container"}]}]},
            {"name": "Manager", "components": [{"type": "JoggerMiniGameManager", "Container": )"
                            << container << R"(, "LasesDesign": )" << row.designs << "}]}]}\n";
        testing_support::TestWorld w;
        std::string error;
        w->RegisterScene("Laces", [&](engine::World& world, std::string&) {
            engine::SceneFileError e;
            const bool built = engine::BuildSceneFromFile(world, file.string(), e);
            error = e.ToString();
            return built;
        });
        EXPECT_FALSE(w->LoadSceneNow("Laces"));
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
        EXPECT_NE(error.find("'Manager'"), std::string::npos) << "names the object: " << error;
        EXPECT_FALSE(w->Find("Root")) << "nothing of a refused file is built";
    }
    std::filesystem::remove(file);
}

}  // namespace
