// The station frame: Nextlevel's click and hidden settings button, the completion sequence's
// order and timings for an ordinary station, a decoration station and the heel sole variant,
// the hand-over to the advance component on the manager's own object, a second press, the
// camera aspect and the single shared instance of a station visited again. Small test stations
// derive from StationManager; sounds are watched through a recording audio device.
#include "services/station.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/go_to_next_scene_script.h"
#include "flow/screen_fader.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "services/sounds.h"
#include "support/recording_audio.h"
#include "support/sound_rig.h"
#include "support/test_world.h"

using game::GoToNextSceneScript;
using game::ScreenFader;
using game::Sounds;
using game::StationManager;
using game::StationStyle;
using testing_support::TestWorld;

namespace {

// One engine step, the unit of tolerance below. Thirty steps make half a second in these tests, so
// it is 1/60 s.
constexpr double kFrame = engine::TimeState::kFixedStep;
constexpr const char* kClick = "sounds/effect_00_click.ogg";
constexpr const char* kSuccess = "sounds/effect_02_success.ogg";

using RecordingDevice = testing_support::RecordingAudioDevice;

// The three kinds of completion sequence, as small stations.
class OrdinaryStation : public StationManager {
public:
    OrdinaryStation() : StationManager(StationStyle{}) {}
};

class DecorationStation : public StationManager {
public:
    // The last number is the wait between the success sound and the advance. With 3.0 s here the
    // advance comes 0.7 + 3.0 = 3.7 s after the press, against 2.7 s for the ordinary station.
    DecorationStation() : StationManager(StationStyle{true, true, 0.7f, 3.0f}) {}
    engine::ObjectHandle Grid1, Grid2, Lights;
    bool particlesBeforeFirstSteps = false;

protected:
    void CompletionFirstSteps() override {
        // Sampled inside the hook, because once Nextlevel returns both steps are done and their
        // order can no longer be told.
        particlesBeforeFirstSteps = Level->IsPlaying();
        Grid1->SetActive(false);
        Grid2->SetActive(false);
        Lights->SetActive(true);
    }
};

class HeelSoleStation : public StationManager {
public:
    static inline engine::Ref<HeelSoleStation> Instance;
    // The second flag is off: no cheer, and the success sound starts with the particles instead of
    // after 0.7 s. The 0.7 s is then not waited at all, so the advance comes at 2.0 s, not 2.7 s.
    HeelSoleStation() : StationManager(StationStyle{true, false, 0.7f, 2.0f}) {}
    void Awake() override {
        StationManager::Awake();
        RegisterInstance(Instance);
    }
};

// A station scene: the sound manager of the run, a fader, and the manager's object with its
// particle effect and its advance component (to scene 9, with the click).
class Station : public ::testing::Test {
protected:
    void SetUp() override {
        rig = std::make_unique<testing_support::SoundRig<RecordingDevice>>(w.world);
        audio = rig->device;
        settingsBtn = rig->settingsBtn;
        voice = rig->voice;
        effects = rig->effects;

        w->RegisterScene("LoadingScene", [](engine::World& world, std::string&) {
            world.CreateObject("LoadingScreen");
            return true;
        });
        w->RegisterScene("Workshop", [](engine::World&, std::string&) { return true; });
    }

    // Builds the objects of one station in the given world. The station is handed its particle
    // effect but not its advance component, which it has to find on its own object. Level is
    // assigned after AddComponent, which outside a scene load has already run Awake, so a
    // station's Awake must not count on it.
    template <class T>
    engine::Ref<T> MakeStation(engine::World& world) {
        world.CreateObject("Fader")->AddComponent<ScreenFader>();
        auto object = world.CreateObject("Manager");
        auto level = object->AddComponent<engine::ParticleEffect>();
        level->sprites = {world.GetAssets().Sprite("art/confetti_red.svg")};
        auto station = object->AddComponent<T>();
        station->Level = level;
        object->template AddComponent<GoToNextSceneScript>()->sceneNumber = 9;
        return station;
    }

