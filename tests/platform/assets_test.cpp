// Assets: a world pointed at another folder reads everything from there (the scene, its clip,
// the clip's outline, the sprite and the repeat's outline); the default folder follows the
// environment; and the cache template loads once and keeps a failed load's message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/engine_types.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "support/test_world.h"

using engine::AssetCache;
using engine::Assets;
using testing_support::TestWorld;

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = ATELIER_FIXTURES_DIR;

// A folder of its own for each test and process, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        root_ = fs::temp_directory_path() /
                ("atelier_assets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~TempFolder() { fs::remove_all(root_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << text;
    }
    // Copies a fixture to `path`, replacing every `from` by its `to` (so the copy differs from
    // the fixture and from anything under content/).
    void Copy(const fs::path& fixture, const std::string& path, const std::vector<std::pair<std::string, std::string>>& edits) const {
        std::ifstream in(fixture, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (const auto& [from, to] : edits) {
            ASSERT_NE(s.find(from), std::string::npos) << fixture << " has no '" << from << "'";
            for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
        }
        Write(path, s);
    }
    std::string Root() const { return root_.string(); }

private:
    fs::path root_;
};

// The fault this guards against: a scene read from another folder took its clips (and their
// outlines) from the compiled-in content folder.
TEST(Assets, ASceneLoadedFromAnotherFolderReadsItsClipSpriteAndOutlinesFromThere) {
    engine::RegisterEngineTypes();
    TempFolder folder;
    // The fixture clip, 3 s long instead of 2, walking round the fixture square made 300 wide.
    folder.Copy(kFixtures / "clips/along_outline.clip", "clips/walk.clip", {{"\"length\": 2.0", "\"length\": 3.0"}, {"clips/square.svg", "art/walk.svg"}});
    folder.Copy(kFixtures / "clips/square.svg", "art/walk.svg",
                {{"M 0 0 L 100 0 L 100 100 L 0 100 Z", "M 0 0 L 300 0 L 300 100 L 0 100 Z"}, {"viewBox=\"0 0 200 200\"", "viewBox=\"0 0 300 200\""}});
    folder.Write("scenes/walk.scene", R"({
      "objects": [
        {"name": "Station", "children": [{"name": "Pencil", "children": [{"name": "Tip"}]}],
         "components": [
           {"type": "SpriteRenderer", "sprite": "art/walk.svg"},
           {"type": "Animator", "states": [{"name": "Walk", "clip": "clips/walk.clip"}]}
         ]},
        {"name": "Dot", "repeat": {"count": 4, "along": {"svg": "art/walk.svg", "path": "outline"}}}
      ]
    })");
    // None of these files exists in the compiled-in folder: nothing can come from there.
    for (const char* path : {"scenes/walk.scene", "clips/walk.clip", "art/walk.svg"}) {
        ASSERT_FALSE(fs::exists(Assets().PathOf(path))) << path;
    }

    TestWorld w;
    w->GetAssets().SetRoot(folder.Root());
    engine::SceneFileError error;
    w->RegisterScene("Walk", [&error](engine::World& world, std::string& why) {
        if (engine::BuildSceneFromFile(world, "scenes/walk.scene", error)) return true;
        why = error.ToString();
        return false;
    });
    ASSERT_TRUE(w->LoadSceneNow("Walk")) << error.ToString();

    engine::ObjectHandle station = w->Find("Station");
    ASSERT_TRUE(station);
    auto animator = station->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    ASSERT_EQ(animator->states.size(), 1u);
    const auto& clip = animator->states[0].clip.clip;
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 3.0f) << "the copy's length, not the fixture's";
    // The clip's keys come from the copied outline: the second of four samples round the 800-unit
    // loop is 200 units along the top edge, 2 world units right of the start (+5 of offset).
    ASSERT_EQ(clip->tracks[0].keys.size(), 5u);
    EXPECT_NEAR(clip->tracks[0].keys[1].value[0], 7.0f, 1e-4f);
    EXPECT_NEAR(clip->tracks[0].keys[2].value[0], 8.0f, 1e-4f);
    EXPECT_NEAR(clip->tracks[0].keys[2].value[1], -1.0f, 1e-4f);

    auto sprite = station->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->sprite.missing);
    EXPECT_FLOAT_EQ(sprite->sprite.naturalSize.x, 3.0f) << "the copy's viewBox, 300 wide";
    EXPECT_FLOAT_EQ(sprite->sprite.naturalSize.y, 2.0f);

    // The repeat's copies stand on the copied outline too.
    engine::ObjectHandle third = w->Find("Dot2");
    ASSERT_TRUE(third);
    EXPECT_NEAR(third->LocalPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(third->LocalPosition().y, -1.0f, 1e-4f);

    // One read each: the clip's outline and the sprite share one SVG document.
    EXPECT_EQ(w->GetAssets().SvgCache().LoadCount(), 1u);
    EXPECT_EQ(w->GetAssets().ClipCache().LoadCount(), 1u);

    // A world left at the default folder cannot even find the scene.
    TestWorld elsewhere;
    EXPECT_NE(elsewhere->GetAssets().Root(), folder.Root());
    elsewhere->RegisterScene("Walk", [&error](engine::World& world, std::string& why) {
        if (engine::BuildSceneFromFile(world, "scenes/walk.scene", error)) return true;
        why = error.ToString();
        return false;
    });
    engine::LogCapture log;
    EXPECT_FALSE(elsewhere->LoadSceneNow("Walk"));
}

