// The scene catalogue and the loading screen. The bar is a timer on game time (0.2 per second,
// so 5 s), not a measure of loading: when it is full the screen shows the interstitial if one
// was asked for, starts the fade-out, hides its banner and opens the recorded target by name.
// Depends on the sound manager (settings button), the ad wrapper, the fader and the tweens; a
// missing sound manager, ad wrapper or fader is skipped silently.
#include "flow/loading_scene.h"

#include "platform/reflection.h"

#include <array>
#include <cmath>
#include <string_view>

#include "ads/mob_ads_network.h"
#include "flow/screen_fader.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "services/sounds.h"

namespace game {

namespace {

// Scene number to scene name; 13 and 14 both open the heel decoration.
constexpr std::array<std::string_view, 15> kCatalogue = {
    "MainMenu",   "Selection",   "JoggerSole",   "JoggerMidSole", "UperMaking",     "JoggerUperJoint", "JogerMiniGame", "JoggerDecoration",
    "HeelSole",   "HeelMidSole", "HeelJoint",    "HeelVamp",      "HeelMiniGame",   "HeelDecoration",  "HeelDecoration",
};

constexpr float kFillRate = 0.2f;         // fill amount per second of game time
constexpr float kBallTurnSeconds = 2.0f;  // one full clockwise turn

void ShowObject(const engine::ObjectHandle& object, bool show) {
    if (object) object->SetActive(show);
}

}  // namespace

std::optional<std::string> LoadingScene::SceneName(int sceneNumber) {
    if (sceneNumber < 0 || sceneNumber >= static_cast<int>(kCatalogue.size())) return std::nullopt;
    return std::string(kCatalogue[static_cast<size_t>(sceneNumber)]);
}

void LoadingScene::LoadScene(engine::World& world, int sceneNumber, bool ad) {
    SceneNumber = sceneNumber;
    showVideoAd = ad;
    world.LoadScene("LoadingScene");
}

void LoadingScene::LoadScene(int sceneNumber) { LoadScene(GetWorld(), sceneNumber, false); }

void LoadingScene::Awake() {
    engine::World& world = GetWorld();
    world.MainCamera().SetAspect(engine::Camera::kGameAspect);
    Sounds::ShowSettingsButton(true);
    if (world.App().NetworkReachable()) {
        banner = true;
        if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
    }
}

void LoadingScene::Start() {
    if (LoadingBar) LoadingBar->SetFillAmount(0);
    barFilled = false;
    fullBar_ = false;
    LoadingTime = kFillRate;
    // Without network there is no interstitial to announce, whatever was asked for.
    const bool adDisplay = showVideoAd && GetWorld().App().NetworkReachable();
    ShowObject(Loading, !adDisplay);
    ShowObject(LoadingAD, adDisplay);
    rotateball();
}

void LoadingScene::Update() {
    if (!LoadingBar) return;
    if (LoadingBar->FillAmount() < 1) {
        LoadingBar->SetFillAmount(LoadingBar->FillAmount() + LoadingTime * GetWorld().Time().deltaTime);
        if (LoadingBar->FillAmount() >= 1 && !barFilled) fullBar_ = true;
    }
    // A full bar whose target's files are still on their way (the browser's later download)
    // holds at 100% with the ball spinning, and goes on the frame they are in.
    if (fullBar_ && !TargetWaiting()) {
        fullBar_ = false;
        barFilled = true;
        // Asked for even offline: the wrapper shows it only if one has loaded.
        if (showVideoAd && MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitial();
        if (auto fader = ScreenFader::instance) fader->FadingDirection = 1;
        goToNextScene();
    }
    // Whole percent, halves rounded up: 0.995 already reads "100%".
    if (percentageText) {
        const long percent = std::lround(static_cast<double>(LoadingBar->FillAmount()) * 100.0);
        percentageText->text = std::to_string(percent) + "%";
    }
}

bool LoadingScene::TargetWaiting() const {
    const auto name = SceneName(SceneNumber);
    std::string why;
    return name && GetWorld().SceneFilesOf(*name, why) == engine::World::SceneFiles::Waiting;
}

void LoadingScene::goToNextScene() {
    engine::Log::Info(".....................Loading The Desired Scene.....................");
    if (banner) {
        banner = false;
        if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
    }
    // A number outside the catalogue loads nothing: the screen stays at "100%".
    if (auto name = SceneName(SceneNumber)) GetWorld().LoadScene(*name);
}

void LoadingScene::rotateball() {
    if (!Ball) return;
    // Each turn continues from where the last ended, so the ball keeps spinning clockwise.
    const float from = Ball->LocalRotation().z;
    engine::Tweens::RotateZ(Ball, from - 360.0f, kBallTurnSeconds).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopMode::Continue);
}

void RegisterLoadingScene() {
    engine::TypeRegistry::Global()
        .Add<LoadingScene>("LoadingScene")
        .Field("Loading", &LoadingScene::Loading)
        .Field("LoadingAD", &LoadingScene::LoadingAD)
        .Field("Ball", &LoadingScene::Ball)
        .Field("LoadingBar", &LoadingScene::LoadingBar)
        .Field("percentageText", &LoadingScene::percentageText)
        .ReadOnly("SceneNumber", [](const LoadingScene&) { return LoadingScene::SceneNumber; })
        .ReadOnly("showVideoAd", [](const LoadingScene&) { return LoadingScene::showVideoAd; })
        .ReadOnly("LoadingTime", &LoadingScene::LoadingTime)
        .ReadOnly("barFilled", &LoadingScene::barFilled)
        .ReadOnly("banner", &LoadingScene::banner)
        .Operation("LoadScene", static_cast<void (LoadingScene::*)(int)>(&LoadingScene::LoadScene));
}

}  // namespace game
