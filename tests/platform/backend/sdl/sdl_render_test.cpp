// Pixels through the real renderer: SDL's offscreen driver with a GL renderer (no display).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/assets.h"
#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/engine_types.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Vec3;
using testing_support::TestWorld;

// The GL driver keeps a few allocations until the process ends (in libraries it loads and
// unloads itself), which the leak checker of the sanitizer build would report as ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Channels run from 0 to 255 but are held as int, so Near can subtract them without wrapping.
struct Rgba {
    int r, g, b, a;
};

// The workshop wall colour the view is cleared to.
constexpr Rgba kBackground{0xF6, 0xE7, 0xD2, 255};

// One offscreen renderer serves the whole suite, while each test has its own world. A test sets up
// objects, calls Draw to step that world and read the picture back, then samples it with At,
// AtWorld or RedRun.
class Pixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderr(false);
        engine::RegisterEngineTypes();
        // Create may give null where no GL renderer exists, and SetUp then skips each test. The
        // suite owns the released pointer until TearDownTestSuite deletes it.
        pictures_ = engine::OffscreenPictures::Create(1360, 768).release();
    }
    static void TearDownTestSuite() {
        delete pictures_;
        pictures_ = nullptr;
    }
    void SetUp() override {
        // The skip returns from SetUp, and GoogleTest then leaves out the test body, so no test
        // uses the null renderer.
        if (!pictures_) GTEST_SKIP() << "no offscreen GL renderer on this machine";
        // Sprites and the renderer's images both come from the world's content folder.
        w->GetAssets().SetRoot(ATELIER_FIXTURES_DIR);
    }

    void Draw() {
        // The frame runs first, so changes the test has just made are taken up by the world before
        // it is drawn.
        w.Frames(1);
        ASSERT_TRUE(pictures_->Draw(*w, rgba_, width_, height_));
    }
    Rgba At(int x, int y) const {
        // Rows are stored from the top, four bytes to a pixel: in a picture 1360 wide, (2, 1)
        // starts at byte (1360 + 2) * 4 = 5448. There is no range check, so the point must lie
        // inside the picture.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2], rgba_[i + 3]};
    }
    Rgba AtWorld(float x, float y) {
        const engine::Vec2 p = w->MainCamera().WorldToScreen({x, y, 0});
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Compares each colour channel on its own and ignores alpha. The tolerance takes up rounding
    // in blending and drawing.
    static bool Near(Rgba a, Rgba b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // Red pixels along screen row y.
    int RedRun(int y) const {
        // Counts red pixels anywhere in the row, not one unbroken run, so a test that measures a
        // width should have a single red shape there.
        int n = 0;
        for (int x = 0; x < width_; ++x) n += Near(At(x, y), {255, 0, 0, 255}, 20);
        return n;
    }
    ObjectHandle Sprite(const char* path, Vec3 at, Vec3 scale, engine::MaskInteraction mask = engine::MaskInteraction::None) {
        ObjectHandle o = w->CreateObject(path);
        o->SetLocalPosition(at);
        o->SetLocalScale(scale);
        auto r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite = w->GetAssets().Sprite(path);
        r->maskInteraction = mask;
        return o;
    }

    static inline engine::OffscreenPictures* pictures_ = nullptr;
    TestWorld w;
    // Filled by each Draw together with the width and height, so samples describe the latest
    // picture and mean nothing before the first one.
    std::vector<unsigned char> rgba_;
    int width_ = 0, height_ = 0;
};

TEST_F(Pixels, ASpriteDrawsWhereTheCameraSaysAndNowhereElse) {
    Sprite("art/red_square.svg", {2, 1, 0}, {1, 1, 1});
    Draw();
    EXPECT_TRUE(Near(AtWorld(2, 1), {255, 0, 0, 255}));
    // The square reaches half a unit from its centre, so x = 2.45 is just inside its edge at 2.5
    // and x = 2.6 just outside.
    EXPECT_TRUE(Near(AtWorld(2.45f, 1.45f), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(AtWorld(2.6f, 1), kBackground));
    EXPECT_TRUE(Near(AtWorld(-2, 1), kBackground));
    EXPECT_NEAR(RedRun(static_cast<int>(w->MainCamera().WorldToScreen({0, 1, 0}).y)), 77, 2) << "one world unit is 76.8 px";
}

TEST_F(Pixels, MasksShowASpriteInsideOrOutsideOnly) {
    struct Case {
        engine::MaskInteraction interaction;
        bool insideRed, outsideRed;
    };
    const Case cases[] = {
        {engine::MaskInteraction::VisibleInside, true, false},
        {engine::MaskInteraction::VisibleOutside, false, true},
        {engine::MaskInteraction::None, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.interaction));
        // Four units wide, the sprite covers x from -2 to 2, so both sample points at 1.5 and -1.5
        // lie on it and only the first is under the mask.
        ObjectHandle sprite = Sprite("art/red_square.svg", {0, 0, 0}, {4, 2, 1}, c.interaction);
        ObjectHandle mask = w->CreateObject("Mask");
        mask->SetLocalPosition({1.5f, 0, 0});
        mask->AddComponent<engine::SpriteMask>()->sprite = w->GetAssets().Sprite("art/white_square.svg");
        Draw();
        EXPECT_EQ(Near(AtWorld(1.5f, 0), {255, 0, 0, 255}), c.insideRed) << "inside the mask";
        EXPECT_EQ(Near(AtWorld(-1.5f, 0), {255, 0, 0, 255}), c.outsideRed) << "outside the mask";
        // The checks above only say red or not red. These also require the wall where the sprite
        // is hidden, so the mask's own white square must not show.
        EXPECT_TRUE(Near(AtWorld(1.5f, 0), c.insideRed ? Rgba{255, 0, 0, 255} : kBackground));
        EXPECT_TRUE(Near(AtWorld(-1.5f, 0), c.outsideRed ? Rgba{255, 0, 0, 255} : kBackground));
        // Erasing the mask (as a traced line is revealed) changes the picture in the next frame.
        w->DestroyImmediate(mask);
        Draw();
        // With no mask left, a sprite visible only inside one disappears, and one visible only
        // outside shows everywhere.
        EXPECT_EQ(Near(AtWorld(1.5f, 0), {255, 0, 0, 255}), c.interaction != engine::MaskInteraction::VisibleInside);
        w->DestroyImmediate(sprite);
    }
}

TEST_F(Pixels, ATiledSpriteGrowsWithItsDrawSize) {
    ObjectHandle o = Sprite("art/red_square.svg", {0, 0, 0}, {1, 1, 1});
    auto r = o->GetComponent<engine::SpriteRenderer>();
    r->drawMode = engine::DrawMode::Tiled;
    // The middle row of the 768-pixel picture, where world y = 0 falls.
    const int row = 384;
    int previous = 0;
    for (float width : {1.0f, 2.5f, 3.0f, 5.0f}) {
        // The draw size is in world units and the scale stays at 1, so a width of 2.5 should give
        // 2.5 * 76.8 = 192 pixels. That value also covers a size that is not a whole number of
        // tiles.
        r->size = {width, 1};
        Draw();
        const int run = RedRun(row);
        EXPECT_NEAR(run, width * 76.8f, 3) << "width " << width;
        EXPECT_GT(run, previous);
        previous = run;
    }
}

class Fade : public engine::Component {
public:
    float alpha = 0.5f;
    void OnGui(engine::GuiPass) override {
        engine::Gui& gui = GetWorld().GetGui();
        // The texture itself is opaque blue; the GUI colour's alpha alone decides how much of the
        // scene shows through.
        gui.color = {1, 1, 1, alpha};
        gui.depth = -1000;
        gui.DrawTexture({0, 0, 1360, 768}, "art/blue_square.svg");
    }
};

TEST_F(Pixels, TheGuiTextureCoversEverythingWithItsAlpha) {
    Sprite("art/red_square.svg", {0, 0, 0}, {2, 2, 1});
    auto fade = w->CreateObject("Fader")->AddComponent<Fade>();
    struct Case {
        float alpha;
        Rgba overSprite, overWall;
    };
    // The middle case is an even mix. Red with blue gives 128, 0, 128; the wall's 0xF6, 0xE7, 0xD2
    // halve to about 0x7B, 0x74, 0x69, and half of full blue lifts the last to 0xE8.
    const Case cases[] = {
        {0.0f, {255, 0, 0, 255}, kBackground},
        {0.5f, {128, 0, 128, 255}, {0x7B, 0x74, 0xE8, 255}},
        {1.0f, {0, 0, 255, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        fade->alpha = c.alpha;
        Draw();
        // The centre lies on the sprite, which reaches one unit each way, and (5, 3) lies on bare
        // wall.
        EXPECT_TRUE(Near(AtWorld(0, 0), c.overSprite, 4)) << c.alpha;
        EXPECT_TRUE(Near(AtWorld(5, 3), c.overWall, 4)) << c.alpha;
    }
}

TEST_F(Pixels, AUiImageShowsItsFillAmount) {
    ObjectHandle canvas = w->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    ObjectHandle bar = w->CreateObject("Bar", canvas);
    auto rect = bar->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {400, 40};
    auto image = bar->AddComponent<engine::Image>();
    image->sprite = "art/red_square.svg";
    image->fillMethod = engine::FillMethod::Horizontal;
    for (float amount : {0.0f, 0.25f, 0.5f, 1.0f}) {
        image->SetFillAmount(amount);
        Draw();
        // The bar is 400 pixels wide, so a quarter filled shows 100 red pixels and an amount of 0
        // shows none.
        EXPECT_NEAR(RedRun(384), 400 * amount, 3) << amount;
    }
}

TEST_F(Pixels, ADifferentWindowShapeIsLetterboxed) {
    // A 4:3 picture: bars above and below the 85:48 view.
    auto narrow = engine::OffscreenPictures::Create(1024, 768);
    ASSERT_TRUE(narrow);
    Sprite("art/red_square.svg", {0, 0, 0}, {1, 1, 1});
    w.Frames(1);
    // Reading into the fixture's buffer and size lets At and RedRun work on this narrower picture
    // too.
    ASSERT_TRUE(narrow->Draw(*w, rgba_, width_, height_));
    ASSERT_EQ(width_, 1024);
    // The view keeps its shape at full width: 1024 * 48 / 85 is about 578 pixels high, which
    // leaves about 95 for each bar. The samples are taken at half a bar's depth.
    const int barHeight = static_cast<int>((768 - 1024 / engine::Camera::kGameAspect) / 2);
    EXPECT_TRUE(Near(At(512, barHeight / 2), {0, 0, 0, 255})) << "top bar";
    EXPECT_TRUE(Near(At(512, 768 - barHeight / 2), {0, 0, 0, 255})) << "bottom bar";
    EXPECT_TRUE(Near(At(20, 384 - 60), kBackground)) << "the view's wall";
    // The view is ten units high, so one unit is about 57.8 pixels here instead of 76.8.
    EXPECT_NEAR(RedRun(384), 1024.0 / (10 * engine::Camera::kGameAspect), 2) << "one unit is a tenth of the view's height";
}

TEST_F(Pixels, OverlayCanvasesDrawOverAnOpaqueFaderAndOthersDoNot) {
    auto fade = w->CreateObject("Fader")->AddComponent<Fade>();
    fade->alpha = 1;  // fully covered, as a scene is while it fades in
    for (int order : {0, engine::kOverlayCanvasOrder}) {
        ObjectHandle canvas = w->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->sortingOrder = order;
        ObjectHandle card = w->CreateObject("Card", canvas);
        card->AddComponent<engine::RectTransform>()->sizeDelta = {400, 200};
        card->AddComponent<engine::Image>()->sprite = "art/red_square.svg";
        Draw();
        // The centre lies on the card, which shows only on the overlay canvas; at order 0 the
        // opaque fader hides it.
        EXPECT_EQ(Near(At(680, 384), {255, 0, 0, 255}), order == engine::kOverlayCanvasOrder) << "canvas order " << order;
        EXPECT_TRUE(Near(At(100, 100), {0, 0, 255, 255})) << "the fader covers the rest";
        // Removed so that the next round's card is the only one that could show.
        w->DestroyImmediate(canvas);
    }
}

// A text's letters take its colour and only the letters cover the wall: the font's pixels reach
// the GPU with their coverage in the alpha channel (an opaque box, or letters in another colour,
// would say the channels went astray on the way).
TEST_F(Pixels, ATextDrawsOnlyItsLettersInItsColour) {
    ObjectHandle canvas = w->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    ObjectHandle label = w->CreateObject("Label", canvas);
    label->AddComponent<engine::RectTransform>()->sizeDelta = {800, 300};
    auto text = label->AddComponent<engine::Text>();
    text->text = "HIH";
    text->fontSize = 160;
    text->color = {1, 0, 0, 1};
    Draw();
    int left = width_, right = -1, top = height_, bottom = -1, red = 0, other = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Rgba p = At(x, y);
            if (Near(p, {255, 0, 0, 255}, 8)) {
                ++red;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            } else if (!Near(p, kBackground, 8) && (p.b > p.r + 8 || p.g > p.r + 8)) {
                ++other;  // neither the wall, the letters nor their red edges
            }
        }
    }
    ASSERT_GT(red, 5000) << "the letters are drawn, in red";
    EXPECT_EQ(other, 0);
    int wall = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) wall += Near(At(x, y), kBackground, 8);
    EXPECT_GT(wall, (right - left + 1) * (bottom - top + 1) / 5) << "the wall shows between the letters' strokes";
}