// A scene loaded again is built from the parse kept by the world's Assets; a file with a syntax
// error gives the same message each time it is asked for.
TEST(Assets, SceneFilesAreParsedOncePerWorld) {
    TempFolder folder;
    folder.Write("prefabs/dot.prefab", R"({"prefabs": {"Dot": {"name": "Dot", "tag": "Spot"}}})");
    folder.Write("scenes/Board.scene", R"({"include": ["prefabs/dot.prefab"], "objects": [{"prefab": "Dot"}, {"name": "Frame"}]})");
    folder.Write("scenes/Broken.scene", "{\"objects\": [\n  {\"name\": \"Oops\"\n]}");
    folder.Write("scenes/build.json", R"({"scenes": ["Board", "Broken"]})");
    TestWorld w;
    w->GetAssets().SetRoot(folder.Root());
    std::string error;
    ASSERT_TRUE(engine::RegisterBuildScenes(*w, error)) << error;
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(w->LoadSceneNow("Board"));
        EXPECT_TRUE(w->FindWithTag("Spot"));
        EXPECT_TRUE(w->Find("Frame"));
        EXPECT_FALSE(w->LoadSceneNow("Broken"));
        EXPECT_TRUE(w->Find("Frame")) << "the running scene stays";
    }
    EXPECT_EQ(w->GetAssets().DataFileCache().LoadCount(), 3u) << "Board, its include and Broken, once each";
    const std::string refusal = "SCENE: cannot load scene 'Broken': " + folder.Root() + "/scenes/Broken.scene:3: syntax error";
    EXPECT_EQ(log.CountPrefix(refusal), 3) << "the same message every time";
}

TEST(Assets, TheDefaultFolderFollowsTheEnvironment) {
    const char* old = std::getenv("ATELIER_CONTENT");
    const std::string saved = old ? old : "";
    setenv("ATELIER_CONTENT", "/tmp/elsewhere", 1);
    EXPECT_EQ(engine::DefaultContentRoot(), "/tmp/elsewhere");
    EXPECT_EQ(engine::World().GetAssets().Root(), "/tmp/elsewhere") << "a new world starts there";
    setenv("ATELIER_CONTENT", "", 1);
    EXPECT_EQ(engine::DefaultContentRoot(), std::string(ATELIER_SOURCE_DIR) + "/content") << "empty counts as unset";
    unsetenv("ATELIER_CONTENT");
    EXPECT_EQ(engine::DefaultContentRoot(), std::string(ATELIER_SOURCE_DIR) + "/content");
    if (old) setenv("ATELIER_CONTENT", saved.c_str(), 1);

    const Assets assets("/content/root");
    EXPECT_EQ(assets.PathOf("art/a.svg"), "/content/root/art/a.svg");
    EXPECT_EQ(assets.PathOf("/abs/b.svg"), "/abs/b.svg") << "an absolute path is taken as it is";
}

