// Where the next button comes to rest: the autoplay plays both lines headless, and on every
// station, once the button has risen and stands still, the frame is drawn twice by the GL
// renderer without the button: once as it stands, once with only the backdrops (the sprites that
// cover the whole view). Under the button's box the two must be the same picture, or the button
// would cover a prop, a piece or a part of the shoe. Particles (confetti, sparkles, curls of
// paper) come and go and are left out of both. The button rises at the same X on every station.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game_start.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1360, kHeight = 768;
constexpr int kChannelSlack = 24;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Rest {
    float x = 0;
    double covered = 0;      // share of the button's box where something else is drawn
    std::string beneath;     // the sprites whose boxes reach into the button's box
};

// The button's box in picture pixels (x0, y0, x1, y1), from the top left.
std::array<int, 4> PixelBox(engine::World& world, const engine::Bounds& b) {
    const engine::Camera& camera = world.MainCamera();
    const float ppu = static_cast<float>(kHeight) / (2 * camera.Size());
    const auto px = [&](float x) { return static_cast<int>(std::lround(kWidth / 2.0f + (x - camera.Position().x) * ppu)); };
    const auto py = [&](float y) { return static_cast<int>(std::lround(kHeight / 2.0f - (y - camera.Position().y) * ppu)); };
    return {std::clamp(px(b.min.x), 0, kWidth), std::clamp(py(b.max.y), 0, kHeight), std::clamp(px(b.max.x), 0, kWidth),
            std::clamp(py(b.min.y), 0, kHeight)};
}

// Draws the station without its next button, as it stands and with only its backdrops, and
// compares the two under the button.
bool Measure(engine::World& world, engine::OffscreenPictures& pictures, const engine::ObjectHandle& next, Rest& rest) {
    const auto collider = next->GetComponent<engine::Collider2D>();
    if (!collider) return false;
    const engine::Bounds box = collider->Bounds();
    rest.x = next->Position().x;

    std::vector<engine::Component*> switchedOff;
    const auto off = [&switchedOff](engine::Component* c) {
        if (c->Enabled()) {
            c->SetEnabled(false);
            switchedOff.push_back(c);
        }
    };
    std::vector<engine::Component*> props;
    for (const engine::DrawItem& item : engine::BuildRenderList(world)) {
        if (item.kind != engine::DrawKind::Sprite) continue;
        engine::Component* c = item.source.Get();
        const engine::SceneObject& owner = c->Object();
        if (owner.Handle() == next || owner.Parent() == next) {
            off(c);
            continue;
        }
        const bool backdrop = item.size.x >= 2 * world.MainCamera().Size() * world.MainCamera().Aspect() - 0.01f &&
                              item.size.y >= 2 * world.MainCamera().Size() - 0.01f;
        if (backdrop) continue;
        props.push_back(c);
        float x0 = item.quad[0].x, x1 = x0, y0 = item.quad[0].y, y1 = y0;
        for (const engine::Vec2& q : item.quad) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        if (x0 < box.max.x && x1 > box.min.x && y0 < box.max.y && y1 > box.min.y) rest.beneath += " " + owner.Path();
    }
    for (const auto& p : world.FindComponents<engine::ParticleEffect>()) off(p.Get());

    std::vector<unsigned char> standing, backdrops;
    int w = 0, h = 0;
    bool drawn = pictures.Draw(world, standing, w, h);
    for (engine::Component* c : props) off(c);
    drawn = drawn && pictures.Draw(world, backdrops, w, h);
    for (engine::Component* c : switchedOff) c->SetEnabled(true);
    if (!drawn || w != kWidth || h != kHeight) return false;

    const auto [bx0, by0, bx1, by1] = PixelBox(world, box);
    size_t differ = 0, all = 0;
    for (int y = by0; y < by1; ++y) {
        for (int x = bx0; x < bx1; ++x, ++all) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
            for (size_t k = 0; k < 3; ++k) {
                if (std::abs(static_cast<int>(standing[i + k]) - static_cast<int>(backdrops[i + k])) > kChannelSlack) {
                    ++differ;
                    break;
                }
            }
        }
    }
    rest.covered = all ? static_cast<double>(differ) / static_cast<double>(all) : 1;
    return all > 0;
}

TEST(NextButtonPlace, EveryStationRaisesItAtOneXOverNothingButTheBackdrop) {
    engine::Log::SetStderr(false);
    engine::ads::AdService::SetSimulatedTime(true);
    engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    auto pictures = engine::OffscreenPictures::Create(kWidth, kHeight, kFont);
    if (!pictures) GTEST_SKIP() << "no offscreen GL renderer on this machine";
    testing_support::TempFolder folder("next_button_place");

    engine::World world;
    game::StartOptions start;
    start.seed = 7;
    start.settingsFile = folder.Root() + "/settings.txt";
    std::string error;
    ASSERT_TRUE(game::StartGameWorld(world, start, error)) << error;

    std::map<std::string, Rest> rests;
    std::set<std::string> failed;
    float lastY = NAN;
    game::AutoplayOptions options;
    options.lines = "all";
    options.onPhase = [&](engine::World& w, const std::string& scene, game::AutoplayPhase phase) -> engine::FrameTask {
        const engine::ObjectHandle next = w.Find("Nextbtn");
        const float y = next ? next->Position().y : NAN;
        const bool still = y == lastY;
        lastY = y;
        if (phase != game::AutoplayPhase::kDone || !still || rests.count(scene) || failed.count(scene)) return false;
        Rest rest;
        if (Measure(w, *pictures, next, rest)) {
            rests[scene] = rest;
        } else {
            failed.insert(scene);
        }
        return false;
    };
    EXPECT_EQ(game::PlayHeadless(world, options), 0);

    EXPECT_TRUE(failed.empty()) << "could not measure the button in " << failed.size() << " stations, the first " << *failed.begin();
    ASSERT_EQ(rests.size(), 12u) << "the bot's run should bring the next button in on all twelve stations";
    const float x = rests.begin()->second.x;
    for (const auto& [scene, rest] : rests) {
        EXPECT_NEAR(rest.x, x, 1e-4) << scene << " raises its next button at another X than " << rests.begin()->first;
        EXPECT_EQ(rest.covered, 0) << scene << ": something is drawn in " << rest.covered * 100
                                   << " % of the next button's box; sprites there:" << rest.beneath;
        std::printf("%-18s next button at x %.2f, %.2f %% of its box over a prop or piece%s%s\n", scene.c_str(), rest.x,
                    rest.covered * 100, rest.beneath.empty() ? "" : "; boxes reaching in:", rest.beneath.c_str());
    }
}

}  // namespace
