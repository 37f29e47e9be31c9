// The sneaker decoration station on a small fixture built in code: three options in each of the
// five categories (as world objects), two option panels, the category strip in its dock inside
// the decoration panel, and a canvas with real UI buttons for the pointer cases. Covers the
// intro's bounce, the handlers' show-one-hide-the-rest rule with indices past either end, the
// next button that comes only with the fifth category, the click of every press, pointer presses
// that are no clicks, the paused game, and the completion sequence's first steps.
#include "sneaker/jogger_decoration_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "flow/go_to_next_scene_script.h"
#include "flow/loading_scene.h"
#include "flow/screen_fader.h"
#include "game_registry.h"
#include "platform/particles.h"
#include "platform/scene_file.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Ref;
using game::JoggerDecorationManager;
using testing_support::TestWorld;

namespace {

// The tests turn seconds into frame counts with this: a 0.7 s leg is 42 frames, the 1 s slide of
// the next button is 60.
constexpr int kFramesPerSecond = 60;
// The slide ends at y = 1, so a button still at exactly this height has not begun to move.
constexpr float kNextParkedY = -6.5f;
const std::string kClick = "sounds/effect_00_click.ogg";
const std::string kSuccess = "sounds/effect_02_success.ogg";

constexpr size_t kCategoryCount = 5;  // colour, sticker, ornament, texture, background

// Builds the whole station in code and runs one frame, so a test body starts with the intro
// already one frame in. Tests then press through `Use` and `SelectBtns`, which call the handlers
// directly, or through `UiButton` with `Down` and `Up`, which go through pointer input. Every
// check reads the same handles that the manager was given.
struct Station {
    Station() : sound(*w) {
        game::RegisterGameTypes();
        w->RegisterScene("LoadingScene", [](engine::World& world, std::string&) {
            world.CreateObject("LoadingStandIn");
            return true;
        });
        w->CreateObject("Fader")->AddComponent<game::ScreenFader>();
        ObjectHandle managerObject = w->CreateObject("JoggerDecorationManager");
        auto level = managerObject->AddComponent<engine::ParticleEffect>();
        level->sprites = {w->GetAssets().Sprite("art/confetti_red.svg")};
        // The number that `LoadingScene::RecordedSceneNumber` must report once the sequence has
        // run to its end.
        managerObject->AddComponent<game::GoToNextSceneScript>()->sceneNumber = 1;

        // The strip sits two levels below the decoration panel, as in the scene.
        panel = w->CreateObject("DecorationPanel");
        ObjectHandle dock = w->CreateObject("Dock", panel);
        container = w->CreateObject("Container", dock);
        // The first leg of the intro starts from wherever the strip stands, so this -400 is the
        // start value in the intro test's sums.
        container->SetLocalPosition({0, -400, 0});
        grids = w->CreateObject("Grids");
        lights = w->CreateObject("Lights");
        lights->SetActive(false);
        nextbtn = w->CreateObject("Nextbtn");
        nextbtn->SetPosition({7, kNextParkedY, 0});

        const char* groupNames[] = {"Color", "Sticker", "Ornament", "Texture", "BG"};
        for (const char* name : groupNames) {
            std::vector<ObjectHandle> group;
            for (int i = 0; i < 3; ++i) {
                ObjectHandle o = w->CreateObject(std::string(name) + std::to_string(i));
                // Every option starts hidden, so each category reads "000" until one of its own
                // handlers shows something.
                o->SetActive(false);
                group.push_back(o);
            }
            groups.push_back(group);
        }
        for (int i = 0; i < 2; ++i) panels.push_back(w->CreateObject("Panel" + std::to_string(i), grids));
        panels[1]->SetActive(false);

        // All fields are filled in before the first frame runs below, because the intro begins in
        // that frame and moves `Container`.
        manager = managerObject->AddComponent<JoggerDecorationManager>();
        manager->Level = level;
        manager->Butns = panels;
        manager->Color = groups[0];
        manager->Sickers = groups[1];
        manager->Ornaments = groups[2];
        manager->Textures = groups[3];
        manager->BGs = groups[4];
        manager->Nextbtn = nextbtn;
        manager->Container = container;
        manager->Lights = lights;
        manager->Grids = grids;
        w.Frames(1);  // the intro starts
    }