    // The game times of the starts on a channel, relative to `from`, optionally of one clip.
    std::vector<double> Starts(const engine::Ref<engine::AudioSource>& channel, double from, const char* clip = nullptr) const {
        // One entry per start, so a sound restarted while it plays counts twice. Clip paths are
        // compared as whole strings, and the times are game time, which stands still in a pause.
        std::vector<double> at;
        for (const auto& p : audio->plays) {
            if (p.voice == channel->Voice() && (!clip || p.clip == clip)) at.push_back(p.time - from);
        }
        return at;
    }

    static void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
        // Stops here on a differing count, since the loop could otherwise read past the shorter
        // list. Each time may be one frame off, because events fall on frame boundaries: an
        // expected 0.7 s accepts about 0.683 to 0.717 s.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kFrame + 1e-6) << what << " #" << i;
    }

    TestWorld w;
    std::unique_ptr<testing_support::SoundRig<RecordingDevice>> rig;
    RecordingDevice* audio = nullptr;
    engine::Ref<engine::AudioSource> voice, effects;
    engine::ObjectHandle settingsBtn;
};


TEST_F(Station, NextlevelClicksHidesTheSettingsButtonAndStartsTheSequenceInTheSameFrame) {
    auto station = MakeStation<OrdinaryStation>(*w);
    w.Frames(1);
    ASSERT_TRUE(settingsBtn->ActiveSelf());
    const double press = w->Time().time;
    station->Nextlevel();
    ExpectTimes(Starts(effects, press, kClick), {0}, "the click");
    EXPECT_FALSE(settingsBtn->ActiveSelf());
    EXPECT_TRUE(station->Level->IsPlaying());
    ExpectTimes(Starts(voice, press), {0}, "the praise cheer");
    const std::string cheer = audio->plays.back().clip;
    // Takes the two digits before the four characters of ".ogg": for a name ending in 05.ogg, size
    // - 6 is where 05 begins, and the index is 5. This relies on the cheer being the last sound
    // started, after the click.
    const int index = std::stoi(cheer.substr(cheer.size() - 6, 2));
    EXPECT_GE(index, 3) << cheer;
    EXPECT_LE(index, 16) << cheer;
}

TEST_F(Station, TheCompletionSequenceTimingsPerKindOfStation) {
    const struct {
        const char* name;
        int kind;  // 0 ordinary, 1 decoration, 2 heel sole
        bool cheer;
        double success;  // seconds of game time after the press
        double advance;  // the advance component triggered (its click)
    } cases[] = {
        {"ordinary", 0, true, 0.7, 2.7},
        {"decoration", 1, true, 0.7, 3.7},
        {"heel sole: success with the particles, no cheer", 2, false, 0.0, 2.0},
    };
    for (const auto& c : cases) {
        TestWorld& world = w;
        // Each case opens its own station scene after the last one left.
        ASSERT_TRUE(world->LoadSceneNow("Workshop"));
        // The recorder and the settings button outlive the scene change, so both are reset.
        // Otherwise the previous round's starts would be counted again and the button would be
        // hidden before the press.
        audio->plays.clear();
        settingsBtn->SetActive(true);
        engine::Ref<StationManager> station;
        if (c.kind == 0) station = MakeStation<OrdinaryStation>(*world);
        if (c.kind == 1) {
            auto deco = MakeStation<DecorationStation>(*world);
            deco->Grid1 = world->CreateObject("Grid1");
            deco->Grid2 = world->CreateObject("Grid2");
            deco->Lights = world->CreateObject("Lights");
            deco->Lights->SetActive(false);
            station = deco;
        }
        if (c.kind == 2) station = MakeStation<HeelSoleStation>(*world);
        world.Frames(1);
        const double press = world->Time().time;
        const double pressReal = world->Time().realtime;
        station->Nextlevel();
        EXPECT_EQ(Starts(effects, press, kSuccess).size(), c.success == 0 ? 1u : 0u) << c.name;
        // A limit half a second past the expected arrival, so that a sequence that fails to leave
        // ends the loop instead of hanging the test. For the ordinary station it is 2.7 + 0.8 +
        // 0.8 + 0.5 = 4.8 s.
        const double end = c.advance + 0.8 + 0.8 + 0.5;
        while (world->CurrentSceneName() != "LoadingScene" && world->Time().realtime - pressReal < end) world.Frames(1);

        ExpectTimes(Starts(voice, press), c.cheer ? std::vector<double>{0} : std::vector<double>{}, std::string(c.name) + ": cheer");
        ExpectTimes(Starts(effects, press, kSuccess), {c.success}, std::string(c.name) + ": success");
        ExpectTimes(Starts(effects, press, kClick), {0, c.advance}, std::string(c.name) + ": next button, then the advance component");
        EXPECT_EQ(world->CurrentSceneName(), "LoadingScene") << c.name;
        // Measured in real time, because the second 0.8 s does not depend on the time scale: 2.7 +
        // 1.6 = 4.3 s for the ordinary station. The tolerance is two frames, as several waits in a
        // row can each end on a later frame boundary.
        EXPECT_NEAR(world->Time().realtime - pressReal, c.advance + 1.6, 2 * kFrame + 1e-6) << c.name << ": 0.8 s game + 0.8 s real after the advance";
        EXPECT_FALSE(settingsBtn->ActiveSelf()) << c.name << ": stays hidden until the loading screen shows it";
    }
}

