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

// Exercises how a component answers failed scene loads, in a world with three scenes: one that
// builds, one that always reports an error, and one that fails once menuBroken is set. The tests
// request a load, step frames, then check the current scene, the notice and the captured log. The
// notice hangs under an object kept across loads, so it can stay up while the scene changes.
struct NoticeRig {
    NoticeRig() {
        game::RegisterGameTypes();
        w->RegisterScene("Menu", [this](engine::World& world, std::string& error) {
            // The comma operator stores the error, then yields false. The flag is read at each
            // build through the captured this, so a test can break the scene after the rig has
            // loaded it once.
            if (menuBroken) return error = "content/scenes/Menu.scene:2: syntax error at column 1: expected a value", false;
            world.CreateObject("MenuRoot");
            return true;
        });
        w->RegisterScene("Loading", [](engine::World& world, std::string&) {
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
        text = w->CreateObject("Text", notice)->AddComponent<engine::Text>();
        component = keeper->AddComponent<SceneFailureNotice>();
        component->Notice = notice;
        component->Message = text;
        EXPECT_TRUE(w->LoadSceneNow("Menu"));
        w.Frames(1);  // Start: the notice hides and the handler is in place
    }
    // The instance is static and would outlast the rig, so it is emptied before the members, the
    // world among them, are destroyed.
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
    rig.w->LoadScene("Loading");
    rig.w.Frames(1);
    ASSERT_EQ(rig.w->CurrentSceneName(), "Loading");
    rig.w->SetTimeScale(0);  // the settings panel was open
    rig.w->LoadScene("Station");
    rig.w.Frames(1);
    EXPECT_EQ(rig.w->CurrentSceneName(), "Loading") << "the failed load keeps the scene for that frame";
    EXPECT_TRUE(rig.notice->ActiveSelf());
    EXPECT_EQ(rig.text->text, SceneFailureNotice::kMessage);
    EXPECT_TRUE(log.Contains("SCENE: cannot load scene 'Station': content/scenes/Station.scene:7: object 'Items', field 'Count': "
                             "expected a whole number, found a text"));
    // The return to the first scene takes a second frame and lifts the time scale from 0 to 1, so
    // the menu is not left paused.
    rig.w.Frames(1);
    EXPECT_EQ(rig.w->CurrentSceneName(), "Menu");
    EXPECT_EQ(rig.w->TimeScale(), 1.0f);
    EXPECT_TRUE(rig.notice->ActiveSelf()) << "still showing over the menu";
    rig.w.Seconds(4.1);
    EXPECT_FALSE(rig.notice->ActiveSelf());
}

TEST(SceneFailureNotice, AFailingFirstSceneShowsTheNoticeAndStaysWithoutLooping) {
    NoticeRig rig;
    engine::LogCapture log;
    // Leaving Menu first makes the outcome visible: a reload of Menu would change the current
    // name.
    rig.w->LoadScene("Loading");
    rig.w.Frames(1);
    rig.menuBroken = true;
    rig.w->LoadScene("Menu");
    // If the failing scene were requested again, these extra frames would log the error more than
    // once.
    rig.w.Frames(5);
    EXPECT_EQ(rig.w->CurrentSceneName(), "Loading");
    EXPECT_TRUE(rig.notice->ActiveSelf());
    EXPECT_EQ(log.CountPrefix("SCENE: cannot load scene 'Menu': content/scenes/Menu.scene:2: "), 1) << "asked once, not again and again";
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