// The template every cache is made of: a second request is served without loading, a failed
// load keeps its message, and what was handed out outlives Clear.
TEST(AssetCache, LoadsOnceAndKeepsTheMessageOfAFailedLoad) {
    TempFolder folder;
    folder.Write("n/seven.txt", "7");
    const Assets files(folder.Root());
    AssetCache<int> cache([&files](const std::string& path, int& out, std::string& error) {
        std::string text;
        if (!files.ReadText(path, text, error)) return false;
        out = std::stoi(text);
        return true;
    });

    std::string error;
    const auto seven = cache.Find("n/seven.txt", error);
    ASSERT_TRUE(seven) << error;
    EXPECT_EQ(*seven, 7);
    folder.Write("n/seven.txt", "8");
    EXPECT_EQ(cache.Find("n/seven.txt", error), seven) << "the same asset, not a new read";
    EXPECT_EQ(cache.LoadCount(), 1u);

    std::string first, second;
    EXPECT_FALSE(cache.Find("n/none.txt", first));
    EXPECT_EQ(first, "n/none.txt: no such file under " + folder.Root());
    folder.Write("n/none.txt", "9");
    EXPECT_FALSE(cache.Find("n/none.txt", second)) << "a failed load is remembered, not retried";
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.LoadCount(), 2u);
    EXPECT_EQ(cache.Size(), 2u);

    cache.Clear();
    EXPECT_EQ(*seven, 7) << "a handed-out asset outlives Clear";
    EXPECT_EQ(*cache.Find("n/seven.txt", error), 8);
    EXPECT_EQ(*cache.Find("n/none.txt", error), 9);
    EXPECT_EQ(cache.LoadCount(), 4u);
}

// Through Assets, each kind of asset: asked twice, read once; a bad file gives the same
// message, naming it, every time it is asked for.
TEST(AssetCache, EveryKindOfAssetIsReadOnceAndFailsTheSameWayTwice) {
    TempFolder folder;
    folder.Write("clips/bad.clip", R"({"length": 0})");
    folder.Write("art/bad.svg", R"(<svg viewBox="0 0 1"/>)");
    folder.Write("art/ok.svg", R"(<svg viewBox="0 0 10 10"><path id="o" d="M 0 0 h 10"/></svg>)");
    Assets assets(folder.Root());
    engine::LogCapture log;

    std::string clipFirst, clipSecond;
    EXPECT_FALSE(assets.Clip("clips/bad.clip", clipFirst));
    EXPECT_FALSE(assets.Clip("clips/bad.clip", clipSecond));
    EXPECT_EQ(clipSecond, clipFirst);
    EXPECT_EQ(clipFirst.rfind("clips/bad.clip:1: ", 0), 0u) << clipFirst;
    EXPECT_EQ(assets.ClipCache().LoadCount(), 1u);

    std::string svgFirst, svgSecond;
    engine::SvgPath path;
    EXPECT_FALSE(assets.SvgPathById("art/bad.svg", "o", path, svgFirst));
    EXPECT_TRUE(assets.Sprite("art/bad.svg").missing);
    EXPECT_FALSE(assets.Svg("art/bad.svg", svgSecond));
    EXPECT_EQ(svgSecond, svgFirst);
    EXPECT_EQ(svgFirst, "art/bad.svg: viewBox \"0 0 1\" is not four numbers");
    EXPECT_EQ(log.CountPrefix("RENDER: cannot read sprite " + svgFirst), 1);

    std::string error;
    EXPECT_TRUE(assets.SvgPathById("art/ok.svg", "o", path, error)) << error;
    EXPECT_FALSE(assets.Sprite("art/ok.svg").missing);
    EXPECT_FALSE(assets.Sprite("art/ok.svg").missing);
    EXPECT_EQ(assets.SvgCache().LoadCount(), 2u) << "outline and sprite share one document per file";
    EXPECT_EQ(assets.SpriteCache().LoadCount(), 2u);

    EXPECT_TRUE(assets.Sound("sounds/none.ogg").missing);
    EXPECT_TRUE(assets.Sound("sounds/none.ogg").missing);
    EXPECT_EQ(assets.SoundCache().LoadCount(), 1u);
    EXPECT_EQ(log.CountPrefix("AUDIO: cannot read clip sounds/none.ogg: no such file under " + folder.Root()), 1);

    // Another folder forgets everything.
    assets.SetRoot(kFixtures.string());
    EXPECT_EQ(assets.ClipCache().Size(), 0u);
    EXPECT_TRUE(assets.Clip("clips/trace.clip", error)) << error;
}

}  // namespace
