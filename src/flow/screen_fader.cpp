// The scene fader: every GUI pass moves the opacity one step toward its direction and draws the
// fading texture over the whole screen at that opacity, in front of everything else drawn by the
// GUI. The world runs two passes per frame, so a fade advances twice per frame: at the default
// speed a full fade takes 0.625 s of game time. Depends on the world's GUI and main camera.
#include "flow/screen_fader.h"

#include "platform/reflection.h"

#include <algorithm>

namespace game {

void ScreenFader::Awake() {
    // The newest fader always takes over, even while an older one still lives.
    instance = Self<ScreenFader>();
}

void ScreenFader::OnGui(engine::GuiPass /*pass*/) {
    engine::World& world = GetWorld();
    const float step = static_cast<float>(FadingDirection) * FadingSpeed * world.Time().deltaTime;
    a = std::clamp(a + step, 0.0f, 1.0f);

    engine::Gui& gui = world.GetGui();
    gui.color = {gui.color.r, gui.color.g, gui.color.b, a};
    gui.depth = Depth;
    const engine::Camera& camera = world.MainCamera();
    gui.DrawTexture({0, 0, static_cast<float>(camera.ScreenWidth()), static_cast<float>(camera.ScreenHeight())}, FadingTexture);
}

void ScreenFader::sceneLoaded(int direction) { FadingDirection = direction; }

void RegisterScreenFader() {
    engine::TypeRegistry::Global()
        .Add<ScreenFader>("ScreenFader")
        .Field("FadingTexture", &ScreenFader::FadingTexture)
        .Field("FadingSpeed", &ScreenFader::FadingSpeed)
        .ReadOnly("a", &ScreenFader::a)
        .ReadOnly("Depth", &ScreenFader::Depth)
        .ReadOnly("FadingDirection", &ScreenFader::FadingDirection)
        .Operation("sceneLoaded", &ScreenFader::sceneLoaded);
}

}  // namespace game
