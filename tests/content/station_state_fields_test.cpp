// What scripts read of each station's run-time state, on the shipped scenes: every field below
// reads as it stands when the station opens, and a script cannot write it (the game alone
// changes it). How the values change is each station's own tests' and scripts' business.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/script_driver.h"
#include "support/station_scene.h"

namespace {

struct Field {
    const char* scene;
    const char* object;
    const char* member;  // Type.Field
    const char* value;   // as the station opens
};

class StationStateFields : public station_testing::StationScene {};

TEST_F(StationStateFields, ReadAsTheStationOpensAndRefuseAScriptsWrite) {
    // Rows of one scene stand together, because a scene is opened only when its name differs from
    // the row before: these 15 rows need six openings.
    const std::vector<Field> table = {
        {"HeelVamp", "HeelVamp", "HeelVamp.Anim", "0"},
        {"HeelMiniGame", "HeelMiniGameManager", "HeelMiniGameManager.startKnitting", "false"},
        {"HeelMiniGame", "HeelMiniGameManager", "HeelMiniGameManager.Roll", "false"},
        {"HeelMiniGame", "HeelMiniGameManager", "HeelMiniGameManager.count", "0"},
        {"HeelMiniGame", "HeelMiniGameManager", "HeelMiniGameManager.index", "0"},
        {"JogerMiniGame", "JoggerMiniGameManager", "JoggerMiniGameManager.Selct", "0"},
        {"JogerMiniGame", "JoggerMiniGameManager", "JoggerMiniGameManager.LesesIndex", "0"},
        {"JogerMiniGame", "JoggerMiniGameManager", "JoggerMiniGameManager.Lases", "false"},
        {"UperMaking", "UperMakingManager", "UperMakingManager.Ready", "false"},
        {"UperMaking", "UperMakingManager", "UperMakingManager.index", "0"},
        {"JoggerDecoration", "JoggerDecorationManager", "JoggerDecorationManager.Colr", "false"},
        {"JoggerDecoration", "JoggerDecorationManager", "JoggerDecorationManager.Bgs", "false"},
        {"HeelDecoration", "HeelDecorationManager", "HeelDecorationManager.Clr", "false"},
        {"HeelDecoration", "HeelDecorationManager", "HeelDecorationManager.Flp", "false"},
        {"HeelDecoration", "HeelDecorationManager", "HeelDecorationManager.enabled", "true"},
    };
    // Empty matches no row, so the first row opens its scene.
    std::string open;
    for (const Field& f : table) {
        SCOPED_TRACE(std::string(f.scene) + " " + f.member);
        if (open != f.scene) {
            Open(f.scene);
            w.Frames(1);
            open = f.scene;
        }
        const std::string read = std::string("expect field ") + f.object + " " + f.member + " " + f.value;
        // The write asks for the value the field already holds, so a refusal is about writing at
        // all and not about the value.
        const std::string write = std::string("set ") + f.object + " " + f.member + " " + f.value;
        // Both lines run against the same open scene, the read first, so the value is checked
        // before a write is tried.
        for (const auto& [line, holds] : {std::pair{read, true}, std::pair{write, false}}) {
            std::vector<engine::ScriptLine> lines;
            std::string failure;
            // A line that does not parse ends the test here, so a false result below comes from
            // running the line.
            ASSERT_TRUE(engine::ParseScript(line, "t.script", lines, failure)) << failure;
            engine::ScriptDriver driver(*w);
            EXPECT_EQ(driver.Run(lines, "t.script", failure), holds) << line << ": " << failure;
            // Run returns false for other failures too, so the message must name the read-only
            // rule.
            if (!holds) {
                EXPECT_NE(failure.find("is run-time state (read-only)"), std::string::npos) << failure;
            }
        }
    }
}

}  // namespace
