// UI text through the real renderer and font, at 1x and 2x: the failure notice reads line by line
// inside its band (the line break is a break, the long line wraps, nothing runs off an edge), and every text of every
// shipped scene fits its rectangle. The pictures are written to ATELIER_TEXT_PICTURES when set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "flow/scene_failure_notice.h"
#include "game_registry.h"
#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/scene_file.h"
#include "platform/text_layout.h"
#include "platform/ui.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using testing_support::TestWorld;


namespace {

void Visit(const ObjectHandle& object, const std::function<void(engine::SceneObject&)>& visit) {
    if (!object) return;
    visit(*object.Get());
    for (int i = 0; i < object->ChildCount(); ++i) Visit(object->GetChild(i), visit);
}

bool LoadScene(engine::World& world, const std::string& name) {
    world.RegisterScene(name, [name](engine::World& w, std::string& why) {
        engine::SceneFileError e;
        if (engine::BuildSceneFromFile(w, "scenes/" + name + ".scene", e)) return true;
        why = e.ToString();
        return false;
    });
    return world.LoadSceneNow(name);
}

void Save(engine::OffscreenPictures& pictures, engine::World& world, const std::string& name) {
    if (const char* folder = std::getenv("ATELIER_TEXT_PICTURES"); folder && *folder) pictures.Capture(world, std::string(folder) + "/" + name + ".png");
}

class TextPictures : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        game::RegisterGameTypes();
        pictures = engine::OffscreenPictures::Create(1360 * GetParam(), 768 * GetParam());
        if (!pictures) GTEST_SKIP() << "no offscreen GL renderer on this machine";
    }
    std::unique_ptr<engine::OffscreenPictures> pictures;
};

bool White(const unsigned char* p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; }

TEST_P(TextPictures, TheFailureNoticeReadsInsideItsBandLineByLine) {
    TestWorld w;
    ASSERT_TRUE(LoadScene(*w, "Persistent"));
    w.Frames(1);  // the notice hides itself as it starts
    ObjectHandle notice = w->Find("SoundManager/Canvas/LoadFailure");
    ASSERT_TRUE(notice);
    notice->SetActive(true);
    auto text = w->Find("SoundManager/Canvas/LoadFailure/Text")->GetComponent<engine::Text>();
    ASSERT_TRUE(text);
    text->text = game::SceneFailureNotice::kMessage;
    w.Frames(1);

    std::vector<std::string> lines;
    for (const engine::UiDrawItem& item : w->GetSystem<engine::UiSystem>().DrawList(pictures->Renderer())) {
        if (item.source == text.Handle()) lines.push_back(item.text);
    }
    // Every word, in order, the line break a break: "Sorry, ... opened." wraps, "Back ..." starts a line.
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, "Sorry, this part of the game could not be opened. Back to the main menu.");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Back to the main menu.");

    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(pictures->Draw(*w, rgba, width, height));
    Save(*pictures, *w, "notice_" + std::to_string(GetParam()) + "x");
    const engine::ScreenRect band = notice->GetComponent<engine::RectTransform>()->ScreenRectPixels();
    int outside = 0;
    std::vector<int> rowsWithText;
    // The rows about the band, edge to edge (the settings button's white gear is far above).
    const int top = std::max(0, static_cast<int>(band.y - band.height)), bottom = std::min(height, static_cast<int>(band.y + 2 * band.height));
    for (int y = top; y < bottom; ++y) {
        bool any = false;
        for (int x = 0; x < width; ++x) {
            if (!White(&rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4])) continue;
            const float px = static_cast<float>(x), py = static_cast<float>(y);
            const bool inside = px >= band.x && px < band.x + band.width && py >= band.y && py < band.y + band.height;
            outside += inside ? 0 : 1;
            any = any || inside;
        }
        if (any) rowsWithText.push_back(y);
    }
    EXPECT_EQ(outside, 0) << "no letter runs off the band";
    // A run of rows with letters a line, gaps between them.
    size_t runs = 0;
    for (size_t i = 0; i < rowsWithText.size(); ++i) runs += i == 0 || rowsWithText[i] != rowsWithText[i - 1] + 1;
    EXPECT_EQ(runs, lines.size());
}

// Every text the game ships, in every scene of the build, fits its rectangle at its own size or
// shrunk to no less than the minimum -- hidden panels included.
TEST_P(TextPictures, EveryShippedTextFitsItsRectangle) {
    TestWorld w;
    std::string error;
    ASSERT_TRUE(engine::RegisterBuildScenes(*w, error)) << error;
    int checked = 0;
    for (const std::string& scene : w->SceneList()) {
        ASSERT_TRUE(w->LoadSceneNow(scene)) << scene;
        w.Frames(90);  // past the fade in, for the picture
        for (const ObjectHandle& root : w->RootObjects()) {
            Visit(root, [&](engine::SceneObject& object) {
                auto text = object.GetComponent<engine::Text>();
                auto rect = object.GetComponent<engine::RectTransform>();
                if (!text || !rect || !rect->OwnerCanvas() || text->text.empty()) return;
                const float perUnit = rect->OwnerCanvas()->ScaleFactor() * std::abs(object.LossyScale().y);
                const float pixels = static_cast<float>(text->fontSize) * perUnit;
                const engine::ScreenRect r = rect->ScreenRectPixels();
                const engine::TextLayout layout = engine::LayoutText(text->text, pixels, std::max(pixels * 0.5f, engine::kMinTextCanvasUnits * perUnit),
                                                                     r.width, r.height, 1, 1, pictures->Renderer());
                EXPECT_TRUE(layout.fits) << scene << ": " << object.Path() << " \"" << text->text << "\" in " << r.width << " x " << r.height;
                ++checked;
            });
        }
        Save(*pictures, *w, scene + "_" + std::to_string(GetParam()) + "x");
    }
    EXPECT_GT(checked, 30);
}

// The font file is read once by the renderer: a FIFO or a folder there is refused at once, naming
// it, and texts are then measured without it instead of the game waiting for ever.
TEST(TextFont, AFontPathThatIsNoFileIsRefusedAtOnce) {
    testing_support::TempFolder folder("atelier_font");
    const std::string fifo = folder.Root() + "/font.ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, folder.Root()}) {
        engine::LogCapture log;
        auto pictures = engine::OffscreenPictures::Create(64, 64, path);
        if (!pictures) GTEST_SKIP() << "no offscreen GL renderer on this machine";
        engine::ApproximateMeasure approximate;
        engine::TextMeasure& measure = pictures->Renderer();
        EXPECT_FLOAT_EQ(measure.Width("abc", 20), approximate.Width("abc", 20));
        const std::string why = path == fifo ? "it is not a regular file (a device, a pipe or a socket)" : "it is a folder, not a file";
        EXPECT_EQ(log.Count("RENDER: cannot open font '" + path + "': " + why + "; texts are not drawn"), 1) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TextPictures, ::testing::Values(1, 2), [](const auto& scale) { return std::to_string(scale.param) + "x"; });

}  // namespace
