// The sound manager on a small fixture: its object tree built in a "MainMenu" scene the way the
// first scene holds it, a station scene and the loading screen to travel to, a device that counts
// what was played, and the scripted ad network.
#include "services/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ads/mob_ads_network.h"
#include "flow/exit_pop_up.h"
#include "flow/go_to_next_scene_script.h"
#include "game_registry.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/drag.h"
#include "support/recording_audio.h"
#include "support/test_world.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::ObjectHandle;
using engine::Ref;
using game::Sounds;
using testing_support::TestWorld;

namespace {

using CountingDevice = testing_support::RecordingAudioDevice;

// The path is what the device log and the checks identify a clip by; the length decides when a
// clip that doesn't loop ends.
AudioClip Clip(std::string path, double seconds) {
    AudioClip clip;
    clip.path = std::move(path);
    clip.length = seconds;
    return clip;
}

// Same path as entry 0 of `Soundslist` in `BuildTree`, so `Plays(kClick)` counts how often the
// manager played effect 0.
const std::string kClick = "effect_00";

// What one copy of the manager's tree is made of.
struct Tree {
    // The handles outlive the objects they name: once a copy has destroyed itself, its `root` and
    // `sounds` test false, which is how the tests see that it is gone.
    ObjectHandle root, settingsBtn, panel, home, child, soundOn, soundOff, musicOn, musicOff;
    Ref<Sounds> sounds;
    Ref<AudioSource> voice, effects, loop;
};

// Builds the manager's object tree in the given world and returns handles to its parts. It serves
// the "MainMenu" scene builder as well as tests that call it directly on a world with no scene
// loaded, so it has to work whether components wake at once or after the load.
Tree BuildTree(engine::World& world) {
    Tree t;
    t.root = world.CreateObject("SoundManager");
    // The manager comes first on its object: a copy then destroys itself before its channels
    // wake, so its channel 2 never starts.
    t.sounds = t.root->AddComponent<Sounds>();
    // The order of these three matters to the numbering used here: voice is channel 0, effects
    // channel 1 and the looping music channel 2.
    t.voice = t.root->AddComponent<AudioSource>();
    t.effects = t.root->AddComponent<AudioSource>();
    t.loop = t.root->AddComponent<AudioSource>();
    // Both are kept silent at the start, so that any clip they play comes from a call a test made.
    t.voice->playOnAwake = false;
    t.effects->playOnAwake = false;
    // Channel 2 starts itself, looping, as its scene data says.
    t.loop->clip = Clip("music_loop", 10);
    // Set before the start below: with a 10 second clip, a test that runs longer would otherwise
    // see the music end.
    t.loop->loop = true;
    if (t.loop->IsActiveAndEnabled()) t.loop->Play();  // outside a scene load it woke already
    // Valid cheers are 0 to 16 and valid effects 0 to 4, so 17 and 5 are the first indices out of
    // range. The number is part of the path, which lets a test tell which entry was played.
    for (int i = 0; i < 17; ++i) t.sounds->CheerUps.push_back(Clip("cheer_" + std::to_string(i), 1.5));
    for (int i = 0; i < 5; ++i) t.sounds->Soundslist.push_back(Clip("effect_0" + std::to_string(i), 0.5));

    const ObjectHandle canvas = world.CreateObject("Canvas", t.root);
    canvas->AddComponent<engine::Canvas>();
    t.settingsBtn = world.CreateObject("SettingsBtn", canvas);
    t.settingsBtn->AddComponent<engine::RectTransform>();
    t.settingsBtn->AddComponent<engine::Image>();
    t.settingsBtn->AddComponent<engine::Button>();
    t.panel = world.CreateObject("Panel", canvas);
    t.home = world.CreateObject("Home", t.panel);
    t.soundOn = world.CreateObject("SoundOn", t.panel);
    t.soundOff = world.CreateObject("SoundOff", t.panel);
    t.musicOn = world.CreateObject("MusicOn", t.panel);
    t.musicOff = world.CreateObject("MusicOff", t.panel);
    t.child = world.CreateObject("Child", t.root);
    // The panel starts shut, and each toggle starts with its "playing" image on and its "muted"
    // image off, matching channels that are not muted.
    t.panel->SetActive(false);
    t.soundOff->SetActive(false);
    t.musicOff->SetActive(false);
    // In each pair entry 0 is the image for playing and entry 1 the image for muted; the mute
    // tests index them in that order.
    t.sounds->Sound = {t.soundOn, t.soundOff};
    t.sounds->Music = {t.musicOn, t.musicOff};
    t.sounds->Child = t.child;
    t.sounds->Home = t.home;
    t.sounds->Panel = t.panel;
    t.sounds->SettingsBtn = t.settingsBtn;
    return t;
}

// Sets up one world with the recording device, the scripted ad network and three scenes. `Open`
// and `Go` travel between the scenes, and the tests then look at the manager that the first
// opening made, which lives on from scene to scene.
class SoundsTest : public ::testing::Test {
protected:
    SoundsTest() {
        game::RegisterGameTypes();
        // The flag is static and so shared by all worlds in the process; clearing it here and in
        // the destructor keeps one test's open panel from pausing the next test.
        game::Drag::Pause = false;
        // A vector that grows past its capacity moves its elements, which would leave the `Tree&`
        // from `Open` dangling. Each opening of the main menu adds one tree, so a test may open it
        // up to 16 times.
        trees.reserve(16);  // the tests keep references to the first tree
        // The raw pointer is kept for the checks while the `unique_ptr` on the next line hands
        // ownership to the audio system, so `device` is valid just as long as the world keeps this
        // device.
        device = new CountingDevice;
        w->GetSystem<engine::AudioSystem>().SetDevice(std::unique_ptr<engine::AudioDevice>(device));
        net = w->GetSystem<engine::ads::AdService>().Install(std::make_unique<engine::ads::ScriptedAdNetwork>());
        // The first scene holds the manager (a copy each time it is opened) and, if asked, the
        // exit confirmation; the station holds a mover to watch game time by.
        w->RegisterScene("MainMenu", [this](engine::World& world, std::string&) {
            // Runs at every load of the scene, so `trees` holds one entry per opening, in order.
            // From the second on, the entry describes a copy that has destroyed itself.
            trees.push_back(BuildTree(world));
            if (withExitPopUp) {
                exitPanel = world.CreateObject("ExitPopBg");
                exitPopUp = world.CreateObject("ExitPopUp")->AddComponent<game::ExitPopUp>();
                exitPopUp->ExitPopBg = exitPanel;
            }
            return true;
        });
        // The mover is made anew with each load, so the handle refers to the object of the latest
        // station.
        w->RegisterScene("Station", [this](engine::World& world, std::string&) {
            mover = world.CreateObject("Mover");
            return true;
        });
        // Empty, so nothing here travels on: a test that sends the game through the loading screen
        // finds it still standing there.
        w->RegisterScene("LoadingScene", [](engine::World&, std::string&) { return true; });
    }
    ~SoundsTest() override {
        game::Drag::Pause = false;
    }

