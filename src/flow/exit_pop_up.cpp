// The exit confirmation: the Back key in the main menu opens the exit panel over its backdrop and
// hides the listed menu buttons, unless the settings panel or the privacy panel is open or play
// has begun. Depends on: the main menu, the sound manager (click, settings button, its panel),
// application services (quit).
#include "flow/exit_pop_up.h"

#include "platform/reflection.h"

#include "flow/main_menu.h"
#include "platform/log.h"
#include "services/sounds.h"

namespace game {

namespace {

void SetActive(const engine::ObjectHandle& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

bool ActiveInScene(const engine::ObjectHandle& object) {
    const engine::SceneObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

void Click() {
    if (Sounds::Instance) Sounds::Instance->PlaySoundEffects(0, false);
}


}  // namespace

void ExitPopUp::Awake() {
    if (!Instance) Instance = Self<ExitPopUp>();
    // The sound manager keeps its settings panel shut while the question shows, asking the live one.
    if (Instance == Self<ExitPopUp>()) game::MakeLive<ExitQuestion>(*this);
}

bool ExitPopUp::Showing() const { return ActiveInScene(ExitPopBg); }

void ExitPopUp::Start() {
    SetActive(ExitPopBg, false);
    SetActive(blackTexture, false);
}

// The conditions are tested in this order; once the panel shows, the second one keeps a held key
// from opening it again (and from logging again). The exit panel counts by its own switch, the
// settings and privacy panels by whether they show in the scene.
void ExitPopUp::Update() {
    if (!GetWorld().GetInput().BackHeld()) return;
    if (ExitPopBg && ExitPopBg->ActiveSelf()) return;
    if (Sounds::Instance && ActiveInScene(Sounds::Instance->Panel)) return;
    const MainMenu* menu = MainMenu::Instance.Get();
    if (menu && ActiveInScene(menu->PrivacyPanel)) return;
    if (menu && menu->Active) return;

    Sounds::ShowSettingsButton(false);
    engine::Log::Info("Exit Button Pressed");
    SetActive(ExitPopBg, true);
    SetActive(blackTexture, true);
    for (const engine::ObjectHandle& button : arrayOfButtonsToHide) SetActive(button, false);
}

void ExitPopUp::YesButton() {
    Click();
    GetWorld().App().Quit();
}

void ExitPopUp::NoButton() {
    Sounds::ShowSettingsButton(true);
    Click();
    SetActive(ExitPopBg, false);
    SetActive(blackTexture, false);
    for (const engine::ObjectHandle& button : arrayOfButtonsToHide) SetActive(button, true);
}

void RegisterExitPopUp() {
    engine::TypeRegistry::Global()
        .Add<ExitPopUp>("ExitPopUp")
        .Field("ExitPopBg", &ExitPopUp::ExitPopBg)
        .Field("blackTexture", &ExitPopUp::blackTexture)
        .Field("arrayOfButtonsToHide", &ExitPopUp::arrayOfButtonsToHide)
        .Operation("YesButton", &ExitPopUp::YesButton)
        .Operation("NoButton", &ExitPopUp::NoButton);
}

}  // namespace game
