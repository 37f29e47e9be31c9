// The GL renderer draws what SDL's own 2D renderer drew: the autoplay plays both lines headless,
// and at each moment it takes a picture of (every station's key moments, the menus, the loading
// screens), the frame is drawn by the GL renderer and by the reference drawing beside it
// (reference_renderer.h), and the two pictures are held against each other. Each frame is also
// held to the GL renderer's budget: a handful of draw calls and no render-target switch.
//
// A pixel matches when each colour channel is within kChannelSlack of the reference. At most
// kMaxMismatchShare of a picture's pixels may miss it: the edges of sprite masks, which the
// stencil buffer cuts at the mask's alpha cutoff where the reference's layer faded them over a
// pixel, and two drivers' filtering on other machines. Measured on Mesa: every picture matches
// (0 % over 12 runs) since dashed strokes reach the rasteriser cut into dashes (before, the last
// dash of some outlines was drawn from unset memory, so its pixels changed from one load to the
// next); masks cutting the wrong side miss by 0.20 % (a station with a small mask) to 15 % (a
// traced outline), so the test still fails them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game_start.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/backend/sdl/reference_renderer.h"
#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/front_end.h"
#include "platform/log.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace {

constexpr int kChannelSlack = 40;
constexpr double kMaxMismatchShare = 0.001;
constexpr int kMostDrawCalls = 20;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Writes RGBA rows as a PNG (for a look at a moment that failed).
void SavePng(std::vector<unsigned char>& rgba, int w, int h, const std::string& path) {
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }
}

// The share of pixels where some colour channel differs by more than kChannelSlack.
double MismatchShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) return 1;
    size_t missed = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        for (size_t k = 0; k < 3; ++k) {
            if (std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k])) > kChannelSlack) {
                ++missed;
                break;
            }
        }
    }
    return static_cast<double>(missed) / static_cast<double>(a.size() / 4);
}

struct Moment {
    std::string name;
    double mismatch = 0;
    engine::RenderCounters counters;
};

TEST(AutoplayPictures, EveryMomentLooksAsTheReferenceDrewItWithinTheBudget) {
    engine::Log::SetStderr(false);
    // The stand-in ad network on the game's clock, its pages drawn in the scene, as headless runs have it.
    engine::ads::AdService::SetSimulatedTime(true);
    engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    auto pictures = engine::OffscreenPictures::Create(1360, 768, kFont);
    if (!pictures) GTEST_SKIP() << "no offscreen GL renderer on this machine";
    auto reference = testing_support::ReferenceRenderer::Create(1360, 768, kFont);
    ASSERT_TRUE(reference) << "SDL's renderer does not start beside the GL one";
    testing_support::TempFolder folder("autoplay_pictures");
    const std::string settings = folder.Root() + "/settings.txt";

    // The headless front end's pictures, drawn twice and held against each other instead of
    // written; the inspector's picture (a tool over the frame) is left out.
    std::vector<Moment> moments;
    class Comparing final : public engine::PictureMaker {
    public:
        Comparing(engine::OffscreenPictures& gl, testing_support::ReferenceRenderer& reference, std::vector<Moment>& moments)
            : gl_(gl), reference_(reference), moments_(moments) {}
        bool Capture(engine::World& world, const std::string& path, engine::FrontEndTool* tool) override {
            if (tool) return true;
            int w = 0, h = 0, rw = 0, rh = 0;
            if (!gl_.Draw(world, mine_, w, h) || !reference_.Draw(world, gl_.Renderer(), theirs_, rw, rh)) return false;
            Moment m{std::filesystem::path(path).stem().string(), MismatchShare(mine_, theirs_), gl_.Renderer().Counters()};
            // ATELIER_KEEP_PICTURES=DIR keeps both pictures of a moment that fails, for a look.
            if (const char* keep = std::getenv("ATELIER_KEEP_PICTURES"); keep && m.mismatch > kMaxMismatchShare) {
                SavePng(mine_, w, h, std::string(keep) + "/" + m.name + "_gl.png");
                SavePng(theirs_, rw, rh, std::string(keep) + "/" + m.name + "_reference.png");
            }
            moments_.push_back(m);
            return true;
        }
        bool WriteContactSheet(const std::vector<std::string>&, const std::string&) override { return true; }

    private:
        engine::OffscreenPictures& gl_;
        testing_support::ReferenceRenderer& reference_;
        std::vector<Moment>& moments_;
        std::vector<unsigned char> mine_, theirs_;
    };
    engine::RegisterPictureMaker([&](int, int, const std::string&) -> std::unique_ptr<engine::PictureMaker> {
        return std::make_unique<Comparing>(*pictures, *reference, moments);
    });
    const auto startWorld = [&settings]() {
        auto world = std::make_unique<engine::World>();
        game::StartOptions start;
        start.seed = 7;
        start.settingsFile = settings;
        std::string error;
        if (!game::StartGameWorld(*world, start, error)) {
            ADD_FAILURE() << error;
            world.reset();
        }
        return world;
    };
    const auto frontEndOf = [](engine::World&, game::AutoplayOptions&) { return engine::FrontEndOptions{}; };
    for (const char* line : {"sneaker", "heel"}) {
        game::AutoplayOptions options;
        options.lines = line;
        options.screenshotDir = folder.Root() + "/shots";
        std::vector<std::string> taken;
        const int result = game::RunAutoplayLegs(options, startWorld, frontEndOf, taken);
        EXPECT_EQ(result, 0) << line;
    }
    // The backend's own picture maker again, for the tests after this one.
    engine::RegisterPictureMaker([](int width, int height, const std::string& fontPath) -> std::unique_ptr<engine::PictureMaker> {
        return engine::OffscreenPictures::Create(width, height, fontPath);
    });

    ASSERT_GE(moments.size(), 80u) << "the autoplay took too few pictures to stand for the game";
    const Moment* worst = &moments.front();
    const Moment* busiest = &moments.front();
    for (const Moment& m : moments) {
        EXPECT_LE(m.mismatch, kMaxMismatchShare) << m.name << " differs from the reference in " << m.mismatch * 100 << " % of its pixels";
        EXPECT_LE(m.counters.drawCalls, kMostDrawCalls) << m.name;
        EXPECT_EQ(m.counters.targetSwitches, 0) << m.name;
        if (m.mismatch > worst->mismatch) worst = &m;
        if (m.counters.drawCalls > busiest->counters.drawCalls) busiest = &m;
    }
    std::printf("%zu moments: at most %.4f %% of a picture's pixels differ (%s), at most %d draw calls and %d texture binds (%s)\n",
                moments.size(), worst->mismatch * 100, worst->name.c_str(), busiest->counters.drawCalls, busiest->counters.textureBinds,
                busiest->name.c_str());
}

}  // namespace
