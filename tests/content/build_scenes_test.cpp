// Every scene of the build's list (scenes/build.json), loaded as the game loads it (after the main
// menu, whose sound manager and ad wrapper live on), is wired completely: every button's binding
// reaches an operation of its kind on a live component, and every sprite and image names a file
// that exists. The loader refuses what it can see in one file; these are the checks it cannot make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/assets.h"
#include "platform/data_file.h"
#include "platform/scene_file.h"
#include "support/scene_checks.h"
#include "support/test_world.h"

namespace {

std::vector<std::string> BuildScenes() {
    engine::DataValue list;
    std::string error;
    std::vector<std::string> names;
    if (!engine::ParseDataFile(engine::Assets().PathOf("scenes/build.json"), list, error)) return names;
    if (const engine::DataValue* scenes = list.Get("scenes"); scenes && scenes->IsList()) {
        for (const engine::DataValue& name : scenes->AsList()) {
            if (name.IsString()) names.push_back(name.AsString());
        }
    }
    return names;
}

class BuildScene : public ::testing::TestWithParam<std::string> {};

TEST_P(BuildScene, IsWiredCompletely) {
    game::RegisterGameTypes();
    testing_support::TestWorld w;
    std::string error;
    ASSERT_TRUE(engine::RegisterBuildScenes(*w, error)) << error;
    ASSERT_TRUE(w->LoadSceneNow("MainMenu", error)) << error;
    ASSERT_TRUE(w->LoadSceneNow(GetParam(), error)) << error;
    w.Frames(1);  // the components' Start, where some add their buttons' handlers
    testing_support::ExpectEveryBindingResolves(*w);
    testing_support::ExpectEverySpriteExists(*w);
}

INSTANTIATE_TEST_SUITE_P(Build, BuildScene, ::testing::ValuesIn(BuildScenes()), [](const auto& param) { return param.param; });

}  // namespace
