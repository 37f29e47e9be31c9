// The exit confirmation with the main menu and the sound manager beside it, as in the scene
// "MainMenu": the five conditions, the once-only debug line, and both buttons.
#include "flow/exit_pop_up.h"

#include <gtest/gtest.h>

#include <functional>

#include "flow/main_menu.h"
#include "game_registry.h"
#include "platform/audio.h"
#include "services/drag.h"
#include "services/sounds.h"
#include "support/test_world.h"

using engine::AudioSource;
using engine::ObjectHandle;
using engine::Ref;
using game::ExitPopUp;
using game::MainMenu;
using game::Sounds;
using testing_support::TestWorld;

namespace {

// A later run of the main menu (no first-run panel), past its first frame. The scene is named
// "MainMenu": outside it the Back key belongs to the settings panel.
struct Rig {
    // The setting goes in before the load because the menu is created during it. The registered
    // builder captures this rig's address and fills its members while the scene loads.
    Rig() {
        game::RegisterGameTypes();
        w->Settings().SetInt("AdsPopUp", 1);
        w->RegisterScene("MainMenu", [this](engine::World&, std::string&) {
            Build();
            return true;
        });
        EXPECT_TRUE(w->LoadSceneNow("MainMenu"));
        w.Frames(1);
    }
    void Build() {
        const ObjectHandle manager = w->CreateObject("SoundManager");
        // The sources are told apart by position, so all three must be there: effects below is the
        // one at index 1. None plays by itself, so a playing source means that something was asked
        // to sound.
        for (int i = 0; i < 3; ++i) manager->AddComponent<AudioSource>()->playOnAwake = false;
        sounds = manager->AddComponent<Sounds>();
        engine::AudioClip click;
        click.path = "click";
        click.length = 0.3;
        // The click is the only entry, at index 0, and Clicked recognises it by its path.
        sounds->Soundslist = {click};
        settingsBtn = w->CreateObject("SettingsBtn", manager);
        panel = w->CreateObject("Panel", manager);
        panel->SetActive(false);
        sounds->SettingsBtn = settingsBtn;
        sounds->Panel = panel;
        effects = manager->GetComponents<AudioSource>()[1];

        const ObjectHandle menuObject = w->CreateObject("Menu");
        menu = menuObject->AddComponent<MainMenu>();
        // Privacy and settings panels are switched off by hand here, while the exit panel and its
        // backdrop below are left on for ExitPopUp to close.
        privacy = w->CreateObject("PrivacyPanel", menuObject);
        privacy->SetActive(false);
        menu->PrivacyPanel = privacy;

        const ObjectHandle exitObject = w->CreateObject("Exit");
        exit = exitObject->AddComponent<ExitPopUp>();
        exitBg = w->CreateObject("ExitPopBg", exitObject);
        backdrop = w->CreateObject("BlackTexture", exitObject);
        play = w->CreateObject("PlayBtn");
        rate = w->CreateObject("RateBtn");
        exit->ExitPopBg = exitBg;
        exit->blackTexture = backdrop;
        exit->arrayOfButtonsToHide = {play, rate};
    }
    // Drag::Pause is static and outlives this rig's world, so a value left set would reach the
    // next test.
    ~Rig() { game::Drag::Pause = false; }  // a case that opened the settings panel
    // The key is given again before each frame, so with frames above 1 it counts as pressed in
    // every one of them, as a held key would.
    void Back(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w->GetInput().BackKey();
            w.Frames(1);
        }
    }
    // Moves `object` under a hidden object of its own.
    void UnderHiddenHolder(const ObjectHandle& object) {
        // The holder goes in between the object and its present parent. The object's own switch
        // can then be on while it does not show, which separates the two ways of asking whether a
        // panel is open.
        const ObjectHandle holder = w->CreateObject("Holder", object->Parent());
        holder->SetActive(false);
        object->SetParent(holder);
    }
    bool Open() const { return exitBg->ActiveSelf() && backdrop->ActiveSelf(); }
    // Asking also stops the source, so each click is reported once: a second call returns false
    // until another click plays. Call it once beforehand to drop a click left over from the setup.
    bool Clicked() const {
        const bool clicked = effects->IsPlaying() && effects->clip.path == "click";
        effects->Stop();
        return clicked;
    }

    // Declared before the world, so it captures from the world's creation on and is destroyed
    // after it.
    engine::LogCapture log;
    TestWorld w;
    Ref<Sounds> sounds;
    Ref<MainMenu> menu;
    Ref<ExitPopUp> exit;
    Ref<AudioSource> effects;
    ObjectHandle settingsBtn, panel, privacy, exitBg, backdrop, play, rate;
};

