// The advance component: its click, the 0.8 s of game time and the fader's speed in real time
// before it opens the loading screen, its wiring to a UI button, and one sequence per trigger.
// Sounds are watched through a recording audio device under a small sound manager.
#include "flow/go_to_next_scene_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/loading_scene.h"
#include "flow/screen_fader.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "services/sounds.h"
#include "support/recording_audio.h"
#include "support/sound_rig.h"
#include "support/test_world.h"

using game::GoToNextSceneScript;
using game::LoadingScene;
using game::ScreenFader;
using game::Sounds;
using testing_support::TestWorld;

namespace {

// Builds a small world, triggers the advance script and steps frames until "LoadingScene" opens,
// then compares the elapsed time and LoadingScene's static target fields with what the trigger
// asked for. Stage holds the world and the objects the tests touch; the Advance fixture inherits
// it, while the timing table builds a new Stage for each case. A triggered sequence is two waits
// in a row: 0.8 s of game time, then FadingSpeed seconds of real time. Both move on as the world
// steps, so a test has to run frames after a trigger before it can see a result.
constexpr double kFrame = engine::TimeState::kFixedStep;
constexpr const char* kClick = "sounds/effect_00_click.ogg";

using RecordingDevice = testing_support::RecordingAudioDevice;

// One scene with a sound manager (three channels, the effect clips, a settings button), a fader
// and a registered "LoadingScene" that counts how often it opens.
struct Stage {
    Stage() {
        rig = std::make_unique<testing_support::SoundRig<RecordingDevice>>(w.world);
        audio = rig->device;
        settingsBtn = rig->settingsBtn;
        effects = rig->effects;

        fader = w->CreateObject("Fader")->AddComponent<ScreenFader>();
        w->RegisterScene("LoadingScene", [this](engine::World& world, std::string&) {
            ++loadingScreens;
            world.CreateObject("LoadingScreen");
            return true;
        });
    }
    // The registered scene callback captures this, so a copy would go on counting into the
    // loadingScreens of the original.
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    engine::Ref<GoToNextSceneScript> MakeAdvance(int sceneNumber, bool withButton = false) {
        auto object = w->CreateObject("Next");
        // The button goes on before the script, so the script finds it on its object however early
        // it looks.
        if (withButton) object->AddComponent<engine::Button>();
        auto advance = object->AddComponent<GoToNextSceneScript>();
        advance->sceneNumber = sceneNumber;
        return advance;
    }

    // The real times at which the effects channel started the click.
    std::vector<double> Clicks() const {
        std::vector<double> at;
        for (const auto& p : audio->plays) {
            // Voice and clip are both compared, so other sounds, and the same clip on another
            // channel, are not counted.
            if (p.voice == effects->Voice() && p.clip == kClick) at.push_back(p.realtime);
        }
        return at;
    }