    // Presses option `index` of a category through its handler.
    void Use(size_t category, int index) {
        // The category number is also the index into `groups`, so the order of the cases must
        // match the order in which the constructor hands the groups to the manager.
        JoggerDecorationManager& m = *manager;
        switch (category) {
            case 0: m.Colors(index); break;
            case 1: m.Stickers(index); break;
            case 2: m.Oranametns(index); break;
            case 3: m.Texturs(index); break;
            default: m.Background(index); break;
        }
    }
    // Shown entries of category `c`, as a pattern like "010".
    std::string Shown(size_t c) const {
        // Goes through every handle of the group, so it suits only groups whose objects all still
        // exist.
        std::string s;
        for (const ObjectHandle& o : groups[c]) s += o->ActiveSelf() ? '1' : '0';
        return s;
    }
    float NextY() const { return nextbtn->Position().y; }
    // Counts from the creation of the rig, so a test that has already pressed something must
    // compare against an earlier count.
    int Clicks() const { return sound.device->Starts(kClick); }

    // A UI button at canvas point (x, y) bound to `operation` with `argument`.
    ObjectHandle UiButton(const std::string& name, engine::Vec2 at, const std::string& operation, int argument) {
        // The canvas is made with the first button and shared by the later ones; tests that need
        // no pointer go without it.
        if (!canvas) {
            canvas = w->CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
        }
        ObjectHandle b = w->CreateObject(name, canvas);
        auto rect = b->AddComponent<engine::RectTransform>();
        // With both anchors in the same corner, the position is an offset from that corner and
        // `sizeDelta` is the full size. Buttons placed at x 300 and x 500, each 100 wide,
        // therefore leave a gap of 100 between them.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = at;
        rect->sizeDelta = {100, 100};
        b->AddComponent<engine::Image>();
        std::string error;
        // The operation is bound by its registered name, as text, so a misspelt or unregistered
        // one shows up only here at run time, through `error`.
        engine::ClickBinding binding{manager->ObjectRef(), operation, {engine::OperationKind::Integer, argument, {}}};
        EXPECT_TRUE(b->AddComponent<engine::Button>()->AddBinding(binding, error)) << error;
        return b;
    }
    engine::Vec2 ScreenOf(const ObjectHandle& ui) const {
        // Pointer input is given in screen pixels while buttons are placed in canvas units, so the
        // centre is taken from the rectangle as laid out on screen.
        const engine::ScreenRect r = ui->GetComponent<engine::RectTransform>()->ScreenRectPixels();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void Down(engine::Vec2 at) {
        // The frame after the event lets the press be handled before a release can follow; `Down`
        // and then `Up` thus take two frames.
        w->GetInput().PointerDown(at);
        w.Frames(1);
    }
    void Up(engine::Vec2 at) {
        w->GetInput().PointerUp(at);
        w.Frames(1);
    }

    // Must stay above `sound`: members are constructed in declaration order, and `sound` is built
    // from `*w`.
    TestWorld w;
    station_testing::SoundRig sound;
    ObjectHandle panel, container, grids, lights, nextbtn, canvas;
    std::vector<std::vector<ObjectHandle>> groups;
    std::vector<ObjectHandle> panels;
    Ref<JoggerDecorationManager> manager;
};

TEST(JoggerDecorationManager, TheIntroGreetsAndBouncesTheStripUpPastItsPlaceAndDownToRest) {
    Station s;
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound.device->CheerStarts(2, 16), 0);
    // The first leg started in the first frame: -400 to 166.44 in 0.7 s, linear.
    s.w.Frames(20);
    // One frame ran in the constructor and 20 here, 21 of the leg's 42: -400 + 566.44 * 0.5 =
    // -116.78.
    EXPECT_NEAR(s.container->LocalPosition().y, -400 + (166.44 + 400) * 21.0 / 42.0, 0.05) << "half way at 0.35 s";
    s.w.Frames(21);
    EXPECT_NEAR(s.container->LocalPosition().y, 166.44f, 1e-3);
    s.w.Frames(21);
    // The second leg runs from 166.44 to -166.44 in another 42 frames, so 21 frames into it the
    // strip crosses 0.
    EXPECT_NEAR(s.container->LocalPosition().y, 0.0f, 0.05) << "the second leg is linear too";
    s.w.Frames(21);
    EXPECT_NEAR(s.container->LocalPosition().y, -166.44f, 1e-3);
    s.w.Frames(2 * kFramesPerSecond);
    EXPECT_NEAR(s.container->LocalPosition().y, -166.44f, 1e-3) << "nothing follows the second leg";
}

TEST(JoggerDecorationManager, ButtonsWorkDuringTheIntro) {
    Station s;
    // Together with the constructor's frame this is 11 of the first leg's 42, so the presses land
    // while the strip is still rising.
    s.w.Frames(10);
    s.Use(0, 2);
    s.manager->SelectBtns(1);
    EXPECT_EQ(s.Shown(0), "001");
    EXPECT_FALSE(s.panels[0]->ActiveSelf());
    EXPECT_TRUE(s.panels[1]->ActiveSelf());
    // 11 + 120 = 131 frames, well beyond the 84 that both legs take.
    s.w.Frames(kFramesPerSecond * 2);
    EXPECT_NEAR(s.container->LocalPosition().y, -166.44f, 1e-3) << "the intro runs on regardless";
}

TEST(JoggerDecorationManager, EachHandlerShowsOneEntryOfItsListAndHidesTheRest) {
    // Presses on one category in turn, and what its list shows after each.
    const struct {
        int index;
        const char* shown;
    } presses[] = {
        {1, "010"}, {1, "010"},  // the same option again stays shown
        {0, "100"},              // another hides the one before
        {3, "000"},              // past the end: every option hidden
        {-1, "000"},             // below the start likewise
        {2, "001"},
    };
    for (size_t c = 0; c < kCategoryCount; ++c) {
        // A fresh station for each category, so that the "000" expected of the other four is their
        // untouched state. Within one category the presses build on each other, which is what
        // shows that the option before gets hidden.
        Station s;
        for (const auto& p : presses) {
            s.Use(c, p.index);
            EXPECT_EQ(s.Shown(c), p.shown) << "category " << c << ", index " << p.index;
            for (size_t other = 0; other < kCategoryCount; ++other) {
                if (other == c) continue;
                EXPECT_EQ(s.Shown(other), "000") << "category " << c << " touched category " << other;
            }
        }
    }
    Station s;
    s.manager->SelectBtns(1);
    EXPECT_FALSE(s.panels[0]->ActiveSelf());
    EXPECT_TRUE(s.panels[1]->ActiveSelf());
    // There are only two panels, so 5 matches neither and both end up hidden.
    s.manager->SelectBtns(5);
    EXPECT_FALSE(s.panels[0]->ActiveSelf());
    EXPECT_FALSE(s.panels[1]->ActiveSelf()) << "a category past the end hides every panel";
}

TEST(JoggerDecorationManager, AnOptionThatIsGoneIsPassedOverAndTheOthersStillChange) {
    Station s;
    // The manager keeps its own list of three handles, and the middle one now refers to an object
    // that no longer exists.
    s.w->DestroyImmediate(s.groups[1][1]);
    s.Use(1, 1);
    // The survivors are checked one by one, since `Shown` would go through the destroyed entry
    // too.
    EXPECT_FALSE(s.groups[1][0]->ActiveSelf());
    EXPECT_FALSE(s.groups[1][2]->ActiveSelf());
    s.Use(1, 2);
    EXPECT_TRUE(s.groups[1][2]->ActiveSelf());
    // The press on the missing option clicks as well, so both presses count.
    EXPECT_EQ(s.Clicks(), 2);
}

TEST(JoggerDecorationManager, CategoryButtonsAloneNeverBringTheNextButtonIn) {
    Station s;
    // Runs through 0, 1 and 2; the last is past the two panels, so an index out of range is
    // covered here too.
    for (int i = 0; i < 30; ++i) s.manager->SelectBtns(i % 3);
    // Twice the length of the slide, so one started by any of the presses would have been seen.
    s.w.Frames(2 * kFramesPerSecond);
    EXPECT_FLOAT_EQ(s.NextY(), kNextParkedY);
}

TEST(JoggerDecorationManager, TheFirstPressOfTheFifthCategoryBringsTheNextButtonInWhicheverItIs) {
    // Each category takes its turn as the one that completes the set, so no order of use may
    // matter.
    for (size_t last = 0; last < kCategoryCount; ++last) {
        SCOPED_TRACE("last category " + std::to_string(last));
        Station s;
        // The other four, each several times, interleaved with category buttons.
        for (int round = 0; round < 3; ++round) {
            for (size_t c = 0; c < kCategoryCount; ++c) {
                if (c == last) continue;
                // `round` doubles as the option index, so each of the four is used three times
                // with a different option. Repeats must not be counted as new categories.
                s.Use(c, round);
                s.manager->SelectBtns(round % 2);
            }
        }
        s.w.Frames(2 * kFramesPerSecond);
        ASSERT_FLOAT_EQ(s.NextY(), kNextParkedY) << "four categories are not enough";
        // An index past the end still counts its category as used.
        s.Use(last, last % 2 == 0 ? 7 : 0);
        s.w.Frames(kFramesPerSecond / 2);
        // After 30 of 60 frames: -6.5 + 7.5 * 0.5 = -2.75.
        EXPECT_NEAR(s.NextY(), kNextParkedY + (1 - kNextParkedY) * 0.5f, 0.01) << "linear, over 1 s, from this press";
        s.w.Frames(kFramesPerSecond / 2);
        EXPECT_FLOAT_EQ(s.NextY(), 1.0f);
        EXPECT_FLOAT_EQ(s.nextbtn->Position().x, 7.0f) << "only Y moves";
    }
}

TEST(JoggerDecorationManager, OnceReadyEveryPressSlidesTheNextButtonToWhereItAlreadyIs) {
    Station s;
    for (size_t c = 0; c < kCategoryCount; ++c) s.Use(c, 0);
    // The slide takes 60 frames; the extra one leaves room for its last step.
    s.w.Frames(kFramesPerSecond + 1);
    ASSERT_FLOAT_EQ(s.NextY(), 1.0f);
    // The player keeps changing options: the button stays, category presses included.
    s.manager->SelectBtns(1);
    s.Use(2, 1);
    EXPECT_EQ(s.Shown(2), "010") << "options still change after the next button came in";
    // Checked in every frame over a full slide length. A slide that began again from the parked
    // height would also end at 1, so looking only at the end would miss it.
    for (int i = 0; i < kFramesPerSecond; ++i) {
        s.w.Frames(1);
        ASSERT_FLOAT_EQ(s.NextY(), 1.0f) << "frame " << i;
    }
}

TEST(JoggerDecorationManager, EveryPressPlaysTheClickOnce) {
    Station s;
    int presses = 0;
    // Mixes valid, too large and negative indices, and goes on after the fifth category is used,
    // so that clicks are counted both before and after the next button is due.
    const std::function<void()> sequence[] = {
        [&] { s.manager->SelectBtns(0); }, [&] { s.Use(0, 1); }, [&] { s.Use(0, 9); }, [&] { s.manager->SelectBtns(-3); },
        [&] { s.Use(1, 0); },              [&] { s.Use(2, 0); }, [&] { s.Use(3, 0); }, [&] { s.Use(4, 0); },  // ready from here
        [&] { s.manager->SelectBtns(2); }, [&] { s.Use(4, 2); },
    };
    for (const auto& press : sequence) {
        press();
        ++presses;
        // No frame runs between the press and this check, so the click has to start inside the
        // handler itself.
        EXPECT_EQ(s.Clicks(), presses);
        // A second, delayed click would start in these frames and upset the exact count after the
        // next press.
        s.w.Frames(3);
    }
    EXPECT_EQ(s.sound.device->CheerStarts(3, 16), 0) << "no praise cheer for options";
}

TEST(JoggerDecorationManager, OnlyAPressAndReleaseOnTheSameButtonIsAPress) {
    Station s;
    // Both buttons call the same handler with different arguments, so the pattern of category 0
    // tells which of them fired.
    ObjectHandle red = s.UiButton("Red", {300, 300}, "Colors", 0);
    ObjectHandle blue = s.UiButton("Blue", {500, 300}, "Colors", 1);
    const int before = s.Clicks();
    s.Down({5, 5});  // on nothing
    s.Up({5, 5});
    EXPECT_EQ(s.Clicks(), before);
    EXPECT_EQ(s.Shown(0), "000");
    s.Down(s.ScreenOf(red));  // slides off onto the wrong button
    s.Up(s.ScreenOf(blue));
    // An unchanged count rules out both buttons, the one pressed and the one released on.
    EXPECT_EQ(s.Clicks(), before);
    EXPECT_EQ(s.Shown(0), "000");
    s.Down(s.ScreenOf(blue));  // held a while, released on it: one press
    s.w.Frames(30);
    s.Up(s.ScreenOf(blue));
    EXPECT_EQ(s.Clicks(), before + 1);
    EXPECT_EQ(s.Shown(0), "010");
    s.Down(s.ScreenOf(red));  // and pressed again
    s.Up(s.ScreenOf(red));
    EXPECT_EQ(s.Clicks(), before + 2);
    EXPECT_EQ(s.Shown(0), "100");
}

TEST(JoggerDecorationManager, WhilePausedAPressShowsItsOptionAndTheNextButtonWaitsForTheGame) {
    Station s;
    // Leaves the backgrounds as the only unused category, so the button below is the press that
    // completes the set.
    for (size_t c = 0; c < 4; ++c) s.Use(c, 0);
    ObjectHandle park = s.UiButton("Park", {300, 300}, "Background", 1);
    s.w->SetTimeScale(0);  // as the settings panel does
    s.Down(s.ScreenOf(park));
    s.Up(s.ScreenOf(park));
    EXPECT_EQ(s.Shown(4), "010");
    s.w.Seconds(2);
    EXPECT_FLOAT_EQ(s.NextY(), kNextParkedY) << "the slide stands still at time scale 0";
    s.w->SetTimeScale(1);
    // A full slide length plus one frame after resuming: the slide asked for during the pause was
    // kept and runs in full.
    s.w.Frames(kFramesPerSecond + 1);
    EXPECT_FLOAT_EQ(s.NextY(), 1.0f);
}

TEST(JoggerDecorationManager, TheNextButtonHidesThePanelAndTheBoardShowsTheLightsAndAdvancesAfterFourSeconds) {
    Station s;
    for (size_t c = 0; c < kCategoryCount; ++c) s.Use(c, 0);
    s.w.Frames(kFramesPerSecond + 1);
    const double press = s.w->Time().time;
    // The presses above have logged sounds already; the search below starts after them.
    const size_t playsBefore = s.sound.device->plays.size();
    s.manager->Nextlevel();
    EXPECT_FALSE(s.panel->ActiveSelf()) << "the strip's grandparent, the decoration panel";
    // `ActiveSelf` reports an object's own flag, so the strip still reads true although its hidden
    // grandparent keeps it off the screen.
    EXPECT_TRUE(s.container->ActiveSelf()) << "only the panel itself is hidden";
    EXPECT_FALSE(s.grids->ActiveSelf());
    EXPECT_TRUE(s.lights->ActiveSelf());
    EXPECT_TRUE(s.manager->Level->IsPlaying()) << "in the same frame";
    EXPECT_EQ(s.sound.device->CheerStarts(3, 16), 1);
    // Stays negative until the success sound is found, which also ends the search, so only its
    // first start is timed.
    double success = -1;
    // The limit of 8 s lies well over the expected 5.3 s and ends the loop if the scene never
    // changes.
    while (s.w->CurrentSceneName() != "LoadingScene" && s.w->Time().time - press < 8) {
        s.w.Frames(1);
        for (size_t i = playsBefore; i < s.sound.device->plays.size() && success < 0; ++i) {
            if (s.sound.device->plays[i].clip == kSuccess) success = s.sound.device->plays[i].time - press;
        }
    }
    EXPECT_NEAR(success, 0.7, 1.5 / kFramesPerSecond);
    EXPECT_EQ(s.w->CurrentSceneName(), "LoadingScene");
    // 0.7 + 3 s, then the advance component's 0.8 s and the fader's 0.8 s.
    EXPECT_NEAR(s.w->Time().time - press, 5.3, 3.0 / kFramesPerSecond);
    EXPECT_EQ(game::LoadingScene::RecordedSceneNumber(), 1);
}

TEST(JoggerDecorationManager, ASceneWhoseStripHasNoGrandparentIsRefusedNamingTheField) {
    game::RegisterGameTypes();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "deco_no_grandparent.scene";
    // The stream is a temporary, destroyed at the end of the statement, so the file is written out
    // and closed before the loader opens it. `Container` has the parent `Dock` but nothing above
    // that.
    std::ofstream(file) << R"({"objects": [
      {"name": "Manager", "components": [{"type": "JoggerDecorationManager", "Container": "Dock/Container"}]},
      {"name": "Dock", "children": [{"name": "Container"}]}]})";
    TestWorld w;
    std::string error;
    w->RegisterScene("Bad", [&](engine::World& world, std::string& why) {
        engine::SceneFileError e;
        if (engine::BuildSceneFromFile(world, file.string(), e)) return true;
        // The message goes both to the scene loader and to the test's own `error`, which the
        // checks below search.
        why = error = e.ToString();
        return false;
    });
    EXPECT_FALSE(w->LoadSceneNow("Bad"));
    EXPECT_NE(error.find("'Container'"), std::string::npos) << error;
    EXPECT_NE(error.find("'Dock/Container' has no parent's parent"), std::string::npos) << error;
    EXPECT_FALSE(w->Find("Manager")) << "nothing of the file is built";
    std::filesystem::remove(file);
}

}  // namespace
