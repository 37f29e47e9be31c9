// The state matrix: the autoplay plays a line once to learn the scenes and phases it passes
// through; then, for every (scene, phase) and every interruption a player can make (the Back key,
// which asks about quitting in the main menu and pauses elsewhere, the settings panel opened and
// closed, each mute toggle on and off, the home button), a fresh run
// plays to that point, interrupts, and plays on to the end. Every case checks that the game goes
// on to the end of the line, that the open panel freezes game time and everything drawn (each
// item of the render list and of the UI: transform, size, colour, fill), that game
// time runs on at the fixed step once it closes, that a second later the world is the same as
// after a pause of one frame (drawn the same), that no loop sound plays without a held pointer or under the open
// panel (read from the audio device), and that the three settings are intact.
//
// Starts: both lines from the main menu, then each station the lines do not reach yet, from its
// own scene. The table of cases is printed and written to state-matrix-*.txt beside the test.
//
// Every case replays its line from the start (runs repeat exactly), a fraction of a second each
// in the release build. $ATELIER_MATRIX_SAMPLE=N plays one case in N: each point keeps one
// action, taken in turn, so every point and every action is still tried (the sanitizer build,
// ten times slower, sets it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay.h"
#include "flow/loading_scene.h"
#include "game_start.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/audio.h"
#include "platform/frame_task.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "services/sounds.h"
#include "services/station.h"

