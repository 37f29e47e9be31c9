// A scene that fails to build during play: the notice shows, the game goes back to the first
// scene, the log names the file and line, and a failing first scene does not loop.
#include "flow/scene_failure_notice.h"

#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/ui.h"
#include "support/test_world.h"

using game::SceneFailureNotice;
using testing_support::TestWorld;

namespace {

struct NoticeRig {
    NoticeRig() {
        game::RegisterGameTypes();
        w->RegisterScene("Menu", [this](engine::World& world, std::string& error) {
            if (menuBroken) return error = "content/scenes/Menu.scene:2: syntax error at column 1: expected a value", false;
            world.CreateObject("MenuRoot");
            return true;
        });
        w->RegisterScene("LoadingScene", [](engine::World& world, std::string&) {
            world.CreateObject("Bar");
            return true;
        });
        w->RegisterScene("Station", [](engine::World&, std::string& error) {
            error = "content/scenes/Station.scene:7: object 'Items', field 'Count': expected a whole number, found a text";
            return false;
        });
        keeper = w->CreateObject("Keeper");
        w->KeepAcrossLoads(keeper);
        notice = w->CreateObject("Notice", keeper);
        notice->AddComponent<engine::Image>()->raycastTarget = false;
        text = w->CreateObject("Text", notice)->AddComponent<engine::Text>();
        component = keeper->AddComponent<SceneFailureNotice>();
        component->Notice = notice;
        component->Message = text;
        EXPECT_TRUE(w->LoadSceneNow("Menu"));
        w.Frames(1);  // Start: the notice hides and the handler is in place
    }
    ~NoticeRig() { SceneFailureNotice::instance = {}; }

