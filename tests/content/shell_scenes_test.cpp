// Content checks of the shell's scenes (MainMenu, LoadingScene) and the prefabs they include,
// loaded through the real build list and scene loader with the game's types registered.
//
// The loader already refuses a binding whose operation is missing; these tests go further and
// check what it cannot know: that the objects the components are wired to are the intended ones
// (inside the sound manager's tree, so they live for the whole run; the home button's target
// leading to scene 0), that clip and sprite files exist on disk, and that each scene holds the
// pieces every scene needs (one fader, sane text sizes).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ads/mob_ads_network.h"
#include "flow/exit_pop_up.h"
#include "flow/go_to_next_scene_script.h"
#include "flow/loading_scene.h"
#include "flow/main_menu.h"
#include "flow/screen_fader.h"
#include "game_registry.h"
#include "platform/audio.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "services/sounds.h"
#include "support/scene_checks.h"
#include "support/test_world.h"

namespace {

using testing_support::ContentFileExists;
using testing_support::PathOf;
using testing_support::TestWorld;

bool IsInTree(engine::ObjectHandle object, engine::ObjectHandle root) {
    for (engine::ObjectHandle o = object; o; o = o->Parent()) {
        if (o == root) return true;
    }
    return false;
}

// A fresh world with the build's scene list registered and one scene of it loaded.
class ShellSceneTest : public ::testing::Test {
protected:
    void Load(const std::string& scene) {
        game::RegisterGameTypes();
        std::string error;
        ASSERT_TRUE(engine::RegisterBuildScenes(*w, error)) << error;
        ASSERT_TRUE(w->LoadSceneNow(scene)) << "scene '" << scene << "' did not load (see the SCENE: log line)";
    }


    // One fader per scene, with a texture that exists; every label readable on a phone.
    void ExpectSceneBasics() {
        const auto faders = w->FindComponents<game::ScreenFader>();
        ASSERT_EQ(faders.size(), 1u);
        EXPECT_TRUE(ContentFileExists(faders[0]->FadingTexture)) << faders[0]->FadingTexture;
        EXPECT_FLOAT_EQ(faders[0]->FadingSpeed, 0.8f);
        for (const auto& text : w->FindComponents<engine::Text>()) {
            EXPECT_FALSE(text->text.empty()) << PathOf(text->ObjectRef());
            EXPECT_GE(text->fontSize, 30) << PathOf(text->ObjectRef()) << " is too small to read on a phone";
        }
    }

    TestWorld w;
};

TEST_F(ShellSceneTest, TheBuildStartsInTheMainMenuAndListsTheLoadingScreen) {
    Load("MainMenu");
    const auto& list = w->SceneList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "MainMenu");
    EXPECT_NE(std::find(list.begin(), list.end(), "LoadingScene"), list.end());
}

TEST_F(ShellSceneTest, MainMenuIsWiredCompletely) {
    Load("MainMenu");
    ExpectSceneBasics();

    const auto menus = w->FindComponents<game::MainMenu>();
    ASSERT_EQ(menus.size(), 1u);
    const game::MainMenu& menu = *menus[0];
    EXPECT_TRUE(menu.Title);
    EXPECT_TRUE(menu.VisitWebBtn);
    ASSERT_TRUE(menu.PrivacyPanel);
    EXPECT_FALSE(menu.PrivacyPanel->ActiveSelf()) << "the menu itself opens the privacy panel on the first run";
    EXPECT_FALSE(menu.Active);

    const auto exits = w->FindComponents<game::ExitPopUp>();
    ASSERT_EQ(exits.size(), 1u);
    const game::ExitPopUp& exit = *exits[0];
    ASSERT_TRUE(exit.ExitPopBg);
    ASSERT_TRUE(exit.blackTexture);
    EXPECT_FALSE(exit.ExitPopBg->ActiveSelf());
    EXPECT_FALSE(exit.blackTexture->ActiveSelf());
    ASSERT_FALSE(exit.arrayOfButtonsToHide.empty());
    for (const engine::ObjectHandle& b : exit.arrayOfButtonsToHide) {
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->GetComponent<engine::Button>()) << PathOf(b) << " is listed as a menu button but is none";
    }
    // The exit panel's own buttons must not be among those it hides.
    for (const engine::ObjectHandle& b : exit.arrayOfButtonsToHide) EXPECT_FALSE(IsInTree(b, exit.ExitPopBg)) << PathOf(b);

    // Play leads to Selection (scene 1) with the click, and tells the menu play has begun.
    bool sawPlay = false;
    for (const auto& advance : w->FindComponents<game::GoToNextSceneScript>()) {
        auto button = advance->Object().GetComponent<engine::Button>();
        if (!button) continue;  // the home button's target
        sawPlay = true;
        EXPECT_EQ(advance->sceneNumber, 1);
        EXPECT_TRUE(advance->Sound);
        ASSERT_EQ(button->onClick.size(), 1u);
        EXPECT_EQ(button->onClick[0].operation, "PlayActive");
    }
    EXPECT_TRUE(sawPlay);

    const auto ads = w->FindComponents<game::MobAdsNetwork>();
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_FALSE(ads[0]->InterstitialIds.empty()) << "the interstitial rotation needs at least one unit";
    EXPECT_FALSE(ads[0]->PackageName.empty());
}

