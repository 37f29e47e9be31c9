// The scene fader: a full-screen texture drawn in the immediate-mode GUI pass whose opacity moves
// toward transparent (fading in) or opaque (fading out). Every scene holds one; each new fader
// replaces ScreenFader::instance, whether or not the old one still exists.
#pragma once

#include <string>

#include "platform/world.h"

namespace game {

class ScreenFader : public engine::Component {
public:
    static inline engine::Ref<ScreenFader> instance;

    std::string FadingTexture = "art/fader.svg";  // an image under content/
    float FadingSpeed = 0.8f;  // opacity per second of game time per GUI pass; also the advance wait

    void Awake() override;
    void OnGui(engine::GuiPass pass) override;
    // Sets FadingDirection (a scene binding may call it).
    void sceneLoaded(int direction);

    float a = 1;               // opacity, 0..1
    int Depth = -1000;
    int FadingDirection = -1;  // -1 fading in, 1 fading out
};

// Registers "ScreenFader" with the reflection registry: its scene fields and bindable operations.
void RegisterScreenFader();

}  // namespace game
