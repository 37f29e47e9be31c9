// The exit confirmation of the main menu: the Back key (Escape) asks whether to quit, unless a
// panel is open or play has begun.
#pragma once

#include <vector>

#include "platform/world.h"
#include "services/live.h"

namespace game {

class ExitPopUp : public engine::Component, public ExitQuestion {
public:
    static inline engine::Ref<ExitPopUp> Instance;

    engine::ObjectHandle ExitPopBg;
    engine::ObjectHandle blackTexture;
    std::vector<engine::ObjectHandle> arrayOfButtonsToHide;

    void Awake() override;
    void Start() override;
    void Update() override;
    void YesButton();
    void NoButton();
    // The question is on screen (its backdrop shown).
    bool Showing() const override;
};

// Registers "ExitPopUp" with the reflection registry: its scene fields and bindable operations.
void RegisterExitPopUp();

}  // namespace game