// A picture saved again is drawn from the file once the world's Assets have forgotten it (what
// --watch does on a save); until then the texture made from the old file stays.
TEST_F(Pixels, AChangedPictureIsDrawnAgainOnceItsFileIsForgotten) {
    testing_support::TempFolder folder("atelier_pixels");
    auto square = [&](const char* fill) {
        folder.Write("art/square.svg", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><rect width=\"100\" height=\"100\" fill=\"") +
                                           fill + "\"/></svg>");
    };
    square("#FF0000");
    // The root must move before the sprite is made, since its picture is looked up under the
    // current root.
    w->GetAssets().SetRoot(folder.Root());
    Sprite("art/square.svg", {0, 0, 0}, {2, 2, 1});
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), {255, 0, 0, 255}));
    square("#0000FF");
    // The file is blue by now, but the old texture is still in use, so the square must stay red.
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), {255, 0, 0, 255})) << "nothing told the renderer";
    w->GetAssets().Forget("art/square.svg");
    Draw();
    EXPECT_TRUE(Near(AtWorld(0, 0), {0, 0, 255, 255})) << "drawn from the file as it is now";
}

// A front end's tool draws over the finished picture, in its pixels from the top left.
TEST_F(Pixels, AToolDrawsOverThePictureInItsPixels) {
    class Box final : public engine::FrontEndTool {
    public:
        void BeforeFrame(engine::World&) override {}
        bool KeyDown(engine::ToolKey, engine::World&) override { return false; }
        bool Pointer(engine::ToolPointer, engine::Vec2, engine::World&) override { return false; }
        bool StepThisFrame() override { return true; }
        void Draw(engine::World&, engine::OverlayCanvas& canvas) override {
            // Kept so the test can check that the canvas is measured in the picture's own pixels.
            size = {static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height())};
            // A corner and a size: the box covers x from 10 to 110 and y from 20 to 70. The sample
            // at (105, 65) would miss it if the second pair were taken as the opposite corner.
            canvas.FillRect({10, 20}, {100, 50}, {0, 1, 0, 1});
            canvas.Line({0, 300}, {1359, 300}, {0, 0, 1, 1});
        }
        engine::Vec2 size;
    } tool;
    Sprite("art/red_square.svg", {0, 0, 0}, {30, 30, 1});  // red everywhere under the tool
    Draw();
    pictures_->Renderer().DrawTool(*w, tool);
    // Draw filled the buffer before the tool had drawn, so the pixels have to be read again to
    // include it.
    ASSERT_TRUE(pictures_->Renderer().ReadPixels(rgba_, width_, height_));
    EXPECT_EQ(tool.size.x, 1360.0f);
    EXPECT_EQ(tool.size.y, 768.0f);
    EXPECT_TRUE(Near(At(15, 25), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(105, 65), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(115, 25), {255, 0, 0, 255})) << "beside the box, the picture";
    EXPECT_TRUE(Near(At(700, 300), {0, 0, 255, 255})) << "the line";
    // Five rows below the line the picture is untouched, so the line is thin and the overlay
    // leaves the rest alone.
    EXPECT_TRUE(Near(At(700, 305), {255, 0, 0, 255}));
}

