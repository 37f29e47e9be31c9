// LiveReload: a changed scene, prefab, clip or SVG file rebuilds the running scene from the files
// as they are now; a file that fails leaves the running scene, its objects and the caches as they
// were, and says file:line and what until a change loads. Run-long objects stay through every
// reload. Each test writes its own content folder.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/dev/live_reload.h"
#include "platform/engine_types.h"
#include "platform/file_watch.h"
#include "platform/front_end.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "platform/script_driver.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

using testing_support::TempFolder;
using testing_support::TestWorld;

namespace {

const char* kPrefabs = R"({"prefabs": {"Handle": {"name": "Handle", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}}})";

// The station: a sprite, an animator with one clip, a prefab instance; `x` is the board's place.
std::string Scene(const std::string& x, const std::string& extra = "") {
    return R"({
  "include": ["prefabs/parts.prefab"],
  "objects": [
    {"name": "Board", "position": [)" + x + R"(, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "art/board.svg"},
                    {"type": "Animator", "states": [{"name": "Slide", "clip": "clips/slide.clip"},
                                                    {"name": "Trace", "clip": "clips/trace.clip"}]})" + extra + R"(],
     "children": [{"name": "Pen"}]},
    {"prefab": "Handle"}
  ]
})";
}

std::string Clip(const std::string& length) {
    return R"({"length": )" + length + R"(, "tracks": [{"path": "", "property": "scale", "keys": [[0, [1, 1]], [)" + length + R"(, [2, 2]]]}]})";
}

// The board's picture; its edge is as long as the picture is wide.
std::string Svg(int width) {
    const std::string w = std::to_string(width);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " 100\"><path id=\"edge\" d=\"M 0 0 H " + w + "\"/></svg>";
}

// The pen follows the board's edge: its keys come from the SVG file.
const char* kTraceClip = R"({"length": 1, "tracks": [{"path": "Pen", "property": "localPosition",
  "keysFromSvg": {"svg": "art/board.svg", "path": "edge", "samples": 2}}]})";

// The folder, a world reading it with the station loaded, a run-long object, and the reload.
class LiveReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        folder.Write("scenes/Station.scene", Scene("1"));
        folder.Write("prefabs/parts.prefab", kPrefabs);
        folder.Write("clips/slide.clip", Clip("2"));
        folder.Write("clips/trace.clip", kTraceClip);
        folder.Write("art/board.svg", Svg(200));
        w->GetAssets().SetRoot(folder.Root());
        w->RegisterScene("Station", [](engine::World& world, std::string& why) {
            engine::SceneFileError error;
            if (engine::BuildSceneFromFile(world, "scenes/Station.scene", error)) return true;
            why = error.ToString();
            return false;
        });
        runLong = w->CreateObject("SoundManager");
        w->KeepAcrossLoads(runLong);
        ASSERT_TRUE(w->LoadSceneNow("Station"));
        w.Frames(2);
    }

    engine::ObjectHandle Board() const { return w.world.Find("Board"); }

    // What a refused change must leave alone: the objects (by handle), the scene and the caches.
    struct Running {
        engine::ObjectHandle board;
        uint32_t serial = 0;
        uint64_t revision = 0;
        float x = 0;
    };
    Running Now() const { return {Board(), w.world.CurrentSceneSerial(), w.world.GetAssets().Revision(), Board()->Position().x}; }
    void ExpectUntouched(const Running& before) {
        EXPECT_TRUE(before.board) << "the running scene's objects are still there";
        EXPECT_EQ(Board(), before.board);
        EXPECT_EQ(w->CurrentSceneSerial(), before.serial) << "no scene was swapped in";
        EXPECT_EQ(w->GetAssets().Revision(), before.revision) << "the caches are as they were";
        EXPECT_FLOAT_EQ(Board()->Position().x, before.x);
        EXPECT_TRUE(runLong);
    }

    TempFolder folder{"atelier_live"};
    mutable TestWorld w;
    engine::ObjectHandle runLong;
    engine::LiveReload reload{w.world, nullptr};
};

