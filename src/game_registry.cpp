#include "game_registry.h"

#include "ads/mob_ads_network.h"
#include "ads/reward_types.h"
#include "flow/exit_pop_up.h"
#include "flow/go_to_next_scene_script.h"
#include "flow/loading_scene.h"
#include "flow/main_menu.h"
#include "flow/screen_fader.h"
#include "platform/engine_types.h"
#include "platform/reflection.h"
#include "services/sounds.h"
#include "sneaker/sneaker_types.h"

namespace game {
namespace {

void RegisterFlowTypes() {
    auto& r = engine::TypeRegistry::Global();
    r.Add<ScreenFader>("ScreenFader")
        .Field("FadingTexture", &ScreenFader::FadingTexture)
        .Field("FadingSpeed", &ScreenFader::FadingSpeed)
        .Operation("sceneLoaded", &ScreenFader::sceneLoaded);
    r.Add<GoToNextSceneScript>("GoToNextSceneScript")
        .Field("sceneNumber", &GoToNextSceneScript::sceneNumber)
        .Field("showAdNext", &GoToNextSceneScript::showAdNext)
        .Field("Sound", &GoToNextSceneScript::Sound)
        .Operation("GoToNextScene", &GoToNextSceneScript::GoToNextScene)
        .Operation("SettingOff", &GoToNextSceneScript::SettingOff);
    r.Add<LoadingScene>("LoadingScene")
        .Field("Loading", &LoadingScene::Loading)
        .Field("LoadingAD", &LoadingScene::LoadingAD)
        .Field("Ball", &LoadingScene::Ball)
        .Field("LoadingBar", &LoadingScene::LoadingBar)
        .Field("percentageText", &LoadingScene::percentageText);
    r.Add<MainMenu>("MainMenu")
        .Field("PakageID", &MainMenu::PakageID)
        .Field("Title", &MainMenu::Title)
        .Field("PrivacyPanel", &MainMenu::PrivacyPanel)
        .Field("VisitWebBtn", &MainMenu::VisitWebBtn)
        .Field("Active", &MainMenu::Active)
        .Operation("PlayActive", &MainMenu::PlayActive)
        .Operation("YesIAgree", &MainMenu::YesIAgree)
        .Operation("NoThanks", &MainMenu::NoThanks)
        .Operation("RateUs", &MainMenu::RateUs)
        .Operation("VisitWeb", &MainMenu::VisitWeb)
        .Operation("Policy", &MainMenu::Policy)
        .Operation("PrivacyOn", &MainMenu::PrivacyOn)
        .Operation("Ok", &MainMenu::Ok)
        .Operation("ShowBanner", &MainMenu::ShowBanner);
    r.Add<ExitPopUp>("ExitPopUp")
        .Field("ExitPopBg", &ExitPopUp::ExitPopBg)
        .Field("blackTexture", &ExitPopUp::blackTexture)
        .Field("arrayOfButtonsToHide", &ExitPopUp::arrayOfButtonsToHide)
        .Operation("YesButton", &ExitPopUp::YesButton)
        .Operation("NoButton", &ExitPopUp::NoButton);
}

void RegisterServiceTypes() {
    auto& r = engine::TypeRegistry::Global();
    r.Add<Sounds>("Sounds")
        .Field("CheerUps", &Sounds::CheerUps)
        .Field("Soundslist", &Sounds::Soundslist)
        .Field("Sound", &Sounds::Sound)
        .Field("Music", &Sounds::Music)
        .Field("Child", &Sounds::Child)
        .Field("Home", &Sounds::Home)
        .Field("Panel", &Sounds::Panel)
        .Field("SettingsBtn", &Sounds::SettingsBtn)
        .Operation("OnOff", &Sounds::OnOff)
        .Operation("PopUpOn", &Sounds::PopUpOn)
        .Operation("PopUpOFF", &Sounds::PopUpOFF)
        .Operation("HomeBtn", &Sounds::HomeBtn);
}

}  // namespace

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineTypes();
    RegisterFlowTypes();
    RegisterServiceTypes();
    RegisterMobAdsNetworkTypes();
    RegisterSneakerTypes();
    RegisterRewardTypes();
}

}  // namespace game