    // Opens the first scene and runs its first frame.
    Tree& Open(bool exitPopUpToo = false) {
        // Must be set before the load, because the scene builder reads it while it runs.
        withExitPopUp = exitPopUpToo;
        EXPECT_TRUE(w->LoadSceneNow("MainMenu"));
        w.Frames(1);
        // The first tree, not the one this call has just built: a later copy is already gone, and
        // the surviving manager is the one from the first opening.
        return trees.front();
    }
    void Go(const std::string& scene) {
        ASSERT_TRUE(w->LoadSceneNow(scene));
        w.Frames(1);
    }
    // Asks the device about the channel's voice instead of reading the component's own flag, so it
    // shows that the mute really got through.
    bool Muted(const Ref<AudioSource>& channel) const { return device->inner.IsMuted(channel->Voice()); }
    // Looks at the object's own flag and ignores its parents. That is why Home can count as shown
    // while the panel around it is hidden.
    static bool Shown(const ObjectHandle& object) { return object->ActiveSelf(); }

    engine::LogCapture log;
    TestWorld w;
    CountingDevice* device = nullptr;  // owned by the world's audio system
    engine::ads::ScriptedAdNetwork* net = nullptr;
    std::vector<Tree> trees;
    bool withExitPopUp = false;
    ObjectHandle exitPanel;
    Ref<game::ExitPopUp> exitPopUp;
    ObjectHandle mover;
};

// --- Clips and channels ------------------------------------------------------------------------

TEST_F(SoundsTest, MuteTogglesSilenceTheirChannelsAndFlipTheirImages) {
    // Toggle 1 covers the voice and effects channels, toggle 2 the looping music. The two flags
    // are the state expected after one call; a second call must undo it.
    const struct {
        int toggle;
        bool voiceAndEffectsMuted;
        bool loopMuted;
    } cases[] = {{1, true, false}, {2, false, true}};
    for (const auto& c : cases) {
        // The tree is built straight into this world and the main menu is not opened, so no other
        // manager is alive to make this one destroy itself.
        TestWorld fresh;  // each case starts from the scene data's mute states
        Tree t = BuildTree(*fresh);
        fresh.Frames(1);
        // Puts clips on the first two channels so that all three are playing when the toggle is
        // used; otherwise the later check that muting stops nothing would prove little.
        t.sounds->PlayCheerUpSound(3, false);
        t.sounds->PlaySoundEffects(1, true);
        ASSERT_TRUE(t.loop->IsPlaying()) << "channel 2 plays from the scene data";
        // The pairing runs across the names: toggle 1 flips the `Music` images although it mutes
        // voice and effects, and toggle 2 flips the `Sound` images although it mutes the music
        // loop.
        const auto& images = c.toggle == 1 ? t.sounds->Music : t.sounds->Sound;
        const auto& others = c.toggle == 1 ? t.sounds->Sound : t.sounds->Music;
        auto& dev = fresh->GetSystem<engine::AudioSystem>().Device();
        // This world keeps its default device, since the fixture's recording one belongs to
        // another world. The cast is needed to reach `IsMuted`, and the check after it ends the
        // test if the default is of another type.
        auto* headless = dynamic_cast<engine::HeadlessAudioDevice*>(&dev);
        ASSERT_NE(headless, nullptr);

        t.sounds->OnOff(c.toggle);
        SCOPED_TRACE("toggle " + std::to_string(c.toggle));
        EXPECT_EQ(headless->IsMuted(t.voice->Voice()), c.voiceAndEffectsMuted);
        EXPECT_EQ(headless->IsMuted(t.effects->Voice()), c.voiceAndEffectsMuted);
        EXPECT_EQ(headless->IsMuted(t.loop->Voice()), c.loopMuted);
        EXPECT_EQ(t.sounds->IsMute(c.toggle), true);
        EXPECT_FALSE(images[0]->ActiveSelf()) << "the 'playing' image hides";
        EXPECT_TRUE(images[1]->ActiveSelf()) << "the 'muted' image shows";
        EXPECT_TRUE(others[0]->ActiveSelf()) << "the other toggle's images are left alone";
        EXPECT_FALSE(others[1]->ActiveSelf());
        EXPECT_TRUE(t.voice->IsPlaying() && t.effects->IsPlaying() && t.loop->IsPlaying()) << "muting does not stop anything";

        t.sounds->OnOff(c.toggle);
        EXPECT_FALSE(headless->IsMuted(t.voice->Voice()) || headless->IsMuted(t.effects->Voice()) || headless->IsMuted(t.loop->Voice()))
            << "twice is back to the start";
        EXPECT_TRUE(images[0]->ActiveSelf());
        EXPECT_FALSE(images[1]->ActiveSelf());
    }
}

TEST_F(SoundsTest, ToggleOneFollowsTheEffectsChannelAndOtherIndicesDoNothing) {
    Tree& t = Open();
    // Voice is now audible and effects muted. Had the toggle read the voice channel, it would have
    // muted both; reading effects, it makes both audible.
    t.effects->SetMute(true);  // out of step with the voice channel
    t.sounds->OnOff(1);
    EXPECT_FALSE(Muted(t.voice)) << "toggle 1 read 'muted' from the effects channel, so both now play";
    EXPECT_FALSE(Muted(t.effects));
    EXPECT_TRUE(Shown(t.musicOn));
    EXPECT_FALSE(Shown(t.musicOff));

    // One below, one above and a negative index: the valid toggles are 1 and 2, so channels and
    // images must stay as they were.
    for (int index : {0, 3, -1}) {
        t.sounds->OnOff(index);
        EXPECT_FALSE(Muted(t.voice) || Muted(t.effects) || Muted(t.loop)) << index;
        EXPECT_TRUE(Shown(t.musicOn) && Shown(t.soundOn)) << index;
    }
}

TEST_F(SoundsTest, AQueryForAnotherEffectStopsThePlayingOne) {
    Tree& t = Open();
    t.sounds->PlaySoundEffects(1, true);  // the cutting loop
    EXPECT_TRUE(t.sounds->IsPlayingSound(1));
    EXPECT_TRUE(t.effects->IsPlaying()) << "asking about the clip that plays leaves it playing";

    // The query is not a plain read: it puts the clip it is asked about on the channel before it
    // answers. Asking about effect 3 therefore silences effect 1, and the order of the queries in
    // this test matters.
    EXPECT_FALSE(t.sounds->IsPlayingSound(3));
    EXPECT_FALSE(t.effects->IsPlaying()) << "the query gave the channel the tracing loop, which stopped the cutting loop";
    EXPECT_EQ(t.effects->clip.path, "effect_03");
    // Effect 1 is no longer playing, and asking about it doesn't start it again.
    EXPECT_FALSE(t.sounds->IsPlayingSound(1));
}

TEST_F(SoundsTest, PlayRestartsAndSetsLoopingStopEnds) {
    Tree& t = Open();
    t.sounds->PlaySoundEffects(2, false);  // 0.5 s long
    // The first start would end at 0.5 s. The restart at 0.3 s moves the end to 0.8 s, so the clip
    // must still play at 0.6 s and be over at 0.9 s.
    w.Seconds(0.3);
    t.sounds->PlaySoundEffects(2, false);
    EXPECT_EQ(device->Plays("effect_02"), 2) << "playing again starts it from the beginning";
    w.Seconds(0.3);
    EXPECT_TRUE(t.sounds->IsPlayingSound(2)) << "0.6 s after the first start but 0.3 s after the restart";
    w.Seconds(0.3);
    EXPECT_FALSE(t.sounds->IsPlayingSound(2)) << "a clip played once ends after its length";

    t.sounds->PlaySoundEffects(3, true);
    // Four times the clip's 0.5 s, so it can only still be playing because it loops.
    w.Seconds(2);
    EXPECT_TRUE(t.sounds->IsPlayingSound(3)) << "looped";
    t.sounds->StopSoundEffects(3);
    EXPECT_FALSE(t.effects->IsPlaying());

    t.sounds->PlayCheerUpSound(5, false);
    EXPECT_TRUE(t.sounds->IsPlayingCheerUp(5));
    EXPECT_TRUE(t.voice->IsPlaying() && t.effects->clip.path == "effect_03") << "cheers use the voice channel only";
    t.sounds->StopCheerUpSound(5);
    EXPECT_FALSE(t.voice->IsPlaying());
}

TEST_F(SoundsTest, RandomCheersCoverExactlyTheirClips) {
    Tree& t = Open();
    std::set<std::string> praise, greeting;
    // There are 14 praise clips. With even draws, the chance that 600 rounds miss any of them is
    // about 14 × (13/14)^600, far below one in a trillion, so the exact comparison below doesn't
    // fail by luck.
    for (int i = 0; i < 600; ++i) {
        t.sounds->PlayPraiseCheer();
        praise.insert(t.voice->clip.path);
        t.sounds->PlayGreetingCheer();
        greeting.insert(t.voice->clip.path);
        EXPECT_FALSE(t.voice->loop);
    }
    // Praise runs from cheer 3 to cheer 16 and greetings are 0 and 1. Cheer 2 belongs to neither
    // set, and the exact comparison would catch it.
    std::set<std::string> expectedPraise;
    for (int i = 3; i <= 16; ++i) expectedPraise.insert("cheer_" + std::to_string(i));
    EXPECT_EQ(praise, expectedPraise);
    EXPECT_EQ(greeting, (std::set<std::string>{"cheer_0", "cheer_1"}));
}

TEST_F(SoundsTest, BadIndicesAndAMissingChannelDoNothing) {
    {
        // The inner scope ends this world before `Open` runs. A manager still alive at that point
        // would make the fixture's own manager take itself for a copy.
        TestWorld bare;  // a manager without channels, gone before the fixture's opens
        auto lonely = bare->CreateObject("Lonely")->AddComponent<Sounds>();
        ASSERT_TRUE(lonely);
        // Index 0 is made valid on purpose, so that the calls below meet the missing channel and
        // not a bad index.
        lonely->Soundslist.push_back(Clip("effect_00", 0.5));
        lonely->PlaySoundEffects(0, false);
        lonely->OnOff(1);
        lonely->PopUpOn();
        lonely->PopUpOFF();
        EXPECT_FALSE(lonely->IsPlayingSound(0));
        EXPECT_FALSE(lonely->IsMute(2));
    }
    Tree& t = Open();
    // Effect 5 is one past the last entry and cheer -1 lies before the first; 17 below is past the
    // end of the effects too.
    t.sounds->PlaySoundEffects(5, false);
    t.sounds->PlayCheerUpSound(-1, false);
    EXPECT_FALSE(t.sounds->IsPlayingSound(17));
    // The device saw a single start, the music loop that begins by itself, so none of the bad
    // calls reached it.
    EXPECT_TRUE(device->plays.size() == 1 && device->plays[0].clip == "music_loop");
}

// --- Per scene ------------------------------------------------------------------------------

TEST_F(SoundsTest, SettingsButtonPlaceAndChildFollowTheScene) {
    Tree& t = Open();
    // Taken once, before any travel: the button belongs to the manager's tree, so the same
    // component is still there after each scene change.
    auto rect = t.settingsBtn->GetComponent<engine::RectTransform>();
    const struct {
        const char* scene;
        engine::Vec2 position;
        bool child;
    } steps[] = {{"MainMenu", {50, -150}, true}, {"LoadingScene", {50, -50}, false}, {"Station", {50, -50}, true},
                 {"LoadingScene", {50, -50}, false}, {"MainMenu", {50, -150}, true}};
    bool first = true;
    for (const auto& s : steps) {
        // `Open` has already loaded the first step's scene. The last step loads the main menu
        // again and builds a second tree, yet the values read are still those of the first
        // manager.
        if (!first) Go(s.scene);
        first = false;
        SCOPED_TRACE(s.scene);
        EXPECT_EQ(rect->anchoredPosition.x, s.position.x);
        EXPECT_EQ(rect->anchoredPosition.y, s.position.y);
        EXPECT_EQ(Shown(t.child), s.child);
    }
}

TEST_F(SoundsTest, AskedToStartTheAdsInEveryFirstFrameWithNetwork) {
    // The network goes down before the scene opens, so the manager's first frames run without it.
    // The test then adds the two conditions one by one: network first, wrapper after.
    w->App().SetNetworkReachable(false);
    Open();
    w.Frames(3);
    EXPECT_EQ(net->Count("Initialize"), 0) << "no wrapper yet, and no network";
    w->App().SetNetworkReachable(true);
    w.Frames(2);
    EXPECT_EQ(net->Count("Initialize"), 0) << "no wrapper to ask: nothing, and no crash";

    auto ads = w->CreateObject("AdsNetwork")->AddComponent<game::MobAdsNetwork>();
    ads->InterstitialIds = {"unit-A"};
    w.Frames(1);
    EXPECT_EQ(net->Count("Initialize"), 1) << "the first frame in which there is someone to ask";
    w.Frames(10);
    EXPECT_EQ(net->Count("Initialize"), 1) << "asked once while the network stays";

    // The ad network has not reported that it finished starting, so the wrapper still passes a new
    // request on. The loss of network is what makes the manager ask again when it returns.
    w->App().SetNetworkReachable(false);
    w.Frames(5);
    w->App().SetNetworkReachable(true);
    w.Frames(1);
    EXPECT_EQ(net->Count("Initialize"), 2) << "the network came back";

    // The scripted network finishes when told to. After this the same loss and return of network
    // as before must leave the count at 2.
    net->CompleteInitialization();
    w.Frames(1);
    w->App().SetNetworkReachable(false);
    w.Frames(1);
    w->App().SetNetworkReachable(true);
    w.Frames(1);
    EXPECT_EQ(net->Count("Initialize"), 2) << "once started, the wrapper ignores the call";
}

TEST_F(SoundsTest, ASecondManagerDestroysItselfAtOnce) {
    Tree& first = Open();
    // Toggle 2 mutes the music loop. The check near the end finds it still muted, so the surviving
    // manager is the old one with its state and not a fresh one.
    first.sounds->OnOff(2);  // some state of the first that must survive
    Go("Station");
    Go("MainMenu");
    // The scene builder ran twice, so there really was a second manager to get rid of; without
    // this the checks below could pass with no copy made.
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_FALSE(trees[1].root) << "the copy's object tree is gone";
    EXPECT_FALSE(trees[1].sounds);
    EXPECT_TRUE(first.sounds);
    EXPECT_EQ(Sounds::Instance, first.sounds);
    EXPECT_EQ(w->FindComponents<Sounds>().size(), 1u);
    EXPECT_EQ(w->FindComponents<AudioSource>().size(), 3u) << "one set of channels";
    EXPECT_EQ(w->FindComponents<engine::RectTransform>().size(), 1u) << "one settings button";
    EXPECT_TRUE(Muted(first.loop));
    EXPECT_EQ(device->Plays("music_loop"), 1) << "the copy's channel 2 never started";
}

TEST_F(SoundsTest, AManagerOfADestroyedRunDoesNotBlockTheNext) {
    {
        // The world is destroyed with its manager still in it. The static `Instance` outlives the
        // world, so it must no longer count as a living manager when the next one wakes.
        TestWorld old;
        BuildTree(*old);
    }
    Tree& t = Open();
    EXPECT_EQ(Sounds::Instance, t.sounds);
}

// --- Settings panel -------------------------------------------------------------------------

TEST_F(SoundsTest, PanelInAStationPausesAndResumesWhereItStopped) {
    Tree& t = Open();
    Go("Station");
    // 10 units in 2 s at an even pace is 5 units a second: at 5 after the first second and at 7.5
    // after another half. Had the 3 s with the panel open counted, the mover would have been at 10
    // already.
    engine::Tweens::MoveX(mover, 10, 2).SetEase(engine::Ease::Linear);
    w.Seconds(1);
    // Kept to compare exactly afterwards: while paused the position may not change at all, so no
    // tolerance is used there.
    const float before = mover->Position().x;
    EXPECT_NEAR(before, 5, 0.1);

    t.sounds->PopUpOn();
    EXPECT_TRUE(Shown(t.panel));
    EXPECT_TRUE(Shown(t.home));
    EXPECT_EQ(w->TimeScale(), 0);
    EXPECT_TRUE(game::Drag::Pause);
    EXPECT_EQ(device->Plays(kClick), 1);
    EXPECT_TRUE(t.sounds->IsPlayingSound(0)) << "the click runs on real time while paused";
    w.Seconds(3);
    EXPECT_EQ(mover->Position().x, before) << "game time stands still";

    t.sounds->PopUpOFF();
    EXPECT_FALSE(Shown(t.panel));
    // Closing hides the panel but leaves Home's own flag on.
    EXPECT_TRUE(Shown(t.home));
    EXPECT_EQ(w->TimeScale(), 1);
    EXPECT_FALSE(game::Drag::Pause);
    EXPECT_EQ(device->Plays(kClick), 2);
    w.Seconds(0.5);
    EXPECT_NEAR(mover->Position().x, 7.5, 0.1) << "resumed from where it stopped";
}

TEST_F(SoundsTest, PanelInTheMainMenuHasNoHomeAndStaysShutUnderTheExitQuestion) {
    const struct {
        const char* name;
        bool exitShowing;
        bool opens;
    } cases[] = {{"exit panel hidden", false, true}, {"exit panel showing", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree& t = Open(true);
        // Set after the first frame, because the exit confirmation hides the panel when it starts
        // and would undo an earlier call.
        if (c.exitShowing) exitPanel->SetActive(true);  // the exit confirmation hid it at its start
        // The device counts over the whole test, so each case compares against the count at its
        // own start.
        const int clicks = device->Plays(kClick);
        t.sounds->PopUpOn();
        EXPECT_EQ(Shown(t.panel), c.opens);
        EXPECT_EQ(w->TimeScale(), c.opens ? 0 : 1);
        EXPECT_EQ(game::Drag::Pause, c.opens);
        EXPECT_EQ(device->Plays(kClick) - clicks, c.opens ? 1 : 0);
        EXPECT_FALSE(Shown(t.home)) << "no way home from home";
        // Called in both cases, also where the panel did not open, so that time and the drag flag
        // are back to normal before the next one.
        t.sounds->PopUpOFF();
        Go("Station");
    }
}

TEST_F(SoundsTest, HomeButtonClosesThePanelAndLeavesThroughTheAdvanceComponent) {
    const struct {
        bool sound;
        // Closing the panel clicks once; with `Sound` set, the advance component adds a second
        // click.
        int clicks;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound ? "Sound set" : "Sound off");
        Tree& t = Open();
        Go("Station");
        auto target = w->CreateObject("HomeTarget");
        auto advance = target->AddComponent<game::GoToNextSceneScript>();
        advance->sceneNumber = 0;
        advance->Sound = c.sound;
        w.Frames(1);
        t.sounds->PopUpOn();
        // Taken after the panel opened, so the click of opening it is left out of the difference.
        const int clicks = device->Plays(kClick);

        t.sounds->HomeBtn(target);
        EXPECT_EQ(device->Plays(kClick) - clicks, c.clicks);
        EXPECT_FALSE(Shown(t.panel));
        EXPECT_FALSE(Shown(t.settingsBtn));
        EXPECT_EQ(w->TimeScale(), 1);
        EXPECT_FALSE(game::Drag::Pause);
        // The move to the loading screen is looked for after two seconds, not right after the
        // call. Game time has to be running again for these seconds to pass.
        w.Seconds(2);
        EXPECT_EQ(w->CurrentSceneName(), "LoadingScene") << "on its way through the loading screen";

        t.sounds->HomeBtn(ObjectHandle{});  // a binding without a target: closes, goes nowhere
        EXPECT_EQ(w->CurrentSceneName(), "LoadingScene");
        // `HomeBtn` hid the button, and the button belongs to the manager that outlives the scene,
        // so the next case would start without it.
        t.settingsBtn->SetActive(true);
    }
}

// Outside the main menu the Back key does what a tap on the settings button would, and closes the
// panel again; where no tap could reach the button, it opens nothing.
TEST_F(SoundsTest, TheBackKeyOutsideTheMainMenuOpensAndClosesThePanel) {
    const struct {
        const char* name;
        const char* scene;
        bool hideButton;
        bool coverButton;
        bool opens;
    } cases[] = {
        {"a station", "Station", false, false, true},
        {"the settings button hidden", "Station", true, false, false},
        {"a full-screen card over the button", "Station", false, true, false},
        {"the main menu (the exit question's key)", "MainMenu", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree& t = Open();  // the live manager, made by the first opening
        Go(c.scene);
        // Called with true as well as false: the button lives on between cases, so this also
        // brings it back after the case that hid it.
        Sounds::ShowSettingsButton(!c.hideButton);
        if (c.coverButton) {
            const ObjectHandle overlay = w->CreateObject("Overlay");
            // Puts the card's canvas at the overlay order, so that the card lies over the settings
            // button and takes a tap meant for it.
            overlay->AddComponent<engine::Canvas>()->sortingOrder = engine::kOverlayCanvasOrder;
            const ObjectHandle card = w->CreateObject("Card", overlay);
            auto rect = card->AddComponent<engine::RectTransform>();
            // Anchors at opposite corners with no extra size stretch the card over its whole
            // canvas, so it covers the button wherever that is placed.
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
            rect->sizeDelta = {0, 0};
            card->AddComponent<engine::Image>();
        }
        w.Frames(1);
        const int clicks = device->Plays(kClick);
        // The key goes down and stays down for half a second: one press.
        w->GetInput().BackDown();
        // A key read as held in each frame would open and shut the panel again and again; the
        // single click expected below shows that one press acts once.
        w.Frames(30);
        w->GetInput().BackUp();
        w.Frames(1);
        EXPECT_EQ(Shown(t.panel), c.opens);
        EXPECT_EQ(w->TimeScale(), c.opens ? 0 : 1);
        EXPECT_EQ(game::Drag::Pause, c.opens);
        EXPECT_EQ(device->Plays(kClick) - clicks, c.opens ? 1 : 0);
        // The other cases have nothing to close. Closing here matters for the later cases too,
        // since the manager, time scale and drag flag carry over.
        if (!c.opens) continue;
        EXPECT_TRUE(Shown(t.home));
        w->GetInput().BackKey();
        w.Frames(1);
        EXPECT_FALSE(Shown(t.panel));
        EXPECT_EQ(w->TimeScale(), 1);
        EXPECT_FALSE(game::Drag::Pause);
        // Counted from before the first press: one click for opening and one for closing.
        EXPECT_EQ(device->Plays(kClick) - clicks, 2);
    }
}

TEST_F(SoundsTest, ShowSettingsButtonActsOnTheLiveInstanceOnly) {
    Tree& t = Open();
    Sounds::ShowSettingsButton(false);
    EXPECT_FALSE(Shown(t.settingsBtn));
    Sounds::ShowSettingsButton(true);
    EXPECT_TRUE(Shown(t.settingsBtn));
    // Destroyed at once and not at the end of the frame, so the very next call already finds no
    // living manager.
    w->DestroyImmediate(t.root);
    Sounds::ShowSettingsButton(false);  // no instance: nothing, and no crash
    EXPECT_FALSE(Sounds::Instance);
}

}  // namespace