TEST_F(LiveReloadTest, AChangedSceneIsBuiltAgainAndSwappedInKeepingTheRunLongObjects) {
    const engine::ObjectHandle oldBoard = Board();
    const uint32_t serial = w->CurrentSceneSerial();
    folder.Write("scenes/Station.scene", Scene("4"));
    EXPECT_TRUE(reload.Apply({"scenes/Station.scene"}));
    EXPECT_FALSE(oldBoard) << "the old scene went";
    ASSERT_TRUE(Board());
    EXPECT_FLOAT_EQ(Board()->Position().x, 4.0f);
    EXPECT_EQ(w->CurrentSceneSerial(), serial + 1);
    EXPECT_EQ(w->CurrentSceneName(), "Station");
    EXPECT_TRUE(runLong) << "objects kept across loads are not rebuilt";
    EXPECT_TRUE(reload.Error().empty());
    EXPECT_EQ(reload.Reloads(), 1);
    w.Frames(2);  // and the new scene runs
    EXPECT_TRUE(Board());
}

// Each kind of file the scene reads: changed, the rebuilt scene shows the change.
TEST_F(LiveReloadTest, APrefabClipOrSvgChangeRebuildsTheSceneFromTheNewFile) {
    folder.Write("prefabs/parts.prefab", R"({"prefabs": {"Handle": {"name": "Handle", "components": [{"type": "BoxCollider2D", "size": [3, 2]}]}}})");
    ASSERT_TRUE(reload.Apply({"prefabs/parts.prefab"})) << reload.Error();
    EXPECT_FLOAT_EQ(w->Find("Handle")->GetComponent<engine::BoxCollider2D>()->size.x, 3.0f);

    folder.Write("clips/slide.clip", Clip("5"));
    ASSERT_TRUE(reload.Apply({"clips/slide.clip"})) << reload.Error();
    EXPECT_FLOAT_EQ(Board()->GetComponent<engine::Animator>()->states[0].clip.clip->length, 5.0f);

    const uint64_t revision = w->GetAssets().Revision();
    folder.Write("art/board.svg", Svg(300));
    ASSERT_TRUE(reload.Apply({"art/board.svg"})) << reload.Error();
    EXPECT_FLOAT_EQ(Board()->GetComponent<engine::SpriteRenderer>()->sprite.naturalSize.x, 3.0f);
    // A clip whose keys follow the file's outline follows the new outline.
    const auto& trace = Board()->GetComponent<engine::Animator>()->states[1].clip.clip;
    ASSERT_TRUE(trace);
    EXPECT_FLOAT_EQ(trace->tracks[0].keys.back().value[0], 3.0f);
    EXPECT_GT(w->GetAssets().Revision(), revision) << "what was drawn from the old file is made again";
    EXPECT_EQ(reload.Reloads(), 3);
}

struct BrokenCase {
    const char* name;
    const char* file;
    std::string text;
    std::string where;  // file:line the message starts with
    std::string what;
};