// A dashed ring whose last dash runs past the end of the outline, rasterised as the renderer
// does it (Assets::ReadPicture, then the SVG loader at the drawn size). Left to the loader's own
// dashing, that last dash was built from memory nobody set: missing, or spikes across the
// picture, different on each load. Freed blocks of non-zero bytes before each load put such
// memory where the loader takes its own from, so the fault shows.
TEST(SvgPictures, ADashedOutlineDrawsTheSameDashesOnEveryLoad) {
    testing_support::TempFolder folder("dashed_ring");
    folder.Write("art/ring.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<circle cx="50" cy="50" r="40" fill="none" stroke="#BC3434" stroke-width="3" stroke-linecap="round" stroke-linejoin="round" stroke-dasharray="14 6"/>
</svg>)");
    engine::Assets assets(folder.Root());
    std::vector<unsigned char> first;
    for (int load = 0; load < 12; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        for (int block = 0; block < 200; ++block) {
            const size_t size = size_t{256} << (block % 10);
            void* p = std::malloc(size);
            ASSERT_NE(p, nullptr);
            std::memset(p, 0x40 + (load * 7 + block) % 40, size);
            std::free(p);
        }
        std::string bytes, error;
        ASSERT_TRUE(assets.ReadPicture("art/ring.svg", bytes, error)) << error;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, 100, 100);
        SDL_RWclose(rw);
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        std::vector<unsigned char> pixels(100 * 100 * 4);
        for (int y = 0; y < 100; ++y) std::memcpy(&pixels[static_cast<size_t>(y) * 400], static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch, 400);
        SDL_FreeSurface(rgba);
        auto alpha = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * 100 + x) * 4 + 3]; };
        // Nothing off the ring's band (its half width, a round cap and a pixel of smoothing).
        int strays = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const double r = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
                if (alpha(x, y) > 0 && std::abs(r - 40) > 3.5) ++strays;
            }
        }
        EXPECT_EQ(strays, 0);
        // The first dash, the gap after it, and the last dash (the one cut short by the end).
        auto onRing = [&](double radians) { return alpha(static_cast<int>(50 + 40 * std::cos(radians)), static_cast<int>(50 + 40 * std::sin(radians))); };
        EXPECT_GT(onRing(0.175), 128) << "first dash";
        EXPECT_EQ(onRing(0.425), 0) << "first gap";
        EXPECT_GT(onRing(6.14), 128) << "last dash";
        if (load == 0) first = pixels;
        EXPECT_TRUE(pixels == first) << "this load differs from the first";
    }
}

}  // namespace