TEST_F(Station, DecorationFirstStepsHappenInTheFrameOfTheParticlesJustBeforeThem) {
    auto station = MakeStation<DecorationStation>(*w);
    station->Grid1 = w->CreateObject("Grid1");
    station->Grid2 = w->CreateObject("Grid2");
    station->Lights = w->CreateObject("Lights");
    station->Lights->SetActive(false);
    w.Frames(1);
    station->Nextlevel();
    // False here and true on the next line fix the order: the hook ran first, then the particles,
    // both before Nextlevel returned.
    EXPECT_FALSE(station->particlesBeforeFirstSteps);
    EXPECT_TRUE(station->Level->IsPlaying());
    EXPECT_FALSE(station->Grid1->ActiveSelf());
    EXPECT_FALSE(station->Grid2->ActiveSelf());
    EXPECT_TRUE(station->Lights->ActiveSelf());
}

TEST_F(Station, ASecondPressRunsASecondSequenceEndingInASecondAdvance) {
    auto station = MakeStation<OrdinaryStation>(*w);
    w.Frames(1);
    const double press = w->Time().time;
    station->Nextlevel();
    // The second press falls after the first success sound at 0.7 s and before the first advance
    // at 2.7 s. The two sequences then run independently, each event of the second 1.0 s behind
    // its twin in the first.
    w.Seconds(1.0);
    station->Nextlevel();
    // The first advance, at 2.7 s, opens the loading screen 1.6 s later, at 4.3 s. Stopping at 3.8
    // s is late enough for the second advance at 3.7 s and early enough that the station's scene
    // is still there.
    w.Seconds(2.8);  // 3.8 s after the first press: the first advance has not opened its screen yet
    ASSERT_NE(w->CurrentSceneName(), "LoadingScene");
    ExpectTimes(Starts(effects, press, kSuccess), {0.7, 1.7}, "two success sounds");
    ExpectTimes(Starts(effects, press, kClick), {0, 1.0, 2.7, 3.7}, "two presses, two advances");
    ExpectTimes(Starts(voice, press), {0, 1.0}, "two cheers");
}

TEST_F(Station, ACompletionSequenceStandsStillWhileTheGameIsPaused) {
    auto station = MakeStation<OrdinaryStation>(*w);
    w.Frames(1);
    const double press = w->Time().time;
    station->Nextlevel();
    w->SetTimeScale(0);
    // This is real time, well past the 0.7 s delay, so a sequence that ignored the time scale
    // would have played its success sound by now.
    w.Seconds(3);
    EXPECT_TRUE(Starts(effects, press, kSuccess).empty());
    w->SetTimeScale(1);
    // The pause came in the frame of the press, so the whole 0.7 s is still to run; 0.75 s adds
    // three frames of margin.
    w.Seconds(0.75);
    EXPECT_EQ(Starts(effects, press, kSuccess).size(), 1u);
}