TEST_F(ShellSceneTest, TheSoundManagerCarriesItsChannelsClipsAndTree) {
    Load("MainMenu");
    const auto managers = w->FindComponents<game::Sounds>();
    ASSERT_EQ(managers.size(), 1u);
    const game::Sounds& sounds = *managers[0];
    const engine::ObjectHandle root = sounds.ObjectRef();

    // Channels are addressed by position: exactly three, the third looping the music on its own.
    const auto channels = root->GetComponents<engine::AudioSource>();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_FALSE(channels[0]->clip.IsSet());
    EXPECT_FALSE(channels[1]->clip.IsSet());
    EXPECT_EQ(channels[2]->clip.path, "sounds/music_loop.ogg");
    EXPECT_FALSE(channels[2]->clip.missing);
    EXPECT_TRUE(channels[2]->loop);
    EXPECT_TRUE(channels[2]->playOnAwake);

    ASSERT_EQ(sounds.CheerUps.size(), 17u);
    ASSERT_EQ(sounds.Soundslist.size(), 5u);
    for (size_t i = 0; i < sounds.CheerUps.size(); ++i) {
        const std::string expected = std::string("sounds/cheer_") + (i < 10 ? "0" : "") + std::to_string(i) + ".ogg";
        EXPECT_EQ(sounds.CheerUps[i].path, expected);
        EXPECT_FALSE(sounds.CheerUps[i].missing) << expected;
    }
    const std::vector<std::string> effects = {"sounds/effect_00_click.ogg", "sounds/effect_01_cutting_loop.ogg",
                                              "sounds/effect_02_success.ogg", "sounds/effect_03_tracing_loop.ogg",
                                              "sounds/effect_04_stitch.ogg"};
    for (size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(sounds.Soundslist[i].path, effects[i]);
        EXPECT_FALSE(sounds.Soundslist[i].missing) << effects[i];
    }

    // Everything the manager shows and hides lives in its own tree, so it survives scene loads.
    for (const auto& [name, object] : std::vector<std::pair<std::string, engine::ObjectHandle>>{
             {"Child", sounds.Child}, {"Home", sounds.Home}, {"Panel", sounds.Panel}, {"SettingsBtn", sounds.SettingsBtn}}) {
        ASSERT_TRUE(object) << name;
        EXPECT_TRUE(IsInTree(object, root)) << name << " = " << PathOf(object) << " is outside the sound manager";
    }
    EXPECT_FALSE(sounds.Panel->ActiveSelf()) << "the settings panel starts closed";
    EXPECT_TRUE(IsInTree(sounds.Home, sounds.Child)) << "Child hides the home button on the loading screen";
    EXPECT_FALSE(IsInTree(sounds.SettingsBtn, sounds.Child)) << "the settings button must show on the loading screen";

    // Every run starts unmuted: entry 0 (playing) shown, entry 1 (muted) hidden.
    for (const auto* pair : {&sounds.Sound, &sounds.Music}) {
        ASSERT_EQ(pair->size(), 2u);
        ASSERT_TRUE((*pair)[0]);
        ASSERT_TRUE((*pair)[1]);
        EXPECT_TRUE(IsInTree((*pair)[0], root));
        EXPECT_TRUE((*pair)[0]->ActiveSelf()) << PathOf((*pair)[0]);
        EXPECT_FALSE((*pair)[1]->ActiveSelf()) << PathOf((*pair)[1]);
    }

    // The manager moves the settings button by its anchored position from the top left.
    auto rect = sounds.SettingsBtn->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchorMin, (engine::Vec2{0, 1}));
    EXPECT_EQ(rect->anchorMax, (engine::Vec2{0, 1}));
    EXPECT_EQ(rect->pivot, (engine::Vec2{0, 1}));
    auto canvas = rect->OwnerCanvas();
    ASSERT_TRUE(canvas);
    for (const auto& other : w->FindComponents<engine::Canvas>()) {
        if (other != canvas) {
            EXPECT_GT(canvas->sortingOrder, other->sortingOrder) << "the settings UI must draw above the scene's UI";
        }
    }

    // The toggles flip channel groups 1 and 2; the home button leaves through scene 0.
    std::vector<int> toggles;
    bool sawHome = false;
    for (const auto& button : w->FindComponents<engine::Button>()) {
        for (const engine::ClickBinding& b : button->onClick) {
            if (b.operation == "OnOff") toggles.push_back(b.argument.integer);
            if (b.operation == "HomeBtn") {
                sawHome = true;
                EXPECT_EQ(button->ObjectRef(), sounds.Home);
                ASSERT_TRUE(b.argument.object);
                EXPECT_TRUE(IsInTree(b.argument.object, root)) << "the home target must live with the manager";
                auto advance = b.argument.object->GetComponent<game::GoToNextSceneScript>();
                ASSERT_TRUE(advance) << PathOf(b.argument.object) << " carries no advance component";
                EXPECT_EQ(advance->sceneNumber, 0);
                EXPECT_FALSE(b.argument.object->GetComponent<engine::Button>()) << "a button would wire the advance to its own click";
            }
        }
    }
    std::sort(toggles.begin(), toggles.end());
    EXPECT_EQ(toggles, (std::vector<int>{1, 2}));
    EXPECT_TRUE(sawHome);
}

