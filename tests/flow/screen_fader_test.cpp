// The scene fader: one opacity step per GUI pass (two per frame), clamped to 0..1, held at a time
// scale of 0; the full-screen drawing in front of the other GUI drawings; the newest fader
// always taking the shared instance.
#include "flow/screen_fader.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using game::ScreenFader;
using testing_support::TestWorld;

namespace {

// Checks a full-screen fade by stepping a test world and reading the fader's opacity and the
// drawings recorded by the GUI. The direction given to sceneLoaded is -1 towards clear or 1
// towards opaque, and each GUI pass moves the opacity by speed times scaled frame time. Expected
// values therefore carry a factor of 2 per frame, built on this step length.
constexpr float kFrame = engine::TimeState::kFixedStep;

// Draws a red square at depth 0 before the fader (it is created first), leaving the GUI colour
// red for the fader's pass.
class RedPainter : public engine::Component {
public:
    void OnGui(engine::GuiPass) override {
        engine::Gui& gui = GetWorld().GetGui();
        gui.color = {1, 0, 0, 1};
        // Lower depths end up in front, so 0 lies behind the fader's -1000.
        gui.depth = 0;
        gui.DrawTexture({10, 10, 20, 20}, "art/red.svg");
    }
};

TEST(ScreenFader, EachFrameTakesOneStepPerGuiPassClampedAndHeldByThePause) {
    // At speed 0.8 and 60 frames a second, one frame moves the opacity by 2 * 0.8 / 60 = 0.0267.
    // After 37 frames 0.0133 is left, and the 38th would pass 0, so it is clamped. From 0.9, ten
    // frames would reach 1.167 and stop at 1.
    const struct {
        const char* name;
        float startA;
        int direction;
        float speed;
        float timeScale;
        int frames;
        float expectedA;
    } cases[] = {
        {"one frame of fading in", 1, -1, 0.8f, 1, 1, 1 - 2 * 0.8f * kFrame},
        {"one frame of fading out", 0, 1, 0.8f, 1, 1, 2 * 0.8f * kFrame},
        {"37 frames: not yet clear", 1, -1, 0.8f, 1, 37, 1 - 37 * 2 * 0.8f * kFrame},
        {"38 frames (0.633 s): clear, clamped at 0", 1, -1, 0.8f, 1, 38, 0},
        {"fading out stops at opaque", 0.9f, 1, 0.8f, 1, 10, 1},
        {"a slower fader", 1, -1, 0.3f, 1, 10, 1 - 10 * 2 * 0.3f * kFrame},
        {"half speed time", 1, -1, 0.8f, 0.5f, 10, 1 - 10 * 2 * 0.8f * 0.5f * kFrame},
        {"paused: no step", 0.4f, -1, 0.8f, 0, 30, 0.4f},
    };
    for (const auto& c : cases) {
        // A new world per case keeps the time scale and opacity of one from reaching the next.
        TestWorld w;
        auto fader = w->CreateObject("Fader")->AddComponent<ScreenFader>();
        fader->a = c.startA;
        fader->FadingSpeed = c.speed;
        fader->sceneLoaded(c.direction);
        w->SetTimeScale(c.timeScale);
        w.Frames(c.frames);
        EXPECT_NEAR(fader->a, c.expectedA, 1e-5f) << c.name;
    }
}

TEST(ScreenFader, ANewFaderStartsOpaqueFadingInAndFadesOutOnlyWhenTurned) {
    TestWorld w;
    auto fader = w->CreateObject("Fader")->AddComponent<ScreenFader>();
    EXPECT_EQ(fader->a, 1);
    EXPECT_EQ(fader->FadingDirection, -1);
    EXPECT_EQ(fader->Depth, -1000);
    w.Seconds(2);
    EXPECT_EQ(fader->a, 0) << "stays clear: nothing turns it back by itself";
    fader->sceneLoaded(1);
    // At speed 0.8 with two steps a frame, the full range takes 1 / (2 * 0.8) = 0.625 s.
    w.Seconds(0.625);
    EXPECT_EQ(fader->a, 1) << "a full fade-out at the default speed fits in 0.625 s";
    w.Seconds(2);
    EXPECT_EQ(fader->a, 1);
}

TEST(ScreenFader, DrawsItsTextureOverTheWholeScreenInFrontWithTheGuiColourAndItsAlpha) {
    TestWorld w;
    w->MainCamera().SetScreenSize(1280, 720);
    w->CreateObject("Painter")->AddComponent<RedPainter>();
    auto fader = w->CreateObject("Fader")->AddComponent<ScreenFader>();
    fader->FadingTexture = "art/fader.svg";
    w.Frames(1);

    const auto drawings = w->GetGui().SortedDrawings();
    ASSERT_EQ(drawings.size(), 2u) << "the layout pass records nothing, the paint pass one each";
    // The list runs from back to front, so its last entry is the topmost drawing.
    const engine::GuiDrawing& front = drawings.back();
    EXPECT_EQ(front.texture, "art/fader.svg");
    EXPECT_EQ(front.depth, -1000);
    EXPECT_EQ(front.rect.x, 0);
    EXPECT_EQ(front.rect.y, 0);
    EXPECT_EQ(front.rect.width, 1280);
    EXPECT_EQ(front.rect.height, 720);
    EXPECT_EQ(front.color.r, 1);
    EXPECT_EQ(front.color.g, 0) << "red, green and blue come from the GUI colour in force";
    EXPECT_EQ(front.color.b, 0);
    // Two steps of 0.0133 take the opacity from 1 to about 0.9733. An alpha read before the paint
    // pass's step would be 0.0133 higher.
    EXPECT_FLOAT_EQ(front.color.a, fader->a) << "drawn at the opacity after this pass's step";
    EXPECT_EQ(drawings.front().texture, "art/red.svg");
}

// No frame runs before the checks, so the instance must be taken while the component is being
// added. The first reference still tests true, which shows the old fader was not destroyed to make
// room.
TEST(ScreenFader, TheNewestFaderTakesTheInstanceEvenWhileTheOldOneLives) {
    TestWorld w;
    auto first = w->CreateObject("Fader A")->AddComponent<ScreenFader>();
    EXPECT_EQ(ScreenFader::instance, first);
    auto second = w->CreateObject("Fader B")->AddComponent<ScreenFader>();
    EXPECT_TRUE(first);
    EXPECT_EQ(ScreenFader::instance, second);
}

}  // namespace
