// The main menu: first-run privacy panel, consent stored at every start, ad start-up, the banner
// 2.5 s of game time after the menu opens, the pulsing title and the three links.
//
// Depends on: the sound manager (click, settings button), the ad network wrapper, the app's text
// settings (web site, package identifier), tweens, the settings store. The menu has no frame tick.
#include "flow/main_menu.h"

#include "platform/reflection.h"

#include "ads/mob_ads_network.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/tween.h"
#include "services/app_config.h"
#include "services/sounds.h"

namespace game {

namespace {

constexpr const char* kFirstRunKey = "AdsPopUp";
constexpr const char* kConsentKey = "ConsentSet";
constexpr float kBannerDelay = 2.5f;     // seconds of game time after the start
constexpr float kPulseScale = 0.8f;
constexpr float kPulseHalfPeriod = 1.0f;  // seconds per leg of the pulse

void SetActive(const engine::ObjectHandle& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void Click() {
    if (Sounds::Instance) Sounds::Instance->PlaySoundEffects(0, false);
}

}  // namespace

void MainMenu::Awake() {
    if (!Instance) Instance = Self<MainMenu>();
    engine::World& world = GetWorld();
    world.MainCamera().SetAspect(engine::Camera::kGameAspect);
    world.GetInput().SetMultiTouchEnabled(false);
}

void MainMenu::Start() {
    engine::SettingsStore& settings = GetWorld().Settings();
    if (!settings.HasKey(kFirstRunKey)) {
        settings.SetInt(kFirstRunKey, 1);
        SetActive(PrivacyPanel, true);
        SetActive(VisitWebBtn, false);
        Sounds::ShowSettingsButton(false);
    } else {
        Sounds::ShowSettingsButton(true);
    }
    TitleScaling();
    settings.SetInt(kConsentKey, 1);
    // Stored at once: the first-run panel must not come back even if the app ends while it shows.
    settings.Save();
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    Invoke("ShowBanner", kBannerDelay);
}

// 1 -> 0.8 -> 1, a second each way, for as long as the menu and its title live.
void MainMenu::TitleScaling() {
    if (!Title) return;
    const engine::Ref<MainMenu> self = Self<MainMenu>();
    const engine::ObjectHandle title = Title;
    engine::Tweens::Scale(title, kPulseScale, kPulseHalfPeriod)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, title] {
            engine::Tweens::Scale(title, 1.0f, kPulseHalfPeriod).SetEase(engine::Ease::Linear).OnComplete([self] {
                if (MainMenu* menu = self.Get()) menu->TitleScaling();
            });
        });
}

void MainMenu::ShowBanner() {
    if (!GetWorld().App().NetworkReachable()) return;
    banner = true;
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
}

void MainMenu::PlayActive() {
    Active = true;
    if (!banner) return;
    banner = false;
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
}

void MainMenu::YesIAgree() { Sounds::ShowSettingsButton(true); }

void MainMenu::NoThanks() { Sounds::ShowSettingsButton(true); }

void MainMenu::RateUs() {
    if (Active) return;
    Click();
    const std::string& id = PakageID.empty() ? AppConfig::Current(GetWorld().GetAssets()).PackageId : PakageID;
    GetWorld().App().OpenUrl(AppConfig::RatingUrl(id));
}

std::string MainMenu::WebSite() {
    engine::World& world = GetWorld();
    return AppConfig::WebSiteOf(AppConfig::Current(world.GetAssets()), world.App().OwnSite(world.GetAssets().Root()));
}

void MainMenu::VisitWeb() {
    Click();
    GetWorld().App().OpenUrl(WebSite());
}

void MainMenu::Policy() {
    Click();
    GetWorld().App().OpenUrl(AppConfig::PrivacyPolicyUrl(WebSite()));
}

void MainMenu::PrivacyOn() {
    if (Active) return;
    SetActive(PrivacyPanel, true);
    Sounds::ShowSettingsButton(false);
    Click();
}

void MainMenu::Ok() {
    SetActive(PrivacyPanel, false);
    Sounds::ShowSettingsButton(true);
    Click();
}

void RegisterMainMenu() {
    engine::TypeRegistry::Global()
        .Add<MainMenu>("MainMenu")
        .Field("PakageID", &MainMenu::PakageID)
        .Field("Title", &MainMenu::Title)
        .Field("PrivacyPanel", &MainMenu::PrivacyPanel)
        .Field("VisitWebBtn", &MainMenu::VisitWebBtn)
        .Field("Active", &MainMenu::Active)
        .ReadOnly("banner", &MainMenu::banner)
        .Operation("PlayActive", &MainMenu::PlayActive)
        .Operation("YesIAgree", &MainMenu::YesIAgree)
        .Operation("NoThanks", &MainMenu::NoThanks)
        .Operation("RateUs", &MainMenu::RateUs)
        .Operation("VisitWeb", &MainMenu::VisitWeb)
        .Operation("Policy", &MainMenu::Policy)
        .Operation("PrivacyOn", &MainMenu::PrivacyOn)
        .Operation("Ok", &MainMenu::Ok)
        .Operation("ShowBanner", &MainMenu::ShowBanner);
}

}  // namespace game