    TestWorld w;
    bool menuBroken = false;
    engine::ObjectHandle keeper, notice;
    engine::Ref<engine::Text> text;
    engine::Ref<SceneFailureNotice> component;
};

TEST(SceneFailureNotice, AFailedLoadShowsTheNoticeAndGoesBackToTheFirstSceneNamingTheFile) {
    NoticeRig rig;
    engine::LogCapture log;
    EXPECT_FALSE(rig.notice->ActiveSelf());
    rig.w->LoadScene("LoadingScene");
    rig.w.Frames(1);
    ASSERT_EQ(rig.w->CurrentSceneName(), "LoadingScene");
    rig.w->SetTimeScale(0);  // the settings panel was open
    rig.w->LoadScene("Station");
    rig.w.Frames(1);
    EXPECT_EQ(rig.w->CurrentSceneName(), "LoadingScene") << "the failed load keeps the scene for that frame";
    EXPECT_TRUE(rig.notice->ActiveSelf());
    EXPECT_EQ(rig.text->text, SceneFailureNotice::kMessage);
    EXPECT_TRUE(log.Contains("SCENE: cannot load scene 'Station': content/scenes/Station.scene:7: object 'Items', field 'Count': "
                             "expected a whole number, found a text"));
    rig.w.Frames(1);
    EXPECT_EQ(rig.w->CurrentSceneName(), "Menu");
    EXPECT_EQ(rig.w->TimeScale(), 1.0f);
    EXPECT_TRUE(rig.notice->ActiveSelf()) << "still showing over the menu";
    rig.w.Seconds(4.1);
    EXPECT_FALSE(rig.notice->ActiveSelf());
}

// A scene whose files could not be downloaded: the notice says so, and back to the menu.
TEST(SceneFailureNotice, FilesThatCouldNotBeDownloadedAreToldAsSuch) {
    NoticeRig rig;
    rig.w->RegisterScene("Later", [](engine::World& world, std::string&) {
        world.CreateObject("LaterRoot");
        return true;
    });
    rig.w->SetSceneGate([](const std::string& scene, std::string& why) {
        if (scene != "Later") return engine::World::SceneFiles::Ready;
        why = "its files could not be downloaded (atelier.content: 503)";
        return engine::World::SceneFiles::Failed;
    });
    engine::LogCapture log;
    rig.w->LoadScene("Later");
    rig.w.Frames(1);
    EXPECT_TRUE(rig.notice->ActiveSelf());
    EXPECT_EQ(rig.text->text, SceneFailureNotice::kDownloadMessage);
    EXPECT_TRUE(log.Contains("SCENE: cannot load scene 'Later': its files could not be downloaded (atelier.content: 503)"));
    EXPECT_FALSE(rig.w->Find("LaterRoot"));
    rig.w.Frames(1);
    EXPECT_EQ(rig.w->CurrentSceneName(), "Menu");
}

// A broken first scene never leaves the player on the loading screen: back to the last other
// scene that ran, or, when none did, a notice that stays and takes a press to try again.
TEST(SceneFailureNotice, AFailingFirstSceneEndsOnAWorkingScreenWithoutLooping) {
    {
        NoticeRig rig;  // a run that started in a later scene (--scene Station2)
        rig.w->RegisterScene("Station2", [](engine::World& world, std::string&) {
            world.CreateObject("Board");
            return true;
        });
        rig.w->LoadScene("Station2");
        rig.w.Frames(2);
        engine::LogCapture log;
        rig.menuBroken = true;
        rig.w->LoadScene("LoadingScene");
        rig.w.Frames(2);
        rig.w->LoadScene("Menu");
        rig.w.Frames(2);
        EXPECT_EQ(rig.w->CurrentSceneName(), "Station2") << "back where the player was, not on the loading screen";
        EXPECT_TRUE(rig.w->Find("Board"));
        EXPECT_TRUE(rig.notice->ActiveSelf());
        EXPECT_EQ(rig.text->text, SceneFailureNotice::kMenuMessage);
        EXPECT_EQ(log.CountPrefix("SCENE: cannot load scene 'Menu': content/scenes/Menu.scene:2: "), 1) << "asked once, not again and again";
        rig.w.Seconds(4.1);
        EXPECT_FALSE(rig.notice->ActiveSelf());
    }
    {
        NoticeRig rig;  // the menu was the only scene that ran, and it is broken now (--watch)
        engine::LogCapture log;
        rig.w->LoadScene("LoadingScene");
        rig.w.Frames(1);
        rig.menuBroken = true;
        rig.w->LoadScene("Menu");
        rig.w.Frames(5);
        rig.w.Seconds(5);
        EXPECT_EQ(log.CountPrefix("SCENE: cannot load scene 'Menu': content/scenes/Menu.scene:2: "), 1) << "no retry without a press";
        EXPECT_TRUE(rig.notice->ActiveSelf()) << "the offer stays until it is taken";
        EXPECT_EQ(rig.text->text, SceneFailureNotice::kRetryMessage);
        ASSERT_TRUE(rig.notice->GetComponent<engine::Image>());
        EXPECT_TRUE(rig.notice->GetComponent<engine::Image>()->raycastTarget) << "the notice takes the press";
        rig.component->TryAgain();
        rig.w.Frames(2);
        EXPECT_EQ(log.CountPrefix("SCENE: cannot load scene 'Menu': "), 2) << "one press, one more try";
        EXPECT_TRUE(rig.notice->ActiveSelf());
        rig.menuBroken = false;  // mended on disk
        rig.component->TryAgain();
        rig.w.Frames(2);
        EXPECT_EQ(rig.w->CurrentSceneName(), "Menu");
        EXPECT_TRUE(rig.w->Find("MenuRoot"));
        EXPECT_FALSE(rig.notice->ActiveSelf());
        rig.component->TryAgain();
        rig.w.Frames(2);
        EXPECT_EQ(log.CountPrefix("SCENE: loaded 'Menu'"), 1) << "a press when nothing is offered does nothing";
    }
}

TEST(SceneFailureNotice, ASceneNotInTheBuildIsOnlyLogged) {
    NoticeRig rig;
    engine::LogCapture log;
    // No builder is registered under this name. Unlike a builder returning false, this must leave
    // the notice hidden.
    rig.w->LoadScene("NotInTheBuild");
    rig.w.Frames(2);
    EXPECT_EQ(rig.w->CurrentSceneName(), "Menu");
    EXPECT_FALSE(rig.notice->ActiveSelf());
    EXPECT_EQ(log.CountPrefix("SCENE: cannot load scene 'NotInTheBuild': it is not in the build's scene list"), 1);
}

}  // namespace