TEST_F(Station, SetsTheCameraAspectOnCreationUnlessItsStyleSaysNot) {
    const struct {
        bool setsAspect;
        float aspect;
    } cases[] = {{true, 1.7708334f}, {false, 1.0f}};
    for (const auto& c : cases) {
        // Set back in each round, so that the second case cannot see what the first one left and
        // an untouched aspect is told from a set one.
        w->MainCamera().SetAspect(1.0f);
        struct Plain : StationManager {
            explicit Plain(bool sets) : StationManager(StationStyle{sets, true, 0.7f, 2.0f}) {}
        };
        // Built outside a scene load, so Awake runs inside AddComponent and the aspect can be read
        // without a frame.
        w->CreateObject("Manager")->AddComponent<Plain>(c.setsAspect);
        EXPECT_FLOAT_EQ(w->MainCamera().Aspect(), c.aspect) << c.setsAspect;
    }
}

TEST_F(Station, AStationVisitedAgainRegistersItsNewManager) {
    w->RegisterScene("HeelSole", [this](engine::World& world, std::string&) {
        MakeStation<HeelSoleStation>(world);
        return true;
    });
    ASSERT_TRUE(w->LoadSceneNow("HeelSole"));
    // A copy of the reference, not an alias: Instance is overwritten by the next visit, and the
    // last check needs the old value to tell a new manager from the same one.
    const auto first = HeelSoleStation::Instance;
    ASSERT_TRUE(first);
    ASSERT_TRUE(w->LoadSceneNow("LoadingScene"));
    EXPECT_FALSE(HeelSoleStation::Instance) << "gone with its scene";
    ASSERT_TRUE(w->LoadSceneNow("HeelSole"));
    EXPECT_TRUE(HeelSoleStation::Instance);
    EXPECT_NE(HeelSoleStation::Instance, first);
}

// The local slides: a UI element by its anchored position (its canvas shown or not), any other
// object by its position relative to its parent; linear, over game time.
TEST_F(Station, LocalSlidesMoveUiElementsByTheirAnchoredPositionAndOtherObjectsRelativeToTheirParent) {
    engine::ObjectHandle canvas = w->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::ObjectHandle strip = w->CreateObject("Strip", canvas);
    auto rect = strip->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = {100, 40};
    engine::ObjectHandle hiddenCanvas = w->CreateObject("Hidden");
    hiddenCanvas->AddComponent<engine::Canvas>();
    hiddenCanvas->SetActive(false);
    engine::ObjectHandle hiddenStrip = w->CreateObject("HiddenStrip", hiddenCanvas);
    auto hiddenRect = hiddenStrip->AddComponent<engine::RectTransform>();
    engine::ObjectHandle parent = w->CreateObject("Parent");
    // Away from the origin, so that local and world positions differ: local (2, -2) ends at world
    // (7, 3), and a slide that wrote world positions would fail.
    parent->SetPosition({5, 5, 0});
    engine::ObjectHandle item = w->CreateObject("Item", parent);

    game::SlideLocalX(strip, -100, 1.0f);
    game::SlideLocalY(hiddenStrip, 60, 1.0f);
    game::SlideLocalX(item, 2, 1.0f);
    game::SlideLocalY(item, -2, 1.0f);
    // Thirty frames are half of the 1 s slide: from 100 to -100 the middle is 0, and from 0 to 60
    // it is 30.
    w.Frames(30);
    EXPECT_NEAR(rect->anchoredPosition.x, 0, 1e-3) << "half way at half time: linear";
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 40);
    EXPECT_NEAR(hiddenRect->anchoredPosition.y, 30, 1e-3);
    EXPECT_NEAR(item->LocalPosition().x, 1, 1e-4);
    EXPECT_NEAR(item->LocalPosition().y, -1, 1e-4);
    w.Frames(30);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -100);
    EXPECT_FLOAT_EQ(hiddenRect->anchoredPosition.y, 60);
    EXPECT_FLOAT_EQ(item->Position().x, 7);
    EXPECT_FLOAT_EQ(item->Position().y, 3);
    EXPECT_FALSE(game::SlideLocalX(engine::ObjectHandle(), 1, 1.0f)) << "no target: an inert tween";
}