namespace {

using engine::ObjectHandle;
using game::AutoplayPhase;

constexpr const char* kSettingKeys[] = {"AdsPopUp", "ConsentSet", "UnlockSneakers"};

enum class Action { kBack, kSettings, kMuteVoice, kMuteMusic, kHome };
constexpr Action kActions[] = {Action::kBack, Action::kSettings, Action::kMuteVoice, Action::kMuteMusic, Action::kHome};

const char* ActionName(Action a) {
    switch (a) {
        case Action::kBack: return "back";
        case Action::kSettings: return "settings";
        case Action::kMuteVoice: return "mute-voice";
        case Action::kMuteMusic: return "mute-music";
        case Action::kHome: return "home";
    }
    return "?";
}

struct Start {
    std::string line;   // "sneaker" or "heel"
    std::string scene;  // empty: the main menu
};

struct Point {
    std::string scene;
    AutoplayPhase phase;
    bool operator==(const Point&) const = default;
    bool operator<(const Point& o) const { return scene != o.scene ? scene < o.scene : phase < o.phase; }
};

std::map<std::string, int> StoredSettings(engine::World& world) {
    std::map<std::string, int> values;
    for (const char* key : kSettingKeys) values[key] = world.Settings().HasKey(key) ? world.Settings().GetInt(key) : -1;
    return values;
}

std::string Describe(const std::map<std::string, int>& values) {
    std::string s;
    for (const auto& [key, value] : values) s += (s.empty() ? "" : " ") + key + "=" + std::to_string(value);
    return s;
}

// The sound manager's channels as the device has them.
struct Channels {
    engine::HeadlessAudioDevice* device = nullptr;
    std::vector<engine::AudioDevice::Voice> voices;  // 0 voice, 1 effects, 2 the loop
};

Channels ChannelsOf(engine::World& world) {
    Channels c;
    c.device = dynamic_cast<engine::HeadlessAudioDevice*>(&world.GetSystem<engine::AudioSystem>().Device());
    if (game::Sounds::Instance) {
        for (const auto& source : game::Sounds::Instance->Object().GetComponents<engine::AudioSource>()) c.voices.push_back(source->Voice());
    }
    return c;
}

// A loop sound that should not play: the voice channel looping, or an effect looping while
// the pointer is up (the tracing and cutting loops play only while held).
std::string StrayLoop(engine::World& world) {
    const Channels c = ChannelsOf(world);
    if (!c.device || c.voices.size() < 3) return {};
    if (c.device->IsPlaying(c.voices[0]) && c.device->Loops(c.voices[0])) return "the voice channel loops";
    if (c.device->IsPlaying(c.voices[1]) && c.device->Loops(c.voices[1]) && !world.GetInput().PointerHeld())
        return "an effect loops with the pointer up";
    return {};
}

bool Pressable(const ObjectHandle& o) {
    if (!o || !o->ActiveInHierarchy()) return false;
    auto button = o->GetComponent<engine::Button>();
    return button && button->interactable && button->IsActiveAndEnabled();
}

ObjectHandle ButtonBoundTo(engine::World& world, const std::string& operation) {
    for (const auto& button : world.FindComponents<engine::Button>()) {
        if (!Pressable(button->ObjectRef())) continue;
        for (const engine::ClickBinding& binding : button->onClick) {
            if (binding.operation == operation) return button->ObjectRef();
        }
    }
    return {};
}

using engine::FrameTask;
using engine::Frames;

// A player's tap on a UI element: down one frame, up the next.
FrameTask TapUi(engine::World& world, const ObjectHandle& o) {
    const engine::ScreenRect r = o->GetComponent<engine::RectTransform>()->ScreenRectPixels();
    const engine::Vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    world.GetInput().PointerDown(at);
    co_await Frames(1);
    world.GetInput().PointerUp(at);
    co_await Frames(1);
    co_return true;
}

// What the frame draws, item by item, outside the sound manager (its panel is what the player is
// touching) and outside the overlay canvases: every sprite and particle of the render list with
// its transform, drawn size, colour and sorting order, and every UI image and text with its
// rectangle, colour and fill. A lace piece that grew while paused changes only its scale, a fill
// only its amount: both show here, where object positions alone would not.
struct Drawn {
    std::string what;           // the drawing object's path, and what kind of item
    std::vector<float> values;  // see WhatIsDrawn
};

bool UnderObject(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
    for (; o && ancestor; o = o->Parent().Get()) {
        if (o == ancestor) return true;
    }
    return false;
}

std::vector<Drawn> WhatIsDrawn(engine::World& world) {
    std::vector<Drawn> out;
    const engine::SceneObject* sounds = game::Sounds::Instance ? &game::Sounds::Instance->Object() : nullptr;
    for (const engine::DrawItem& d : engine::BuildRenderList(world)) {
        const engine::Component* source = d.source.Get();
        if (!source || UnderObject(&source->Object(), sounds)) continue;
        out.push_back({source->Object().Path() + (d.kind == engine::DrawKind::Particle ? " (a particle)" : " (its sprite)"),
                       {d.position.x, d.position.y, d.position.z, d.rotationZ, d.scale.x, d.scale.y, d.size.x, d.size.y, d.color.r, d.color.g, d.color.b,
                        d.color.a, static_cast<float>(d.sortingOrder)}});
    }
    for (const engine::UiDrawItem& u : world.GetSystem<engine::UiSystem>().DrawList()) {
        const engine::Component* source = u.source.Get();
        if (!source || u.canvasOrder >= engine::kOverlayCanvasOrder || UnderObject(&source->Object(), sounds)) continue;
        out.push_back({source->Object().Path() + (u.kind == engine::UiDrawItem::Kind::Text ? " (its text)" : " (its image)"),
                       {u.rect.x, u.rect.y, u.rect.width, u.rect.height, u.color.r, u.color.g, u.color.b, u.color.a, u.fillAmount,
                        static_cast<float>(u.fillMethod), static_cast<float>(u.fillOrigin)}});
    }
    return out;
}

// The first difference between two frames' drawings, named: empty when they draw the same.
std::string Changed(const std::vector<Drawn>& before, const std::vector<Drawn>& after) {
    static const char* const kSpriteValues[] = {"position", "position", "depth", "rotation", "scale", "scale", "size", "size",
                                                "colour", "colour", "colour", "alpha", "sorting order"};
    static const char* const kUiValues[] = {"place", "place", "size", "size", "colour", "colour", "colour", "alpha", "fill", "fill method", "fill origin"};
    if (before.size() != after.size()) return std::to_string(before.size()) + " items drawn became " + std::to_string(after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].what != after[i].what) return before[i].what + " was drawn where " + after[i].what + " is now";
        const bool ui = before[i].values.size() == std::size(kUiValues);
        for (size_t v = 0; v < before[i].values.size(); ++v) {
            if (std::fabs(before[i].values[v] - after[i].values[v]) > 1e-5f)
                return before[i].what + " changed its " + (ui ? kUiValues[v] : kSpriteValues[v]) + " (" + std::to_string(before[i].values[v]) + " to " +
                       std::to_string(after[i].values[v]) + ")";
        }
    }
    return {};
}

