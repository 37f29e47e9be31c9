// A shipped station scene in a headless world, played with the pointer: the fixture that every
// station's content test starts from. The loading screen is a stand-in (reaching it, and the
// scene number it was asked for, is what a station's last step is checked by), and the scene's
// objects are reached by their paths.
//
//   class HeelSoleScene : public station_testing::StationScene {};
//   TEST_F(HeelSoleScene, ...) {
//       Open("HeelSole");
//       ASSERT_TRUE(StepUntil([&] { return Active("Tools/TraceStart"); }, 3.0));
//       Press("Tools/TraceStart");
//       ...
//       ClickWorldButton("Nextbtn");
//       ASSERT_TRUE(StepUntilScene("LoadingScene", 8.0));
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/loading_scene.h"
#include "game_registry.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace station_testing {

class StationScene : public ::testing::Test {
protected:
    // Registers the game's types and the scene from scenes/<name>.scene of the world's content
    // folder, and loads it.
    void Open(const std::string& name) {
        game::RegisterGameTypes();
        w->RegisterScene(name, [name](engine::World& world, std::string& error) {
            engine::SceneFileError e;
            if (engine::BuildSceneFromFile(world, "scenes/" + name + ".scene", e)) return true;
            error = e.ToString();
            return false;
        });
        w->RegisterScene("LoadingScene", [](engine::World& world, std::string&) {
            world.CreateObject("LoadingStandIn");
            return true;
        });
        ASSERT_TRUE(w->LoadSceneNow(name)) << name << " did not load (see the SCENE: log line)";
    }

    engine::ObjectHandle Find(const std::string& path) {
        engine::ObjectHandle o = w->Find(path);
        EXPECT_TRUE(o) << "no object " << path;
        return o;
    }
    bool Active(const std::string& path) {
        engine::ObjectHandle o = w->Find(path);
        return o && o->ActiveInHierarchy();
    }
    engine::Vec2 ScreenOf(const std::string& path) {
        engine::ObjectHandle o = Find(path);
        return o ? w->MainCamera().WorldToScreen(o->Position()) : engine::Vec2{};
    }

    // The pointer goes down on / comes up over the object at `path`.
    void Press(const std::string& path) { w->GetInput().PointerDown(ScreenOf(path)); }
    void Release(const std::string& path) { w->GetInput().PointerUp(ScreenOf(path)); }
    // A press and a release one frame apart, as a tap on a world button.
    void ClickWorldButton(const std::string& path) {
        Press(path);
        w.Frames(1);
        Release(path);
    }

    // A tap on the UI element at `path` (the centre of its rectangle): down, a frame, up, a frame.
    void ClickUiButton(const std::string& path) {
        engine::ObjectHandle o = Find(path);
        auto rect = o ? o->GetComponent<engine::RectTransform>() : engine::Ref<engine::RectTransform>();
        ASSERT_TRUE(rect) << path << " is not a UI element";
        const engine::ScreenRect r = rect->ScreenRectPixels();
        const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        w->GetInput().PointerDown(centre);
        w.Frames(1);
        w->GetInput().PointerUp(centre);
        w.Frames(1);
    }

    // Presses on the object at `path`, holds while stepping until `done` holds (at most
    // `seconds`), and lets go there; false if `done` never held.
    bool HoldUntil(const std::string& path, const std::function<bool()>& done, double seconds) {
        Press(path);
        const bool held = StepUntil(done, seconds);
        Release(path);
        return held;
    }

    // Steps until `done` holds, at most `seconds` of game time; false if it never did.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            w.Frames(1);
        }
        return done();
    }
    bool StepUntilScene(const std::string& scene, double seconds) {
        return StepUntil([&] { return w->CurrentSceneName() == scene; }, seconds);
    }
    // The station's end: once the next button has risen to world Y `y`, the pointer held at
    // `heldAt` lets go, the next button is pressed, and the loading screen opens. False when the
    // button does not rise or the loading screen does not come in time.
    bool LeaveByTheNextButton(float y, const std::string& heldAt) {
        engine::ObjectHandle next = Find("Nextbtn");
        if (!next || !StepUntil([&] { return next->Position().y >= y - 1e-4f; }, 8.0)) return false;
        Release(heldAt);
        w.Frames(1);
        ClickWorldButton("Nextbtn");
        return StepUntilScene("LoadingScene", 8.0);
    }
    // The scene number the advance component asked the loading screen for.
    static int NextSceneNumber() { return game::LoadingScene::RecordedSceneNumber(); }

    testing_support::TestWorld w;
};

}  // namespace station_testing