TEST_F(Station, ChildrenCollidersAndOneShotEffectsAreReachedSafely) {
    engine::ObjectHandle parent = w->CreateObject("Parent");
    engine::ObjectHandle first = w->CreateObject("First", parent);
    engine::ObjectHandle second = w->CreateObject("Second", parent);
    second->AddComponent<engine::BoxCollider2D>();
    EXPECT_EQ(game::ChildOf(parent, 0), first);
    EXPECT_EQ(game::ChildOf(parent, 1), second);
    // One below and one past the two children; both give an empty handle rather than a crash.
    for (int i : {-1, 2}) EXPECT_FALSE(game::ChildOf(parent, i)) << i;
    EXPECT_FALSE(game::ChildOf(engine::ObjectHandle(), 0));
    EXPECT_TRUE(game::ColliderOf(second));
    EXPECT_FALSE(game::ColliderOf(first));
    EXPECT_FALSE(game::ColliderOf(engine::ObjectHandle()));

    game::PlayEffect(4);
    w.Frames(1);
    EXPECT_TRUE(rig->EffectPlaying("sounds/effect_04_stitch.ogg"));
    EXPECT_FALSE(rig->effects->loop) << "once, not looped";
}

}  // namespace

namespace {

// SlideLocalY moves what "local Y" means for each kind of object: a UI element's anchored Y, any
// other object's local position (relative to its parent, which stays put).
TEST(StationSteps, SlideLocalYMovesAUiElementsAnchoredYAndAnObjectsLocalY) {
    TestWorld w;
    engine::ObjectHandle parent = w->CreateObject("Parent");
    parent->SetPosition({0, 10, 0});
    engine::ObjectHandle object = w->CreateObject("Object", parent);
    engine::ObjectHandle canvas = w->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::ObjectHandle element = w->CreateObject("Element", canvas);
    auto rect = element->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = {5, -100};

    game::SlideLocalY(object, 4, 1.0f);
    game::SlideLocalY(element, 100, 1.0f);
    w.Frames(30);
    EXPECT_NEAR(object->LocalPosition().y, 2, 1e-3) << "linear";
    EXPECT_NEAR(rect->anchoredPosition.y, 0, 1e-2) << "linear";
    w.Frames(30);
    EXPECT_FLOAT_EQ(object->LocalPosition().y, 4);
    // The parent's 10 plus the local 4: the parent was not moved, and the slide did not take 4 as
    // a world height.
    EXPECT_FLOAT_EQ(object->Position().y, 14);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 100);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 5);
    EXPECT_FLOAT_EQ(element->LocalPosition().y, 0) << "a UI element's own position is not the UI's";
}

// The loop a held pointer keeps going: started looping once, never restarted while it plays,
// never started while the game is paused.
TEST_F(Station, ALoopSoundStartsOnceLoopingAndNotWhilePaused) {
    constexpr const char* kLoop = "sounds/effect_01_cutting_loop.ogg";
    const auto loopStarts = [&] { return Starts(effects, 0, kLoop).size(); };
    w->SetTimeScale(0);
    game::PlayLoopUnlessPlaying(*w, 1);
    EXPECT_EQ(loopStarts(), 0u) << "paused";
    w->SetTimeScale(1);
    // Acts like a pointer held over five frames: the first call starts the loop and the other four
    // find it playing, so the count stays at 1.
    for (int frame = 0; frame < 5; ++frame) {
        game::PlayLoopUnlessPlaying(*w, 1);
        w.Frames(1);
    }
    EXPECT_EQ(loopStarts(), 1u) << "called every frame, started once";
    EXPECT_TRUE(effects->IsPlaying());
    EXPECT_TRUE(effects->loop);
    game::StopEffect(1);
    game::PlayLoopUnlessPlaying(*w, 1);
    EXPECT_EQ(loopStarts(), 2u) << "stopped, it starts again from the beginning";
}

}  // namespace