// The loading screen is always reached from another scene: opened after the menu, it must hold
// its own pieces, one fader (the menu's is gone), and the sound manager's tree kept from the menu.
// A line of stations shows at most two interstitials: when its soles are done and when the shoe
// is finished; never after its first station. Followed scene by scene through each station's own
// advance component, as a player goes, to where the line comes back to the Selection.
TEST_F(ShellSceneTest, EachLineShowsItsInterstitialsOnlyAtItsNaturalBreaks) {
    const struct {
        const char* first;
        std::vector<std::string> withAd;
    } lines[] = {
        {"JoggerSole", {"JoggerMidSole", "JoggerDecoration"}},
        {"HeelSole", {"HeelMidSole", "HeelDecoration"}},
    };
    Load("MainMenu");
    for (const auto& line : lines) {
        SCOPED_TRACE(line.first);
        std::vector<std::string> withAd;
        std::vector<std::string> visited;
        for (std::string scene = line.first; scene != "Selection" && visited.size() < 12;) {
            visited.push_back(scene);
            ASSERT_TRUE(w->LoadSceneNow(scene)) << scene;
            std::vector<engine::Ref<game::GoToNextSceneScript>> advances;
            for (const auto& advance : w->FindComponents<game::GoToNextSceneScript>()) {
                engine::ObjectHandle root = advance->ObjectRef();
                while (root->Parent()) root = root->Parent();
                if (!root->GetComponent<game::Sounds>()) advances.push_back(advance);  // not the home button's target
            }
            ASSERT_EQ(advances.size(), 1u) << scene << ": a station leads on through one advance component";
            if (advances[0]->showAdNext) withAd.push_back(scene);
            const std::optional<std::string> next = game::LoadingScene::SceneName(advances[0]->sceneNumber);
            ASSERT_TRUE(next) << scene << " leads to scene number " << advances[0]->sceneNumber;
            scene = *next;
        }
        EXPECT_EQ(visited.size(), 6u) << "six stations a line";
        EXPECT_EQ(withAd, line.withAd);
    }
}

TEST_F(ShellSceneTest, LoadingSceneIsWiredCompletely) {
    Load("MainMenu");
    ASSERT_TRUE(w->LoadSceneNow("LoadingScene"));
    ASSERT_EQ(w->FindComponents<game::Sounds>().size(), 1u);
    EXPECT_TRUE(w->FindComponents<game::Sounds>()[0]->SettingsBtn);
    EXPECT_TRUE(w->FindComponents<game::MainMenu>().empty());
    ExpectSceneBasics();

    const auto screens = w->FindComponents<game::LoadingScene>();
    ASSERT_EQ(screens.size(), 1u);
    const game::LoadingScene& screen = *screens[0];
    ASSERT_TRUE(screen.Loading);
    ASSERT_TRUE(screen.LoadingAD);
    EXPECT_NE(screen.Loading, screen.LoadingAD);
    EXPECT_FALSE(IsInTree(screen.Loading, screen.LoadingAD));
    EXPECT_FALSE(IsInTree(screen.LoadingAD, screen.Loading));

    // The spin turns the ball's object: it must be a world sprite, which rotation affects.
    ASSERT_TRUE(screen.Ball);
    EXPECT_TRUE(screen.Ball->GetComponent<engine::SpriteRenderer>());
    EXPECT_FALSE(screen.Ball->GetComponent<engine::RectTransform>());

    ASSERT_TRUE(screen.LoadingBar);
    EXPECT_EQ(screen.LoadingBar->fillMethod, engine::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(screen.LoadingBar->FillAmount(), 0.0f);
    EXPECT_FALSE(screen.LoadingBar->sprite.empty());
    ASSERT_TRUE(screen.percentageText);
    EXPECT_EQ(screen.percentageText->text, "0%");
}

// Home leads back to the menu, which places the persistent objects again: the copies must go,
// leaving one sound manager tree (one settings button) and one ad wrapper.
TEST_F(ShellSceneTest, ReturningToTheMenuKeepsOneOfEachPersistentObject) {
    Load("MainMenu");
    ASSERT_TRUE(w->LoadSceneNow("LoadingScene"));
    ASSERT_TRUE(w->LoadSceneNow("MainMenu"));
    w.Frames(1);
    EXPECT_EQ(w->FindComponents<game::Sounds>().size(), 1u);
    EXPECT_EQ(w->FindComponents<game::MobAdsNetwork>().size(), 1u);
    EXPECT_EQ(w->FindComponents<game::ScreenFader>().size(), 1u);
    EXPECT_EQ(w->FindComponents<engine::AudioSource>().size(), 3u);
}

}  // namespace