    TestWorld w;
    // Declared after w because members are destroyed in reverse order: the rig goes while the
    // world it was built on still exists.
    std::unique_ptr<testing_support::SoundRig<RecordingDevice>> rig;
    RecordingDevice* audio = nullptr;
    engine::Ref<engine::AudioSource> effects;
    engine::ObjectHandle settingsBtn;
    engine::Ref<ScreenFader> fader;
    int loadingScreens = 0;
};

class Advance : public ::testing::Test, public Stage {};

// opensAfter is 0.8 plus fadingSpeed: 0.8 + 0.8 = 1.6 and 0.8 + 0.5 = 1.3. Pausing at the fade-out
// leaves it at 1.6, because the second wait runs on real time.
TEST(AdvanceTiming, WaitsGameTimeThenTheFadersSpeedInRealTimeBeforeOpeningTheLoadingScreen) {
    const struct {
        const char* name;
        float fadingSpeed;
        bool pauseAtFadeOut;  // time scale 0 from the moment the fade-out starts
        double opensAfter;    // real seconds from the trigger
    } cases[] = {
        {"defaults", 0.8f, false, 1.6},
        {"paused once the game wait is over: the real wait still passes", 0.8f, true, 1.6},
        {"a faster fader waits less", 0.5f, false, 1.3},
    };
    for (const auto& c : cases) {
        Stage s;
        TestWorld& w = s.w;
        auto& fader = s.fader;
        fader->FadingSpeed = c.fadingSpeed;
        auto advance = s.MakeAdvance(7);
        advance->showAdNext = true;
        w.Frames(1);
        const double start = w->Time().realtime;
        advance->GoToNextScene();
        while (fader && fader->FadingDirection != 1 && w->Time().realtime - start < 3) w.Frames(1);
        // The loop ends at the first frame that shows FadingDirection 1, so up to one frame of
        // lateness is allowed. Its 3 s limit turns a fade that never starts into a failure instead
        // of a hang.
        EXPECT_NEAR(w->Time().realtime - start, 0.8, kFrame + 1e-6) << c.name << ": the fade-out starts after 0.8 s";
        if (c.pauseAtFadeOut) w->SetTimeScale(0);
        while (s.loadingScreens == 0 && w->Time().realtime - start < 5) w.Frames(1);
        EXPECT_EQ(w->CurrentSceneName(), "LoadingScene") << c.name;
        // Both waits end on a frame boundary and can each be late by a frame, hence two frames of
        // tolerance.
        EXPECT_NEAR(w->Time().realtime - start, c.opensAfter, 2 * kFrame + 1e-6) << c.name;
        EXPECT_EQ(LoadingScene::RecordedSceneNumber(), 7) << c.name;
        EXPECT_TRUE(LoadingScene::showVideoAd) << c.name;
    }
}

TEST_F(Advance, TheGameWaitStandsStillWhileTheGameIsPaused) {
    auto advance = MakeAdvance(3);
    w.Frames(1);
    advance->GoToNextScene();
    // Set before another frame runs, so none of the 0.8 s has passed when game time stops.
    w->SetTimeScale(0);
    w.Seconds(5);
    EXPECT_EQ(fader->FadingDirection, -1);
    EXPECT_EQ(loadingScreens, 0);
    w->SetTimeScale(1);
    // The whole 1.6 s is still to come; the extra 0.05 s absorbs rounding to frames.
    w.Seconds(1.65);
    EXPECT_EQ(loadingScreens, 1);
    EXPECT_EQ(LoadingScene::RecordedSceneNumber(), 3);
    // The flag is static and can still be true from an earlier test, so a trigger without
    // showAdNext has to overwrite it.
    EXPECT_FALSE(LoadingScene::showVideoAd);
}

TEST_F(Advance, OnAButtonAClickAdvancesAndHidesTheSettingsButton) {
    auto advance = MakeAdvance(1, /*withButton=*/true);
    w.Frames(1);  // handlers are added before the first frame
    auto button = advance->GetComponent<engine::Button>();
    ASSERT_TRUE(settingsBtn->ActiveSelf());
    button->Click();
    EXPECT_EQ(Clicks().size(), 1u);
    EXPECT_FALSE(settingsBtn->ActiveSelf());
    w.Seconds(1.65);
    EXPECT_EQ(loadingScreens, 1);
    EXPECT_EQ(LoadingScene::RecordedSceneNumber(), 1);
}

TEST_F(Advance, WithoutAButtonItActsOnlyWhenCalledAndItsClickFollowsSound) {
    const struct {
        bool sound;
        size_t clicks;
    } cases[] = {{true, 1}, {false, 0}};
    // The cases share one world, and each pass ends with a scene load, so each pass makes its own
    // script and needs a new fader.
    for (const auto& c : cases) {
        audio->plays.clear();
        auto advance = MakeAdvance(2);
        advance->Sound = c.sound;
        // Longer than the 1.6 s of a full sequence, so one started by creation alone would have
        // opened the screen by now.
        w.Seconds(3);
        EXPECT_EQ(loadingScreens, 0) << "Sound " << c.sound << ": nothing happens until it is called";
        EXPECT_TRUE(settingsBtn->ActiveSelf());
        advance->GoToNextScene();
        EXPECT_EQ(Clicks().size(), c.clicks) << "Sound " << c.sound;
        EXPECT_TRUE(settingsBtn->ActiveSelf()) << "only a button click hides the settings button";
        w.Seconds(1.65);
        EXPECT_EQ(loadingScreens, 1) << "Sound " << c.sound;
        // Back in a scene with a fader for the next case.
        loadingScreens = 0;
        fader = w->CreateObject("Fader")->AddComponent<ScreenFader>();
    }
}

TEST_F(Advance, EachTriggerRunsASequenceOfItsOwn) {
    auto advance = MakeAdvance(5);
    w->KeepAcrossLoads(advance->ObjectRef());  // so that both sequences can finish
    w.Frames(1);
    advance->GoToNextScene();
    w.Seconds(0.3);
    advance->GoToNextScene();  // during the first one's game wait
    EXPECT_EQ(Clicks().size(), 2u);
    // The checks fall at 1.55, 1.65, 1.85 and 2.0 s after the first trigger, on either side of the
    // two openings due at 1.6 s and at 0.3 + 1.6 = 1.9 s.
    w.Seconds(1.25);
    EXPECT_EQ(loadingScreens, 0);
    w.Seconds(0.1);
    EXPECT_EQ(loadingScreens, 1) << "the first after 1.6 s";
    w.Seconds(0.2);
    EXPECT_EQ(loadingScreens, 1);
    w.Seconds(0.15);
    EXPECT_EQ(loadingScreens, 2) << "the second 0.3 s later, to the same target";
    EXPECT_EQ(LoadingScene::RecordedSceneNumber(), 5);
}

TEST_F(Advance, ASceneWithoutAFaderOrASoundManagerStillAdvances) {
    w->Destroy(fader->ObjectRef());
    w->Destroy(Sounds::Instance->ObjectRef());
    // The frame lets the destruction take effect; the asserts then make sure that both static
    // references are empty before the script is made.
    w.Frames(1);
    ASSERT_FALSE(ScreenFader::instance);
    ASSERT_FALSE(Sounds::Instance);
    auto advance = MakeAdvance(4);
    w.Frames(1);
    advance->GoToNextScene();
    advance->SettingOff();
    w.Seconds(1.65);
    EXPECT_EQ(loadingScreens, 1);
}

TEST_F(Advance, SetsTheCameraAspectOnCreation) {
    w->MainCamera().SetAspect(1.0f);
    // No frame is run, so the aspect has to be set while the component is being added. Starting
    // from 1.0 makes an untouched camera fail the check.
    MakeAdvance(0);
    EXPECT_FLOAT_EQ(w->MainCamera().Aspect(), 1.7708334f);
}

}  // namespace
