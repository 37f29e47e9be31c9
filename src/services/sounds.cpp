// The sound manager: clip lists played by index on the voice and effects channels, the two mute
// toggles, the settings panel (the pause screen), the home button, the settings button's place
// per scene, and asking the ad network to start whenever the network becomes reachable.
//
// Depends on: audio (AudioSource), ui (RectTransform). The ad network wrapper, the exit
// confirmation (its panel blocks the settings panel in the main menu) and the advance component
// sit above the services and are reached as the live parts of this world (services/live.h).
// Limits: the channels are the first three AudioSources of the manager's own object; an index
// outside a clip list or a missing channel does nothing.
#include "services/sounds.h"

#include "platform/reflection.h"

#include "platform/ui.h"
#include "services/drag.h"
#include "services/live.h"

namespace game {

namespace {

constexpr int kVoice = 0;
constexpr int kEffects = 1;
constexpr int kLoop = 2;
constexpr int kClick = 0;

void SetActive(const engine::ObjectHandle& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// The entry at `index`, or null outside the list.
const engine::AudioClip* ClipAt(const std::vector<engine::AudioClip>& clips, int index) {
    if (index < 0 || static_cast<size_t>(index) >= clips.size()) return nullptr;
    return &clips[static_cast<size_t>(index)];
}

const engine::ObjectHandle* EntryAt(const std::vector<engine::ObjectHandle>& objects, size_t index) {
    return index < objects.size() ? &objects[index] : nullptr;
}

}  // namespace

// --- Lifecycle ------------------------------------------------------------------------------

void Sounds::Awake() {
    GetWorld().KeepAcrossLoads(ObjectRef());
    if (Instance && Instance.Handle() != Handle()) {
        // A copy from a scene opened again: it must not run, nor leave a second settings button.
        GetWorld().DestroyImmediate(ObjectRef());
        return;
    }
    Instance = Self<Sounds>();
}

void Sounds::Update() {
    engine::World& world = GetWorld();
    if (!world.App().NetworkReachable()) {
        IsInitilized = false;
    } else if (AdStarter* ads = IsInitilized ? nullptr : Live<AdStarter>(world)) {
        ads->StartAds();
        // Only counted as asked once there is a wrapper to ask: a wrapper that appears later
        // still gets its call in the first frame it exists.
        IsInitilized = true;
    }

    const std::string& scene = world.CurrentSceneName();
    SetActive(Child, scene != "LoadingScene");
    if (engine::SceneObject* button = SettingsBtn.Get()) {
        if (auto rect = button->GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition = scene == "MainMenu" ? engine::Vec2{50, -150} : engine::Vec2{50, -50};
        }
    }

    // The Back key outside the main menu (where it asks about quitting) is the pause key: it
    // closes the open panel, and opens it only where a tap on the settings button would, so it
    // never pauses what the game keeps the button away from (a fade, the loading screen, an ad).
    if (scene != "MainMenu" && world.GetInput().BackPressedThisFrame()) {
        if (Panel && Panel->ActiveInHierarchy()) {
            PopUpOFF();
        } else if (SettingsButtonReachable()) {
            PopUpOn();
        }
    }
}

bool Sounds::SettingsButtonReachable() {
    engine::SceneObject* button = SettingsBtn.Get();
    if (!button || !button->ActiveInHierarchy()) return false;
    const auto rect = button->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::ScreenRect r = rect->ScreenRectPixels();
    const auto reached = GetWorld().GetSystem<engine::UiSystem>().ButtonAt({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    return reached && reached->ObjectRef() == SettingsBtn && reached->interactable;
}

// --- Channels and clips ---------------------------------------------------------------------

engine::Ref<engine::AudioSource> Sounds::Channel(int index) const {
    const auto channels = Object().GetComponents<engine::AudioSource>();
    if (index < 0 || static_cast<size_t>(index) >= channels.size()) return {};
    return channels[static_cast<size_t>(index)];
}

void Sounds::PlayCheerUpSound(int index, bool loop) {
    auto channel = Channel(kVoice);
    const engine::AudioClip* clip = ClipAt(CheerUps, index);
    if (!channel || !clip) return;
    channel->SetClip(*clip);
    channel->Play();
    channel->SetLoop(loop);
}

void Sounds::PlaySoundEffects(int index, bool loop) {
    auto channel = Channel(kEffects);
    const engine::AudioClip* clip = ClipAt(Soundslist, index);
    if (!channel || !clip) return;
    channel->SetClip(*clip);
    channel->Play();
    channel->SetLoop(loop);
}

void Sounds::StopSoundEffects(int index) {
    auto channel = Channel(kEffects);
    const engine::AudioClip* clip = ClipAt(Soundslist, index);
    if (!channel || !clip) return;
    channel->SetClip(*clip);
    channel->Stop();
}

void Sounds::StopCheerUpSound(int index) {
    auto channel = Channel(kVoice);
    const engine::AudioClip* clip = ClipAt(CheerUps, index);
    if (!channel || !clip) return;
    channel->SetClip(*clip);
    channel->Stop();
}

// Giving the channel the clip first is the rule: a query for another clip than the one playing
// stops that one and reports false.
bool Sounds::IsPlayingSound(int index) {
    auto channel = Channel(kEffects);
    const engine::AudioClip* clip = ClipAt(Soundslist, index);
    if (!channel || !clip) return false;
    channel->SetClip(*clip);
    return channel->IsPlaying();
}

bool Sounds::IsPlayingCheerUp(int index) {
    auto channel = Channel(kVoice);
    const engine::AudioClip* clip = ClipAt(CheerUps, index);
    if (!channel || !clip) return false;
    channel->SetClip(*clip);
    return channel->IsPlaying();
}

bool Sounds::IsMute(int index) {
    auto channel = Channel(index);
    return channel && channel->mute;
}

void Sounds::MuteSound(bool Mute) {
    if (auto channel = Channel(kLoop)) channel->SetMute(Mute);
}

void Sounds::MuteMusic(bool Mute) {
    if (auto channel = Channel(kVoice)) channel->SetMute(Mute);
    if (auto channel = Channel(kEffects)) channel->SetMute(Mute);
}

void Sounds::PlayPraiseCheer() { PlayCheerUpSound(GetWorld().Rng().Range(3, 17), false); }

void Sounds::PlayGreetingCheer() { PlayCheerUpSound(GetWorld().Rng().Range(0, 2), false); }

// --- Settings panel -------------------------------------------------------------------------

// Toggle 1 reads the effects channel and sets voice and effects together; toggle 2 is channel
// 2. Entry 0 of the images shows while the channels play, entry 1 while they are muted.
void Sounds::OnOff(int index) {
    if (index != 1 && index != 2) return;
    const bool muted = IsMute(index);
    const std::vector<engine::ObjectHandle>& images = index == 1 ? Music : Sound;
    if (const auto* playing = EntryAt(images, 0)) SetActive(*playing, muted);
    if (const auto* silent = EntryAt(images, 1)) SetActive(*silent, !muted);
    if (index == 1) {
        MuteMusic(!muted);
    } else {
        MuteSound(!muted);
    }
}

void Sounds::OpenPanel() {
    SetActive(Panel, true);
    Drag::Pause = true;
    GetWorld().SetTimeScale(0);
    PlaySoundEffects(kClick, false);
}

// In the main menu the panel has no home button, and stays shut while the exit question shows.
void Sounds::PopUpOn() {
    if (GetWorld().CurrentSceneName() == "MainMenu") {
        const ExitQuestion* question = Live<ExitQuestion>(GetWorld());
        const bool exitShowing = question && question->Showing();
        if (!exitShowing) OpenPanel();
        SetActive(Home, false);
        return;
    }
    OpenPanel();
    SetActive(Home, true);
}

void Sounds::PopUpOFF() {
    SetActive(Panel, false);
    SetActive(Home, true);
    GetWorld().SetTimeScale(1);
    Drag::Pause = false;
    PlaySoundEffects(kClick, false);
}

void Sounds::HomeBtn(engine::ObjectHandle next) {
    PopUpOFF();
    SetActive(SettingsBtn, false);
    engine::SceneObject* target = next.Get();
    if (target) GoToNextSceneOn(*target);
}

void Sounds::ShowSettingsButton(bool show) {
    if (Instance) SetActive(Instance->SettingsBtn, show);
}

void RegisterSounds() {
    engine::TypeRegistry::Global()
        .Add<Sounds>("Sounds")
        .Field("CheerUps", &Sounds::CheerUps)
        .Field("Soundslist", &Sounds::Soundslist)
        .Field("Sound", &Sounds::Sound)
        .Field("Music", &Sounds::Music)
        .Field("Child", &Sounds::Child)
        .Field("Home", &Sounds::Home)
        .Field("Panel", &Sounds::Panel)
        .Field("SettingsBtn", &Sounds::SettingsBtn)
        .ReadOnly("IsInitilized", &Sounds::IsInitilized)
        .Operation("OnOff", &Sounds::OnOff)
        .Operation("PopUpOn", &Sounds::PopUpOn)
        .Operation("PopUpOFF", &Sounds::PopUpOFF)
        .Operation("HomeBtn", &Sounds::HomeBtn);
}

}  // namespace game