// Broken input of every kind: refused with file:line and what, and nothing applied.
TEST_F(LiveReloadTest, ABrokenFileLeavesTheRunningSceneAndTheCachesUntouched) {
    const BrokenCase cases[] = {
        {"syntax", "scenes/Station.scene", "{\n  \"objects\": [\n    {\"name\": \"Board\",, }\n  ]\n}", "scenes/Station.scene:3:", "syntax error"},
        {"unknown field", "scenes/Station.scene", Scene("9", R"(, {"type": "BoxCollider2D", "sise": [1, 1]})"), "scenes/Station.scene:7:", "no field 'sise'"},
        {"prefab", "prefabs/parts.prefab", "{\"prefabs\": {\"Handle\": {\"name\": \"Handle\",\n \"components\": [{\"type\": \"Nope\"}]}}}",
         "prefabs/parts.prefab:2:", "unknown component type 'Nope'"},
        {"clip", "clips/slide.clip", "{\"length\": 2,\n \"tracks\": [{\"path\": \"\", \"property\": \"spin\", \"keys\": [[0, 0]]}]}", "clips/slide.clip:2",
         "spin"},
        {"svg", "art/board.svg", "<svg viewBox=\"0 0 10 10\">\n<path></svg>", "art/board.svg:2", "not well-formed"},
        // A save that would expand to a hundred million objects is refused at the cap, not built.
        {"too many objects", "scenes/Station.scene",
         "{\"objects\": [\n{\"name\": \"Row\", \"repeat\": {\"count\": 10000, \"along\": {\"points\": [[0, 0], [1, 0]]}},\n"
         " \"children\": [{\"name\": \"Dot\", \"repeat\": {\"count\": 10000, \"along\": {\"points\": [[0, 0], [1, 0]]}}}]}]}",
         "scenes/Station.scene:3:", "more than 20000 objects"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Running before = Now();
        const std::string sceneFile = w->GetAssets().PathOf("scenes/Station.scene");
        const auto tree = w->GetAssets().DataFile(sceneFile);
        folder.Write(c.file, c.text);
        EXPECT_FALSE(reload.Apply({c.file}));
        ExpectUntouched(before);
        EXPECT_NE(reload.Error().find(c.where), std::string::npos) << reload.Error();
        EXPECT_NE(reload.Error().find(c.what), std::string::npos) << reload.Error();
        // The cache still holds what the running scene was built from.
        EXPECT_EQ(w->GetAssets().DataFile(sceneFile), tree);
        w.Frames(2);
        ExpectUntouched(before);
        EXPECT_FALSE(reload.Error().empty()) << "the message stays until a change loads";
        // Mended on disk for the next case (the reload judges every broken file again).
        folder.Write("art/board.svg", Svg(200));
        folder.Write("clips/slide.clip", Clip("2"));
        folder.Write("prefabs/parts.prefab", kPrefabs);
        folder.Write("scenes/Station.scene", Scene("1"));
    }
    // The next good save loads and clears the message.
    folder.Write("art/board.svg", Svg(200));
    folder.Write("clips/slide.clip", Clip("2"));
    folder.Write("prefabs/parts.prefab", kPrefabs);
    folder.Write("scenes/Station.scene", Scene("7"));
    EXPECT_TRUE(reload.Apply({"art/board.svg", "clips/slide.clip", "prefabs/parts.prefab", "scenes/Station.scene"})) << reload.Error();
    EXPECT_TRUE(reload.Error().empty());
    EXPECT_FLOAT_EQ(Board()->Position().x, 7.0f);
}

// A refused file stays refused until it loads itself: a good save of another file judges it again
// from disk, and the message stays (the next start would fail on it).
TEST_F(LiveReloadTest, TheMessageStaysUntilEveryBrokenFileLoads) {
    const Running before = Now();
    folder.Write("prefabs/parts.prefab", "{\"prefabs\": {\"Handle\": {\"name\": \"Handle\",\n \"components\": [{\"type\": \"Nope\"}]}}}");
    EXPECT_FALSE(reload.Apply({"prefabs/parts.prefab"}));
    folder.Write("clips/other.clip", "{\"length\": -1}");
    EXPECT_FALSE(reload.Apply({"clips/other.clip"}));
    EXPECT_NE(reload.Error().find("clips/other.clip"), std::string::npos) << reload.Error();
    ExpectUntouched(before);

    engine::LogCapture log;
    folder.Write("scenes/Station.scene", Scene("4"));
    EXPECT_FALSE(reload.Apply({"scenes/Station.scene"})) << "a good save of the scene does not pass over the broken files";
    EXPECT_NE(reload.Error().find("clips/other.clip"), std::string::npos) << reload.Error();
    EXPECT_TRUE(log.ContainsSubstring("(still broken: "));
    ExpectUntouched(before);

    folder.Write("clips/other.clip", Clip("1"));
    EXPECT_FALSE(reload.Apply({"clips/other.clip"})) << "the prefab is still broken";
    EXPECT_NE(reload.Error().find("prefabs/parts.prefab:2:"), std::string::npos) << reload.Error();
    ExpectUntouched(before);

    folder.Write("prefabs/parts.prefab", kPrefabs);
    EXPECT_TRUE(reload.Apply({"prefabs/parts.prefab"})) << reload.Error();
    EXPECT_TRUE(reload.Error().empty());
    EXPECT_FLOAT_EQ(Board()->Position().x, 4.0f) << "the scene saved in between is the one built";
}

// A broken clip the running scene does not read is still caught, and a good one of another
// scene is not a reason to refuse.
TEST_F(LiveReloadTest, EveryChangedFileIsCheckedEvenWhenTheSceneDoesNotReadIt) {
    const Running before = Now();
    folder.Write("clips/other.clip", "{\"length\": -1}");
    EXPECT_FALSE(reload.Apply({"clips/other.clip"}));
    ExpectUntouched(before);
    EXPECT_NE(reload.Error().find("clips/other.clip"), std::string::npos) << reload.Error();
    folder.Write("clips/other.clip", Clip("1"));
    EXPECT_TRUE(reload.Apply({"clips/other.clip"}));
    EXPECT_TRUE(reload.Error().empty());
}

TEST_F(LiveReloadTest, FilesThatAreNotSceneContentChangeNothing) {
    const Running before = Now();
    folder.Write("sounds/click.wav", "RIFF");
    folder.Write("notes.txt", "todo");
    EXPECT_FALSE(reload.Apply({"sounds/click.wav", "notes.txt", "scenes/Station.scene.swp"}));
    ExpectUntouched(before);
    EXPECT_EQ(reload.Reloads(), 0);
    EXPECT_TRUE(engine::IsReloadedContent("art/x.svg") && engine::IsReloadedContent("a.prefab"));
    EXPECT_FALSE(engine::IsReloadedContent("scenes/build.json"));
}

// The whole path, through the folder's watch: an editor's save (written aside, moved into
// place) reaches the running scene at the next frame's poll.
TEST_F(LiveReloadTest, ASaveOnDiskIsPickedUpByTheWatch) {
    std::string error;
    auto watch = engine::WatchFolder(folder.Root(), error);
    ASSERT_TRUE(watch) << error;
    engine::LiveReload watched(w.world, std::move(watch));
    folder.Replace("scenes/Station.scene", Scene("6"));
    // A wait for the file system, not a measure of speed: the notification is usually at once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (watched.Reloads() == 0 && std::chrono::steady_clock::now() < giveUp) {
        watched.Poll();
        w.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(watched.Reloads(), 1);
    EXPECT_FLOAT_EQ(Board()->Position().x, 6.0f);
}

// The watch rides along a script on the one frame loop: the front end that plays the script's
// frames polls the watch before each of them, so a save made while the script runs reaches the
// scene it plays.
TEST_F(LiveReloadTest, AScriptPlaysBesideTheWatchOnTheFrontEndsFrames) {
    engine::FrontEndOptions options;
    options.tool = engine::MakeFrontEndTool(*w, {true, false, false});
    ASSERT_TRUE(options.tool) << "this build has the developer tools";
    engine::ScriptDriver driver(*w);
    driver.AddCommand("save-board", [this](engine::ScriptDriver&, const engine::ScriptLine& line, std::string&) {
        folder.Replace("scenes/Station.scene", Scene(line.words.at(1)));
        return true;
    });
    // Where the board is, giving the file system a moment on each look (a wait, not a measure).
    driver.AddCondition("board-at", [this](engine::ScriptDriver&, const std::vector<std::string>& words, std::string& found, std::string&) {
        const float x = Board() ? Board()->Position().x : -1;
        found = "the board at " + std::to_string(x);
        if (x == std::stof(words.at(1))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    });
    std::vector<engine::ScriptLine> lines;
    std::string failure;
    ASSERT_TRUE(engine::ParseScript("expect board-at 1\nsave-board 6\nwait-until board-at 6 timeout 20\nframes 2\nexpect board-at 6\n", "watch.script",
                                    lines, failure));
    driver.Start(lines, "watch.script");
    EXPECT_EQ(engine::RunDriven(*w, driver.AsFrameDriver(), options), 0) << driver.Failure();
    EXPECT_TRUE(runLong) << "the run-long object stayed through the reload";
}

}  // namespace