// A full-screen ad is up: an overlay canvas shows a button (its close button).
bool AdShowing(engine::World& world) {
    for (const auto& canvas : world.FindComponents<engine::Canvas>()) {
        if (canvas->sortingOrder < engine::kOverlayCanvasOrder || !canvas->Object().ActiveInHierarchy()) continue;
        for (const auto& button : world.FindComponents<engine::Button>()) {
            if (!Pressable(button->ObjectRef())) continue;
            for (const engine::SceneObject* o = &button->Object(); o; o = o->Parent().Get()) {
                if (o == &canvas->Object()) return true;
            }
        }
    }
    return false;
}

// Opens the settings panel with its button. `why` empty when it opened; "n/a" when there is no
// settings button to press here; else what went wrong. Each of these interruptions ends true
// when `why` is empty.
FrameTask OpenPanel(engine::World& world, std::string& why) {
    game::Sounds* sounds = game::Sounds::Instance.Get();
    if (!sounds || !Pressable(sounds->SettingsBtn)) co_return why = "n/a", false;
    const engine::ScreenRect r = sounds->SettingsBtn->GetComponent<engine::RectTransform>()->ScreenRectPixels();
    const auto reached = world.GetSystem<engine::UiSystem>().ButtonAt({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    if (!reached || reached->ObjectRef() != sounds->SettingsBtn) {
        const ObjectHandle cover = world.GetSystem<engine::UiSystem>().HitTest({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        co_return why = "n/a (" + (cover ? cover->Path() : std::string("something")) + " covers the settings button)", false;
    }
    co_await TapUi(world, sounds->SettingsBtn);
    if (!sounds->Panel || !sounds->Panel->ActiveInHierarchy()) co_return why = "the panel did not open", false;
    if (world.TimeScale() != 0) co_return why = "the panel opened without pausing", false;
    co_return true;
}

FrameTask ClosePanel(engine::World& world, std::string& why) {
    game::Sounds* sounds = game::Sounds::Instance.Get();
    const ObjectHandle close = ButtonBoundTo(world, "PopUpOFF");
    if (!close) co_return why = "the panel has no close button to press", false;
    co_await TapUi(world, close);
    if (sounds->Panel->ActiveInHierarchy()) co_return why = "the panel did not close", false;
    if (world.TimeScale() != 1) co_return why = "the game stayed paused after the panel closed", false;
    co_return true;
}

// The panel open for `frames` frames: nothing on game time moves, no loop plays.
FrameTask HoldPaused(engine::World& world, int frames, std::string& why) {
    const double time = world.Time().time;
    const auto before = WhatIsDrawn(world);
    for (int frame = 0; frame < frames; ++frame) {
        co_await Frames(1);
        if (world.Time().time != time) co_return why = "game time ran under the open panel", false;
        const Channels c = ChannelsOf(world);
        if (c.device && c.voices.size() > 1 && c.device->IsPlaying(c.voices[1]) && c.device->Loops(c.voices[1]))
            co_return why = "a loop sound plays under the open panel", false;
    }
    if (std::string changed = Changed(before, WhatIsDrawn(world)); !changed.empty()) co_return why = changed + " under the open panel", false;
    co_return true;
}

// A mute toggle of the panel pressed twice: the channels it names muted on the device, then not.
FrameTask ToggleTwice(engine::World& world, const char* toggle, std::vector<size_t> channels, std::string& why) {
    const ObjectHandle button = world.Find(std::string("SoundManager/Canvas/Panel/Card/") + toggle);
    if (!Pressable(button)) co_return why = std::string("no ") + toggle + " to press", false;
    for (const bool muted : {true, false}) {
        co_await TapUi(world, button);
        const Channels c = ChannelsOf(world);
        for (size_t index : channels) {
            if (index >= c.voices.size() || c.device->IsMuted(c.voices[index]) != muted)
                co_return why = std::string(toggle) + " left channel " + std::to_string(index) + (muted ? " unmuted" : " muted"), false;
        }
    }
    co_return true;
}

// What the world shows a second of game time after the settings panel closed, the bot's hands
// still: a pause of any length must leave it the same.
struct AfterResume {
    double time = -1;
    std::vector<Drawn> drawn;
};

// One interruption, over the frames it takes. `why` stays empty when the game took it as it
// should; "n/a" when the action has no button here; else the fault. The settings panel stays
// open for `pauseFrames` frames.
FrameTask Interrupt(engine::World& world, Action action, int pauseFrames, AfterResume& resumed, std::string& why) {
    engine::Input& input = world.GetInput();
    if (input.PointerHeld()) {  // a finger cannot press a button while it holds elsewhere
        input.PointerUp(input.PointerPosition());
        co_await Frames(1);
        if (std::string stray = StrayLoop(world); !stray.empty()) co_return why = stray + " after the hold ended", true;
    }
    switch (action) {
        case Action::kBack: {
            // In the main menu the key asks about quitting (the player stays); elsewhere it is the
            // pause key, where the settings button could be tapped, and it closes the panel again.
            const bool inMenu = world.CurrentSceneName() == "MainMenu";
            const bool pauses = !inMenu && game::Sounds::Instance && game::Sounds::Instance->SettingsButtonReachable();
            input.BackKey();
            co_await Frames(1);
            if (inMenu) {
                if (ObjectHandle no = ButtonBoundTo(world, "NoButton")) co_await TapUi(world, no);
                co_return true;
            }
            game::Sounds* sounds = game::Sounds::Instance.Get();
            const bool open = sounds && sounds->Panel && sounds->Panel->ActiveInHierarchy();
            if (!pauses) {
                why = open ? "the Back key opened the panel where its button cannot be tapped" : "n/a (the settings button cannot be tapped here)";
                co_return true;
            }
            if (!open) co_return why = "the Back key did not open the settings panel", true;
            if (world.TimeScale() != 0) co_return why = "the Back key opened the panel without pausing", true;
            if (!co_await HoldPaused(world, pauseFrames, why)) co_return true;
            const double time = world.Time().time;
            input.BackKey();
            co_await Frames(1);
            if (sounds->Panel->ActiveInHierarchy()) co_return why = "a second Back key left the panel open", true;
            if (world.TimeScale() != 1) co_return why = "the game stayed paused after the Back key closed the panel", true;
            if (world.Time().time != time) co_return why = "game time ran while the panel closed", true;
            co_return true;
        }
        case Action::kSettings: {
            if (!co_await OpenPanel(world, why)) co_return true;
            if (!co_await HoldPaused(world, pauseFrames, why)) co_return true;
            const double time = world.Time().time;
            if (!co_await ClosePanel(world, why)) co_return true;
            if (world.Time().time != time) co_return why = "game time ran while the panel closed", true;
            co_await Frames(1);
            if (std::fabs(world.Time().time - time - engine::TimeState::kFixedStep) > 1e-6)
                co_return why = "game time did not run on at the fixed step after the panel closed", true;
            co_await Frames(59);
            resumed = {world.Time().time, WhatIsDrawn(world)};
            co_return true;
        }
        case Action::kMuteVoice:
        case Action::kMuteMusic: {
            if (!co_await OpenPanel(world, why)) co_return true;
            const bool voice = action == Action::kMuteVoice;
            const char* toggle = voice ? "SoundToggle" : "MusicToggle";
            std::vector<size_t> channels = voice ? std::vector<size_t>{0, 1} : std::vector<size_t>{2};
            if (!co_await ToggleTwice(world, toggle, std::move(channels), why)) co_return true;
            co_await ClosePanel(world, why);
            co_return true;
        }
        case Action::kHome: {
            if (!co_await OpenPanel(world, why)) co_return true;
            const ObjectHandle home = game::Sounds::Instance->Home;
            if (!Pressable(home)) {  // the main menu's panel has none
                if (co_await ClosePanel(world, why)) why = "n/a";
                co_return true;
            }
            co_await TapUi(world, home);
            for (int frame = 0; frame < 600 && world.CurrentSceneName() != "MainMenu"; ++frame) co_await Frames(1);
            if (world.CurrentSceneName() != "MainMenu") co_return why = "the home button did not lead to the main menu", true;
            if (world.TimeScale() != 1) co_return why = "the main menu opened paused", true;
            co_return true;
        }
    }
    co_return true;
}

struct Outcome {
    int result = -1;
    std::vector<Point> visited;  // first visits, in order
    std::vector<int> frames;     // how many frames in a row each first visit lasted
    std::string fault;           // the first fault seen (empty: none)
    std::string interruption;    // what Interrupt said ("n/a", a fault, or empty)
    bool interrupted = false;
    std::map<std::string, int> settings;  // at the end
    AfterResume resumed;                   // the settings panel's cases
    bool adCovered = false;                // an ad covered the point when it came
};

// The interruption, and the settings it must leave as they were: the game may store a setting
// for the first time meanwhile; none it held may change.
FrameTask InterruptAndCheck(engine::World& w, Action action, int pauseFrames, Outcome& out) {
    const auto before = StoredSettings(w);
    co_await Interrupt(w, action, pauseFrames, out.resumed, out.interruption);
    const auto after = StoredSettings(w);
    for (const auto& [key, value] : before) {
        if (value != -1 && after.at(key) != value && out.fault.empty()) out.fault = "settings changed from " + Describe(before) + " to " + Describe(after);
    }
    co_return true;
}

// A player reacts to what shows: a case interrupts on the sixth frame of the point's first visit
// (on its last frame when it is shorter), not in the very frame a scene appears.
Outcome Play(const Start& start, const std::optional<Point>& at, Action action, int atFrame = 1, int pauseFrames = 90) {
    const std::string settings = (std::filesystem::temp_directory_path() / ("state-matrix-" + std::to_string(::getpid()) + ".txt")).string();
    std::filesystem::remove(settings);
    Outcome out;
    {
        engine::World world;
        game::StartOptions options;
        options.seed = 5;
        options.settingsFile = settings;
        options.scene = start.scene;
        std::string error;
        if (!game::StartGameWorld(world, options, error)) {
            out.fault = "cannot start: " + error;
            return out;
        }
        std::set<Point> seen;
        int strayFrames = 0;
        bool inFirstVisit = false;
        int frameOfVisit = 0;
        game::AutoplayOptions play;
        play.lines = start.line;
        play.stuckSeconds = 60;
        play.limitSeconds = 1200;
        play.onPhase = [&](engine::World& w, const std::string& scene, AutoplayPhase phase) -> FrameTask {
            // Each loading screen is a scene of its own here, named by where it leads.
            const Point p{phase == AutoplayPhase::kLoading ? scene + " to " + std::to_string(game::LoadingScene::RecordedSceneNumber()) : scene, phase};
            if (seen.insert(p).second) {
                out.visited.push_back(p);
                out.frames.push_back(0);
                inFirstVisit = true;
                frameOfVisit = 0;
            } else if (!(out.visited.back() == p)) {
                inFirstVisit = false;
            }
            if (inFirstVisit) ++out.frames.back();
            ++frameOfVisit;
            // One frame of grace: the frame that lets go stops the loop.
            strayFrames = StrayLoop(w).empty() ? 0 : strayFrames + 1;
            if (strayFrames > 1 && out.fault.empty()) out.fault = StrayLoop(w) + " in " + scene + " (" + game::PhaseName(phase) + ")";
            if (!at || out.interrupted || !(p == *at) || !inFirstVisit || frameOfVisit < atFrame) return false;
            // A player waits out a full-screen ad before reaching for the settings button.
            if (action != Action::kBack && AdShowing(w)) {
                out.adCovered = true;
                return false;
            }
            out.interrupted = true;
            return InterruptAndCheck(w, action, pauseFrames, out);
        };
        out.result = game::PlayHeadless(world, play);
        out.settings = StoredSettings(world);
    }
    std::filesystem::remove(settings);
    return out;
}

// The same pause for one frame only: a second after the panel closed both runs show the same
// game time and every object in the same place.
bool ResumesExactly(const Start& start, const Point& p, int atFrame, const AfterResume& longPause, std::string& why) {
    const Outcome brief = Play(start, p, Action::kSettings, atFrame, 1);
    if (!brief.interruption.empty()) return why = "the one-frame pause: " + brief.interruption, false;
    if (std::fabs(brief.resumed.time - longPause.time) > 1e-9)
        return why = "after the pause game time is " + std::to_string(longPause.time) + ", not " + std::to_string(brief.resumed.time), false;
    if (std::string changed = Changed(brief.resumed.drawn, longPause.drawn); !changed.empty())
        return why = changed + ": a long pause changed what followed it", false;
    return true;
}

std::string StartName(const Start& s) { return s.scene.empty() ? s.line + " line from the main menu" : s.scene; }

struct Row {
    std::string start, scene, phase, action, result;
};

// One line a (scene, phase): the result of each action in its column ("-": not in the sample).
std::string Table(const std::vector<Row>& rows) {
    std::ostringstream t;
    t << "| start | scene | phase |";
    for (Action a : kActions) t << " " << ActionName(a) << " |";
    t << "\n|---|---|---|";
    for (size_t a = 0; a < std::size(kActions); ++a) t << "---|";
    t << "\n";
    for (size_t i = 0; i < rows.size();) {
        const Row& first = rows[i];
        std::map<std::string, std::string> results;
        for (; i < rows.size() && rows[i].start == first.start && rows[i].scene == first.scene && rows[i].phase == first.phase; ++i)
            results[rows[i].action] = rows[i].result;
        t << "| " << first.start << " | " << first.scene << " | " << first.phase << " |";
        for (Action a : kActions) t << " " << (results.count(ActionName(a)) ? results[ActionName(a)] : "-") << " |";
        t << "\n";
    }
    return t.str();
}

size_t SampleEvery() {
    const char* text = std::getenv("ATELIER_MATRIX_SAMPLE");
    const long n = text ? std::strtol(text, nullptr, 10) : 1;
    return n > 1 ? static_cast<size_t>(n) : 1;
}

// Plays every case from `start` (or the sample of them); returns the rows and adds a failure for
// each fault.
std::vector<Row> RunMatrix(const Start& start, std::set<std::string>* scenesSeen = nullptr) {
    std::vector<Row> rows;
    const size_t every = SampleEvery();
    const Outcome reference = Play(start, std::nullopt, Action::kBack);
    EXPECT_EQ(reference.result, 0) << StartName(start) << ": the autoplay does not play through without interruptions";
    EXPECT_EQ(reference.fault, "") << StartName(start);
    for (size_t i = 0; i < reference.visited.size(); ++i) {
        const Point& p = reference.visited[i];
        if (scenesSeen) scenesSeen->insert(p.scene);
        for (size_t a = 0; a < std::size(kActions); ++a) {
            const Action action = kActions[a];
            if ((i + a) % every != 0) continue;  // the sample: point i keeps the actions a with i + a a multiple of N
            const int atFrame = std::min(6, reference.frames[i]);
            const Outcome o = Play(start, p, action, atFrame);
            std::string result;
            if (!o.interrupted && o.adCovered) result = "n/a (an ad covers the whole phase)";
            else if (!o.interrupted) result = "FAULT: the run never came back to this point";
            else if (!o.interruption.empty() && o.interruption.rfind("n/a", 0) != 0) result = "FAULT: " + o.interruption;
            else if (!o.fault.empty()) result = "FAULT: " + o.fault;
            else if (o.result != 0) result = "FAULT: stuck after the interruption (see the log)";
            else if (action == Action::kSettings && o.interruption.empty() && !ResumesExactly(start, p, atFrame, o.resumed, result)) result = "FAULT: " + result;
            // Home from a run started in a station goes through the main menu, which stores the
            // first-run settings the uninterrupted run never saw: those runs keep the check above.
            else if (o.settings != reference.settings && !(action == Action::kHome && !start.scene.empty())) result = "FAULT: settings at the end " + Describe(o.settings) + ", uninterrupted " + Describe(reference.settings);
            else if (o.interruption == "n/a") result = "n/a (no button here)";
            else result = o.interruption.empty() ? "ok" : o.interruption;
            EXPECT_EQ(result.rfind("FAULT", 0), std::string::npos) << StartName(start) << " / " << p.scene << " / " << game::PhaseName(p.phase) << " / "
                                                                   << ActionName(action) << ": " << result;
            rows.push_back({StartName(start), p.scene, game::PhaseName(p.phase), ActionName(action), result});
        }
    }
    return rows;
}

void Report(const std::string& name, const std::vector<Row>& rows) {
    const std::string table = Table(rows);
    std::printf("%s", table.c_str());
    std::ofstream(name + ".txt") << table;
}

class StateMatrix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderr(false);
        engine::ads::AdService::SetSimulatedTime(true);
        engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    }
};

TEST_F(StateMatrix, SneakerLineFromTheMainMenu) { Report("state-matrix-sneaker", RunMatrix({"sneaker", ""})); }

TEST_F(StateMatrix, HeelLineFromTheMainMenu) { Report("state-matrix-heel", RunMatrix({"heel", ""})); }

// Stations that a line does not reach from the main menu yet (a scene before them is missing):
// each from its own scene to the end of its line.
TEST_F(StateMatrix, StationsTheLinesDoNotReachYet) {
    std::set<std::string> reached;
    for (const char* line : {"sneaker", "heel"}) {
        for (const Point& p : Play({line, ""}, std::nullopt, Action::kBack).visited) reached.insert(p.scene);
    }
    std::vector<std::string> scenes;
    {
        engine::World world;
        game::StartOptions options;
        options.settingsFile = (std::filesystem::temp_directory_path() / ("state-matrix-list-" + std::to_string(::getpid()) + ".txt")).string();
        std::string error;
        ASSERT_TRUE(game::StartGameWorld(world, options, error)) << error;
        scenes = world.SceneList();
        std::filesystem::remove(options.settingsFile);
    }
    std::vector<Row> rows;
    for (const std::string& scene : scenes) {
        if (reached.count(scene)) continue;
        bool station = false;
        {
            engine::World probe;
            game::StartOptions options;
            options.scene = scene;
            options.settingsFile = (std::filesystem::temp_directory_path() / ("state-matrix-probe-" + std::to_string(::getpid()) + ".txt")).string();
            std::string error;
            station = game::StartGameWorld(probe, options, error) && probe.FindComponent<game::StationManager>();
            std::filesystem::remove(options.settingsFile);
        }
        if (!station) continue;
        std::set<std::string> seen;
        const std::vector<Row> more = RunMatrix({scene.rfind("Heel", 0) == 0 ? "heel" : "sneaker", scene}, &seen);
        rows.insert(rows.end(), more.begin(), more.end());
        reached.insert(seen.begin(), seen.end());
    }
    Report("state-matrix-stations", rows);
}

}  // namespace
