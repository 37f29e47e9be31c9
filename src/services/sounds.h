// The sound manager: the game's only audio player and the owner of the settings panel (the
// pause screen). Kept alive across scene loads; a later copy destroys itself at once. Its object
// carries three audio channels: 0 voice (cheers), 1 effects, 2 the scene-configured loop.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/world.h"

namespace game {

class Sounds : public engine::Component {
public:
    static inline engine::Ref<Sounds> Instance;

    std::vector<engine::AudioClip> CheerUps;    // 17 cheer clips
    std::vector<engine::AudioClip> Soundslist;  // 5 effect clips
    std::vector<engine::ObjectHandle> Sound;    // channel 2 toggle images: [0] playing, [1] muted
    std::vector<engine::ObjectHandle> Music;    // voice+effects toggle images: [0] playing, [1] muted
    engine::ObjectHandle Child;
    engine::ObjectHandle Home;
    engine::ObjectHandle Panel;
    engine::ObjectHandle SettingsBtn;

    void Awake() override;
    void Update() override;

    void PlayCheerUpSound(int index, bool loop);
    void PlaySoundEffects(int index, bool loop);
    void StopSoundEffects(int index);
    void StopCheerUpSound(int index);
    bool IsPlayingSound(int index);
    bool IsPlayingCheerUp(int index);
    bool IsMute(int index);
    void MuteSound(bool Mute);
    void MuteMusic(bool Mute);
    void OnOff(int index);
    void PopUpOn();
    void PopUpOFF();
    void HomeBtn(engine::ObjectHandle next);

    // Shows or hides the settings button (other classes do this often).
    static void ShowSettingsButton(bool show);
    // A praise cheer: one of clips 3..16 at random.
    void PlayPraiseCheer();
    // A greeting cheer: clip 0 or 1 at random.
    void PlayGreetingCheer();
    // The settings button is shown and a tap at its centre would press it (nothing covers it).
    bool SettingsButtonReachable();

private:
    friend void RegisterSounds();
    engine::Ref<engine::AudioSource> Channel(int index) const;
    void OpenPanel();
    bool IsInitilized = false;
};

// Registers "Sounds" with the reflection registry: its scene fields and bindable operations.
void RegisterSounds();

}  // namespace game