// The rig creates both objects switched on, so finding them off shows that the component closed
// them by the end of its first frame.
TEST(ExitPopUp, StartsClosed) {
    Rig r;
    EXPECT_FALSE(r.exitBg->ActiveSelf());
    EXPECT_FALSE(r.backdrop->ActiveSelf());
    EXPECT_EQ(ExitPopUp::Instance, r.exit);
}

TEST(ExitPopUp, OpensOnlyWhenAllFiveConditionsHold) {
    // Each row starts from a fresh rig where everything allows opening, and before breaks at most
    // one condition. The "no Back key" row breaks it through back instead.
    const struct {
        const char* name;
        std::function<void(Rig&)> before;
        bool back;
        bool opens;
    } cases[] = {
        {"all clear", [](Rig&) {}, true, true},
        {"no Back key", [](Rig&) {}, false, false},
        {"exit panel already showing", [](Rig& r) { r.exitBg->SetActive(true); }, true, false},
        // The exit panel counts by its own switch; the two other panels by whether they show.
        {"exit panel switched on under a hidden holder", [](Rig& r) { r.UnderHiddenHolder(r.exitBg); r.exitBg->SetActive(true); }, true, false},
        {"settings panel switched on under a hidden holder", [](Rig& r) { r.UnderHiddenHolder(r.panel); r.panel->SetActive(true); }, true, true},
        {"settings panel open", [](Rig& r) { r.sounds->PopUpOn(); }, true, false},
        {"privacy panel open", [](Rig& r) { r.menu->PrivacyOn(); }, true, false},
        {"play begun", [](Rig& r) { r.menu->PlayActive(); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        c.before(r);
        // Both states are read after the setup, because opening the settings panel may change
        // them. A case that does not open must leave them as they were at this point.
        const bool settingsPanel = r.panel->ActiveSelf();
        const bool settingsBtn = r.settingsBtn->ActiveSelf();
        // Drops any click made by the setup, so the check for silence below covers only the frame
        // with the key.
        r.Clicked();
        if (c.back) {
            r.Back();
        } else {
            // The case without the key runs one frame as well, so the key is the only difference.
            r.w.Frames(1);
        }
        EXPECT_EQ(r.log.Count("Exit Button Pressed"), c.opens ? 1 : 0);
        EXPECT_EQ(r.backdrop->ActiveSelf(), c.opens);
        EXPECT_EQ(r.play->ActiveSelf(), !c.opens);
        EXPECT_EQ(r.rate->ActiveSelf(), !c.opens);
        EXPECT_EQ(r.settingsBtn->ActiveSelf(), c.opens ? false : settingsBtn);
        EXPECT_EQ(r.panel->ActiveSelf(), settingsPanel) << "the settings panel stays as it was";
        EXPECT_FALSE(r.Clicked()) << "opening makes no sound";
        // Checked only for opening cases, since two of the others switch the exit panel on
        // themselves.
        if (c.opens) {
            EXPECT_TRUE(r.exitBg->ActiveSelf());
        }
    }
}

TEST(ExitPopUp, AKeyHeldForManyFramesOpensOnceAndLogsOnce) {
    Rig r;
    // The first of the 90 frames opens the panel. From then on the panel itself blocks the key,
    // which keeps the log at one line.
    r.Back(90);
    EXPECT_TRUE(r.Open());
    EXPECT_EQ(r.log.Count("Exit Button Pressed"), 1);
}

TEST(ExitPopUp, NoRestoresTheMenuAndTheKeyAsksAgain) {
    Rig r;
    r.rate->SetActive(false);  // hidden before the question: it comes back all the same
    r.Back();
    ASSERT_TRUE(r.Open());
    // No frame runs between the button and the checks, so everything must be restored within the
    // call.
    r.exit->NoButton();
    EXPECT_FALSE(r.exitBg->ActiveSelf());
    EXPECT_FALSE(r.backdrop->ActiveSelf());
    EXPECT_TRUE(r.play->ActiveSelf());
    EXPECT_TRUE(r.rate->ActiveSelf());
    EXPECT_TRUE(r.settingsBtn->ActiveSelf());
    EXPECT_TRUE(r.Clicked());
    EXPECT_FALSE(r.w->App().QuitRequested());

    // The log is not cleared in between, so the second opening brings the count to 2.
    r.Back();
    EXPECT_TRUE(r.Open());
    EXPECT_EQ(r.log.Count("Exit Button Pressed"), 2);
}

TEST(ExitPopUp, YesQuitsWithTheClick) {
    Rig r;
    r.Back();
    // Called directly with no frame after it: the click must already be playing when the quit
    // request is made visible to the checks.
    r.exit->YesButton();
    EXPECT_TRUE(r.Clicked());
    EXPECT_TRUE(r.w->App().QuitRequested());
}

}  // namespace
