// The autoplay bot; see autoplay.h. Station strategies live beside it, one file a station
// (autoplay_*.cpp), and are found by the station manager's type name (autoplay_station.h).
#include "autoplay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "flow/go_to_next_scene_script.h"
#include "flow/loading_scene.h"
#include "flow/main_menu.h"
#include "flow/reveal_burst.h"
#include "platform/front_end.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "services/sounds.h"
#include "autoplay_station.h"
#include "platform/reflection.h"
#include "services/station.h"

namespace game {

namespace {
// A bot plays the running game with pointer input alone. Once a frame Decide reads the world,
// handles scene changes and the end of a tap, and hands control to the step for the menu, loading
// screen, selection or station; a station's own moves come from the strategy registered under its
// manager's type name, working through Hands. The steps share a few clocks and flags, and an empty
// result means "step the world and ask again". RunAutoplay loops over this in one world,
// AutoplayDriver exposes it frame by frame, and RunAutoplayLegs starts further worlds while legs
// remain.
std::map<std::string, StationStrategy>& Strategies() {
    static std::map<std::string, StationStrategy> strategies;
    return strategies;
}
}  // namespace

// A second registration under the same name replaces the first. The constant result lets a call
// stand as the initializer of a namespace-scope variable, which works before main because the map
// is built on first use.
bool RegisterStationStrategy(const std::string& typeName, StationStrategy strategy) {
    Strategies()[typeName] = std::move(strategy);
    return true;
}

// The pointer leads into the map itself and outlasts later registrations, since std::map does not
// move its elements. Null means that no strategy has this name.
const StationStrategy* FindStationStrategy(const std::string& typeName) {
    auto it = Strategies().find(typeName);
    return it == Strategies().end() ? nullptr : &it->second;
}

namespace {

using engine::ObjectHandle;
using engine::Vec2;

// A disabled component, an inactive object or a greyed-out button each rule a press out, so all
// three are asked.
bool Pressable(const engine::Button& b) { return b.interactable && b.IsActiveAndEnabled() && b.Object().ActiveInHierarchy(); }

// The first shown, interactable button whose scene binding calls `operation`.
ObjectHandle ButtonBoundTo(engine::World& world, const std::string& operation) {
    for (const auto& button : world.FindComponents<engine::Button>()) {
        if (!Pressable(*button)) continue;
        for (const engine::ClickBinding& binding : button->onClick) {
            if (binding.operation == operation) return button->ObjectRef();
        }
    }
    // An empty handle tests false, which is how the callers ask whether the button is there.
    return {};
}

// Is a world object inside the camera's view?
bool OnScreen(engine::World& world, const ObjectHandle& o) {
    // Only the object's position is tested, not its extent. The viewport's offset counts: with x =
    // 100 and width = 800, positions from 100 to 900 are inside, both edges included.
    const Vec2 p = world.MainCamera().WorldToScreen(o->Position());
    const engine::Viewport v = world.MainCamera().View();
    return p.x >= v.x && p.x <= v.x + v.width && p.y >= v.y && p.y <= v.y + v.height;
}

// A tagged start object whose collider still answers a press.
ObjectHandle ReachableTagged(engine::World& world, const char* tag) {
    for (const auto& collider : world.FindComponents<engine::Collider2D>()) {
        if (!collider->IsActiveAndEnabled()) continue;
        const ObjectHandle o = collider->ObjectRef();
        if (o->CompareTag(tag) && o->ActiveInHierarchy() && OnScreen(world, o)) return o;
    }
    return {};
}

class Bot {
public:
    Bot(engine::World& world, const AutoplayOptions& options, size_t firstLeg)
        : world_(world), input_(world.GetInput()), options_(options), legs_(AutoplayLegs(options.lines)), leg_(firstLeg) {}

    size_t LegsDone() const { return leg_; }
    LineEnd End() const { return end_; }

    // One frame of decisions, before the frame's input on `frontEnd`. Returns 0 or 1 when the
    // run is over.
    std::optional<int> Decide(engine::FrontEnd& frontEnd) {
        frontEnd_ = &frontEnd;
        if (interruption_) {
            if (!interruption_->Advance()) return std::nullopt;
            return AfterInterruption();
        }
        std::string scene = world_.CurrentSceneName();
        double now = world_.Time().realtime;
        if (!lineSince_) lineSince_ = now;
        if (scene != scene_) {
            if (options_.oneScene && !scene_.empty()) return 0;
            scene_ = scene;
            sceneSince_ = now;
            progressAt_ = now;
            shotThisScene_ = false;
            celebrating_ = false;
            acted_ = false;
            nextPressed_ = false;
            engine::Log::Info("AUTOPLAY: scene '" + scene + "'");
            if (world_.FindComponent<MainMenu>()) playedStation_ = false;  // the home button: the line starts over
        }
        const bool held = input_.PointerHeld();
        if (wasHeld_ && !held) releasedAt_ = now;
        wasHeld_ = held;
        if (options_.onPhase) {
            engine::FrameTask interruption = options_.onPhase(world_, scene_, Phase(now));
            if (!interruption.Done() || interruption.Result()) {
                interruption_.emplace(std::move(interruption));
                if (!interruption_->Advance()) return std::nullopt;
                return AfterInterruption();
            }
        }
        if (now - progressAt_ > options_.stuckSeconds) {
            engine::Log::Error("AUTOPLAY: stuck in scene '" + scene_ + "' at step '" + step_ + "' (no progress for " +
                       std::to_string(static_cast<int>(options_.stuckSeconds)) + " s)");
            return 1;
        }
        // Each line has its own time: a run of many lines is as long as they take together.
        if (now - *lineSince_ > options_.limitSeconds) {
            engine::Log::Error("AUTOPLAY: gave up after " + std::to_string(static_cast<int>(now - *lineSince_)) + " s of the " + Leg() +
                               " line in scene '" + scene_ + "'");
            return 1;
        }
        // A tap lasts two frames: down, then up. In between the button shows its pressed look.
        if (releaseIn_ == 1 && pressPicture_) {
            pressPicture_ = false;
            Picture(scene_ + "_pressed");
        }
        if (releaseIn_ > 0 && --releaseIn_ == 0) {
            Up(input_.PointerPosition());
            return std::nullopt;
        }
        PictureOfAnUnlock();
        if (now < waitUntil_) return std::nullopt;
        // Like a player, look at a new scene for a moment (its fader fades in) before acting.
        if (now - sceneSince_ < 1.0) return std::nullopt;
        if (!shotThisScene_ && now - sceneSince_ > 1.2) {
            shotThisScene_ = true;
            Picture(scene_);
            if (!inspectorShown_ && options_.inspector && world_.FindComponent<StationManager>()) {
                inspectorShown_ = true;
                Picture(scene_ + "_inspector", options_.inspector.get());
            }
        }
        if (world_.FindComponent<MainMenu>()) return MainMenuStep();
        if (world_.FindComponent<LoadingScene>()) return LoadingStep(now);
        if (IsSelection()) {
            // A line whose last station leads back to the choice of shoe ends there.
            if (playedStation_) {
                if (AdShowing()) {  // the interstitial asked for on the way back
                    progressAt_ = now;
                    return std::nullopt;
                }
                Picture(scene_ + "_again");
                engine::Log::Info("AUTOPLAY: the end of the line: back in scene '" + scene_ + "' to make another shoe");
                end_ = LineEnd::kBackAtSelection;
                playedStation_ = false;
                lineSince_ = now;
                if (++leg_ == legs_.size()) return 0;
                shots_ = 0;
                unlockShown_ = pressedShown_ = false;
                burstSeenAt_ = -1;
                return std::nullopt;
            }
            return SelectionStep();
        }
        if (auto station = world_.FindComponent<StationManager>()) return StationStep(*station);
        step_ = "waiting for the scene";
        return std::nullopt;
    }

private:
    const std::string& Leg() const { return legs_[std::min(leg_, legs_.size() - 1)]; }
    bool IsSelection() {
        return ButtonBoundTo(world_, "GetButtonIndex") || ButtonBoundTo(world_, "ShowRewardedAd") || SelectionCard(2) || SelectionCard(8);
    }
    AutoplayPhase Phase(double now) {
        if (world_.FindComponent<LoadingScene>()) return AutoplayPhase::kLoading;
        auto station = world_.FindComponent<StationManager>();
        if (!station) return now - sceneSince_ < 1.0 ? AutoplayPhase::kIntro : AutoplayPhase::kWorking;
        if (nextPressed_) return AutoplayPhase::kCompletion;
        if (ObjectHandle next = station->Nextbtn; next && next->ActiveInHierarchy() && OnScreen(world_, next)) return AutoplayPhase::kDone;
        if (input_.PointerHeld()) return AutoplayPhase::kHeld;
        if (releasedAt_ >= sceneSince_ && now - releasedAt_ < 0.5) return AutoplayPhase::kReleased;
        return acted_ ? AutoplayPhase::kWorking : AutoplayPhase::kIntro;
    }
    // The world moved on under the bot while it was interrupted: look again from what it shows.
    std::optional<int> AfterInterruption() {
        interruption_.reset();
        progressAt_ = world_.Time().realtime;
        wasHeld_ = input_.PointerHeld();
        if (releaseIn_ > 0 && !wasHeld_) releaseIn_ = 0;
        if (drag_ && !wasHeld_) drag_.reset();
        return std::nullopt;
    }
    // The finger: through the front end's touches where it has them (what the finger does then
    // reaches the world with the frame's input, the device's way), else into the world's input.
    bool Touch(engine::TouchPhase phase, Vec2 p) { return frontEnd_ && frontEnd_->Touch(phase, p); }
    void Down(Vec2 p) {
        if (!Touch(engine::TouchPhase::Down, p)) input_.PointerDown(p);
    }
    void Move(Vec2 p) {
        if (!Touch(engine::TouchPhase::Move, p)) input_.PointerMove(p);
    }
    void Up(Vec2 p) {
        if (!Touch(engine::TouchPhase::Up, p)) input_.PointerUp(p);
    }
    void Tap(const ObjectHandle& o, const std::string& step) {
        step_ = step;
        Down(engine::TouchPoint(world_, *o));
        releaseIn_ = 2;
        waitUntil_ = world_.Time().realtime + 0.4;  // let the press take effect before looking again
        progressAt_ = world_.Time().realtime;
        engine::Log::Info("AUTOPLAY: " + step + " (" + o->Path() + ")");
    }
    // The moment of an unlock, once: a quarter of a second into the burst where the lock was.
    void PictureOfAnUnlock() {
        if (unlockShown_) return;
        for (const auto& burst : world_.FindComponents<RevealBurst>()) {
            for (const ObjectHandle& piece : burst->Pieces) {
                if (!piece || !piece->ActiveInHierarchy()) continue;
                if (burstSeenAt_ < 0) burstSeenAt_ = world_.Time().realtime;
                if (world_.Time().realtime - burstSeenAt_ >= 0.25) {
                    unlockShown_ = true;
                    Picture(scene_ + "_unlock");
                }
                return;
            }
        }
    }
    // A picture through the front end, with `tool` over it (null: the front end's own).
    void Picture(const std::string& moment, engine::FrontEndTool* tool = nullptr) {
        if (options_.screenshotDir.empty() || !frontEnd_) return;
        // Numbered within the line, named after it: the lines' pictures never overwrite each other.
        char name[64];
        const std::string leg = legs_.size() > 2 ? Leg() + std::to_string(leg_ / 2 + 1) : Leg();
        std::snprintf(name, sizeof name, "%s_%03d_", leg.c_str(), shots_++);
        const std::string path = (std::filesystem::path(options_.screenshotDir) / (name + moment + ".png")).string();
        if (frontEnd_->Picture(path, tool)) pictures.push_back(path);
    }
    ObjectHandle SelectionCard(int sceneNumber) {
        for (const auto& advance : world_.FindComponents<GoToNextSceneScript>()) {
            if (advance->sceneNumber != sceneNumber || !advance->Object().ActiveInHierarchy()) continue;
            if (advance->Object().GetComponent<engine::Button>()) return advance->ObjectRef();
        }
        return {};
    }

    std::optional<int> MainMenuStep() {
        // Asked before the play button, so an open privacy panel is answered first.
        if (ObjectHandle agree = ButtonBoundTo(world_, "YesIAgree")) {
            Tap(agree, "agree in the privacy panel");
            return std::nullopt;
        }
        if (ObjectHandle play = ButtonBoundTo(world_, "PlayActive")) {
            Tap(play, "play");
            // Replaces the 0.4 s of the tap, giving the scene change time before the bot looks for
            // play again.
            waitUntil_ = world_.Time().realtime + 3;
        } else {
            step_ = "looking for the play button";
        }
        return std::nullopt;
    }

    std::optional<int> LoadingStep(double now) {
        step_ = "loading";
        // The loading screen stays when its target does not exist (yet): the end of this line.
        const auto target = LoadingScene::SceneName(LoadingScene::RecordedSceneNumber());
        const bool missing = !target || !world_.HasScene(*target);
        // A target that exists may load as long as it likes without counting as stuck;
        // limitSeconds still bounds the run. A missing one is given 7 seconds from the scene's
        // start before the line is taken as ended.
        if (!missing || now - sceneSince_ < 7) {
            progressAt_ = now;
            return std::nullopt;
        }
        engine::Log::Info("AUTOPLAY: the end of the line: scene " + std::to_string(LoadingScene::RecordedSceneNumber()) + " ('" +
                  (target ? *target : std::string("none")) + "') does not exist yet");
        end_ = LineEnd::kEndOfWhatExists;
        // The leg counts as finished, but the run ends even if legs remain, because this world
        // cannot leave the loading screen. RunAutoplayLegs goes on with a new world.
        ++leg_;
        return 0;
    }

    // A full-screen ad is up: the overlay's canvas shows a button (its close button).
    bool AdShowing() {
        for (const auto& canvas : world_.FindComponents<engine::Canvas>()) {
            if (canvas->sortingOrder < engine::kOverlayCanvasOrder || !canvas->Object().ActiveInHierarchy()) continue;
            for (const auto& button : world_.FindComponents<engine::Button>()) {
                if (!Pressable(*button)) continue;
                // Climbs from the button to its root; the button belongs to the ad if the overlay
                // canvas is met on the way, at any depth.
                for (const engine::SceneObject* o = &button->Object(); o; o = o->Parent().Get()) {
                    if (o == &canvas->Object()) return true;
                }
            }
        }
        return false;
    }

    std::optional<int> SelectionStep() {
        // Asked first because a press now would land on the ad. The popup and the video offer come
        // next, ahead of the cards.
        if (AdShowing()) {
            step_ = "watching the rewarded video";
            progressAt_ = world_.Time().realtime;
            return std::nullopt;
        }
        if (ObjectHandle ok = ButtonBoundTo(world_, "OKBtn")) {
            Tap(ok, "close the failure popup");
            return std::nullopt;
        }
        if (ObjectHandle watch = ButtonBoundTo(world_, "ShowRewardedAd")) {
            Tap(watch, "watch the rewarded video");
            waitUntil_ = world_.Time().realtime + 2;
            return std::nullopt;
        }
        // The card is found by the number of the scene it leads to: 8 for the heel leg, 2 for the
        // sneaker leg.
        const int target = Leg() == "heel" ? 8 : 2;
        ObjectHandle card = SelectionCard(target);
        if (!card) {
            step_ = "looking for the card of scene " + std::to_string(target);
            return std::nullopt;
        }
        if (card->GetComponent<engine::Button>()->interactable) {
            Tap(card, std::string("choose the ") + (target == 2 ? "sneaker" : "high-heel") + " line");
            waitUntil_ = world_.Time().realtime + 3;
            return std::nullopt;
        }
        // Locked: the lock on it offers the video.
        for (int i = 0; i < card->ChildCount(); ++i) {
            ObjectHandle child = card->GetChild(i);
            auto lock = child->GetComponent<engine::Button>();
            // Only direct children are looked at, and the first pressable one is taken as the
            // lock.
            if (lock && Pressable(*lock)) {
                Tap(child, "press the lock");
                return std::nullopt;
            }
        }
        // Progress is not refreshed here, so an unlock that never comes ends the run as stuck.
        step_ = "waiting for the unlock";  // the video is playing
        return std::nullopt;
    }

    std::optional<int> StationStep(StationManager& station) {
        // Remembered past this scene: it is how Decide tells a return to the selection from the
        // first visit.
        playedStation_ = true;
        if (AdShowing()) {  // an interstitial covers the station and takes every press until it goes
            step_ = "waiting for the ad to close";
            progressAt_ = world_.Time().realtime;
            return std::nullopt;
        }
        // Reached about 1.5 s after the press on next, once the wait set there is over. If the
        // scene has already changed, Decide has cleared the flag and no picture is taken.
        if (celebrating_) {  // the completion sequence is running: a picture of it, then let the scene go
            celebrating_ = false;
            Picture(scene_ + "_celebration");
            waitUntil_ = world_.Time().realtime + 5;
            return std::nullopt;
        }
        const engine::TypeInfo* type = engine::FindTypeOf(station);
        const StationStrategy* strategy = type ? FindStationStrategy(type->name) : nullptr;
        // Without a strategy no later frame could help, so the run fails at once instead of
        // waiting for stuckSeconds.
        if (!strategy) {
            engine::Log::Error("AUTOPLAY: stuck in scene '" + scene_ + "': no strategy for its station manager" + (type ? " " + type->name : std::string()));
            return 1;
        }
        // A drag in progress has the finger to itself: neither the next button nor the strategy is
        // looked at until it lets go.
        if (drag_) return DragStep();
        // An interstitial shown as the scene opens covers it: like a player, wait until it goes
        // (a press now would land on the ad, not on the station).
        if (AdShowing()) {
            step_ = "waiting for the interstitial to close";
            progressAt_ = world_.Time().realtime;
            return std::nullopt;
        }
        // The next button has come to rest on screen: the station is done.
        if (ObjectHandle next = station.Nextbtn; next && next->ActiveInHierarchy() && OnScreen(world_, next)) {
            const float y = next->Position().y;
            // The button may still be sliding in. It must hold its height to within 0.0001 for 21
            // frames in a row, and any movement starts the count again. Until then the strategy
            // below keeps running.
            if (std::fabs(y - lastNextY_) < 1e-4f) {
                if (++stillFrames_ > 20) {
                    // A finger still down from the station's work is lifted first. The count stays
                    // above 20, so the next frame can press the button with a fresh touch.
                    if (input_.PointerHeld()) {
                        Up(input_.PointerPosition());
                        return std::nullopt;
                    }
                    Picture(scene_ + "_done");
                    Tap(next, "press the next button");
                    nextPressed_ = true;
                    // The picture itself is taken by Decide just before it lifts this tap.
                    pressPicture_ = !pressedShown_;
                    pressedShown_ = true;
                    waitUntil_ = world_.Time().realtime + 1.5;
                    celebrating_ = true;
                    // Should the button still be there after the celebration, it has to rest for
                    // another 21 frames before it is pressed again.
                    stillFrames_ = 0;
                    return std::nullopt;
                }
            } else {
                stillFrames_ = 0;
            }
            lastNextY_ = y;
        }
        // Built anew each frame on the stack, so a strategy must not keep a reference to it after
        // returning.
        Hands hands(*this, station);
        (*strategy)(hands);
        // releaseIn_ is asked as well because a press sent through the front end's finger shows in
        // PointerHeld only a frame later.
        if (input_.PointerHeld() || releaseIn_ > 0) acted_ = true;
        return std::nullopt;
    }

    // Where the bot presses a world object it holds or drags: its touch point, unless a UI
    // element lies over that (a player may have pushed it under the settings button); then the
    // first point of its collider's box that no UI element covers.
    Vec2 PressPoint(const engine::SceneObject& o) {
        const Vec2 at = engine::TouchPoint(world_, o);
        auto& ui = world_.GetSystem<engine::UiSystem>();
        const auto collider = o.GetComponent<engine::Collider2D>();
        if (!collider || o.GetComponent<engine::RectTransform>() || !ui.HitTest(at)) return at;
        const engine::Bounds b = collider->Bounds();
        for (int row = 1; row < 6; ++row) {
            for (int column = 1; column < 6; ++column) {
                const engine::Vec3 p{b.min.x + (b.max.x - b.min.x) * static_cast<float>(column) / 6, b.min.y + (b.max.y - b.min.y) * static_cast<float>(row) / 6, 0};
                const Vec2 screen = world_.MainCamera().WorldToScreen(p);
                if (!ui.HitTest(screen)) return screen;
            }
        }
        return at;
    }

    // A point of the screen where no UI element takes a press: the centre, else the first of a
    // grid across the screen.
    std::optional<Vec2> FreePoint() {
        const engine::Camera& camera = world_.MainCamera();
        const float w = static_cast<float>(camera.ScreenWidth()), h = static_cast<float>(camera.ScreenHeight());
        auto& ui = world_.GetSystem<engine::UiSystem>();
        if (!ui.HitTest({w * 0.5f, h * 0.5f})) return Vec2{w * 0.5f, h * 0.5f};
        for (int row = 1; row < 6; ++row) {
            for (int column = 1; column < 8; ++column) {
                const Vec2 p{w * static_cast<float>(column) / 8, h * static_cast<float>(row) / 6};
                if (!ui.HitTest(p)) return p;
            }
        }
        return std::nullopt;
    }

    // One frame of a drag: the pointer moves evenly from its start to its end, then lets go.
    std::optional<int> DragStep() {
        Drag& d = *drag_;
        // Unscaled time keeps the finger moving when the game slows or pauses its own clock.
        d.elapsed += world_.Time().unscaledDeltaTime;
        // The share of the way covered, capped at 1 so the last move lands exactly on the end.
        // From x = 100 to 300 in 2 s, 0.5 s gives t = 0.25 and x = 150. A duration of zero jumps
        // to the end without a division.
        const float t = d.seconds > 0 ? std::min(1.0f, static_cast<float>(d.elapsed / d.seconds)) : 1.0f;
        Move({d.from.x + (d.to.x - d.from.x) * t, d.from.y + (d.to.y - d.from.y) * t});
        progressAt_ = world_.Time().realtime;
        if (t >= 1.0f) {
            // Must come before the reset, since d refers to the drag that the reset destroys.
            Up(d.to);
            drag_.reset();
            waitUntil_ = world_.Time().realtime + 0.3;
        }
        return std::nullopt;
    }

    // The bot's hands, as a station strategy sees them.
    class Hands final : public StationHands {
    public:
        Hands(Bot& bot, StationManager& station) : bot_(bot), station_(station) {}
        engine::World& World() override { return bot_.world_; }
        StationManager& Station() override { return station_; }
        void Tap(const ObjectHandle& object, const std::string& step) override { bot_.Tap(object, step); }
        void HoldOn(const ObjectHandle& object, const std::string& step) override {
            bot_.step_ = step;
            bot_.holdAt_ = bot_.PressPoint(*object);
            bot_.holdScene_ = bot_.world_.CurrentSceneSerial();
            bot_.Down(bot_.holdAt_);
            bot_.progressAt_ = bot_.world_.Time().realtime;
            engine::Log::Info("AUTOPLAY: hold to " + step + " (" + object->Path() + ")");
        }
        void Release() override { bot_.Up(bot_.input_.PointerPosition()); }
        bool HoldAgain(const std::string& step) override {
            // Someone else made this scene's first hold (a player's own finger): hold where
            // nothing of the UI would take the press.
            if (bot_.holdScene_ != bot_.world_.CurrentSceneSerial()) {
                const std::optional<Vec2> free = bot_.FreePoint();
                if (!free) return false;
                bot_.holdAt_ = *free;
                bot_.holdScene_ = bot_.world_.CurrentSceneSerial();
            }
            bot_.step_ = step;
            bot_.Down(bot_.holdAt_);
            bot_.progressAt_ = bot_.world_.Time().realtime;
            engine::Log::Info("AUTOPLAY: " + step);
            return true;
        }
        void MoveTo(engine::Vec3 worldPoint) override {
            if (!bot_.input_.PointerHeld()) return;
            bot_.Move(bot_.world_.MainCamera().WorldToScreen(worldPoint));
        }
        bool Held() const override { return bot_.input_.PointerHeld(); }
        void Drag(const ObjectHandle& object, engine::Vec3 to, float seconds, const std::string& step) override {
            bot_.step_ = step;
            const Vec2 from = bot_.PressPoint(*object);
            bot_.Down(from);
            // Pressed off its centre, the object follows the finger with that offset: aim so that
            // its position (not the finger) comes to `to`.
            const Vec2 centre = engine::TouchPoint(bot_.world_, *object);
            const Vec2 end = bot_.world_.MainCamera().WorldToScreen(to);
            bot_.drag_ = Bot::Drag{from, {end.x + from.x - centre.x, end.y + from.y - centre.y}, seconds, 0};
            bot_.progressAt_ = bot_.world_.Time().realtime;
            engine::Log::Info("AUTOPLAY: " + step + " (" + object->Path() + ")");
        }
        void Progress() override { bot_.progressAt_ = bot_.world_.Time().realtime; }
        void Picture(const std::string& moment) override { bot_.Picture(bot_.scene_ + "_" + moment); }
        bool OnScreen(const ObjectHandle& object) override { return game::OnScreen(bot_.world_, object); }

    private:
        Bot& bot_;
        StationManager& station_;
    };

    // Both ends are screen points; seconds is the planned length and elapsed the time used so far.
    struct Drag {
        Vec2 from, to;
        float seconds;
        double elapsed;
    };
    std::optional<Drag> drag_;

    engine::World& world_;
    engine::Input& input_;
    const AutoplayOptions& options_;
    engine::FrontEnd* frontEnd_ = nullptr;  // the one whose frame comes next
    std::optional<engine::FrameTask> interruption_;  // what onPhase started, until it ends
    std::optional<double> lineSince_;  // when the line under way began (real time of the world)
    std::vector<std::string> legs_;
    size_t leg_ = 0;
    LineEnd end_ = LineEnd::kNone;
    bool acted_ = false;               // the bot has touched the scene's station
    bool nextPressed_ = false;
    bool wasHeld_ = false;
    Vec2 holdAt_{};               // where the last hold went down
    uint32_t holdScene_ = 0;      // in which scene (its serial); 0: none yet
    double releasedAt_ = -1;
    std::string scene_;
    std::string step_ = "start";
    double sceneSince_ = 0, progressAt_ = 0, waitUntil_ = 0;
    int releaseIn_ = 0;
    bool pressPicture_ = false;  // the tap under way gets a picture of the pressed button
    bool pressedShown_ = false;  // one such picture a line is enough
    bool inspectorShown_ = false;  // and one with the inspector over a station
    bool unlockShown_ = false;
    double burstSeenAt_ = -1;
    bool shotThisScene_ = false;
    bool playedStation_ = false;
    bool celebrating_ = false;  // the next button was pressed: one picture of the celebration
    int shots_ = 0;
    float lastNextY_ = 1e9f;
    int stillFrames_ = 0;

public:
    std::vector<std::string> pictures;
};

}  // namespace

// One frame of a hold station: a reachable "Player" start goes before a "Finish" one, and with
// neither in reach the finger stays down or returns to its last place. False only when the finger
// is up and no earlier hold belongs to this scene.
bool HoldOnTaggedStarts(StationHands& hands) {
    for (const char* tag : {"Player", "Finish"}) {
        if (ObjectHandle start = ReachableTagged(hands.World(), tag)) {
            // A new start needs a new press, so a finger still down is lifted now and the next
            // call presses the start.
            if (hands.Held()) {
                hands.Release();
                return true;
            }
            // Before the cut begins, while the finished trace can still be seen.
            if (std::string(tag) == "Finish") hands.Picture("traced");
            hands.HoldOn(start, std::string(tag) == "Player" ? "trace" : "cut");
            return true;
        }
    }
    if (!hands.Held()) return hands.HoldAgain("hold again to go on");
    hands.Progress();  // the clip runs while held
    return true;
}

const char* PhaseName(AutoplayPhase phase) {
    switch (phase) {
        case AutoplayPhase::kIntro: return "intro";
        case AutoplayPhase::kWorking: return "working";
        case AutoplayPhase::kHeld: return "held";
        case AutoplayPhase::kReleased: return "released";
        case AutoplayPhase::kDone: return "done";
        case AutoplayPhase::kCompletion: return "completion";
        case AutoplayPhase::kLoading: return "loading";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new phase is left out above.
    return "?";
}

std::vector<std::string> AutoplayLegs(const std::string& lines) {
    if (lines == "round-trips") return {"sneaker", "heel", "sneaker", "heel"};
    if (lines == "sneaker" || lines == "heel") return {lines};
    if (lines == "all") return {"sneaker", "heel"};
    // An empty list is how the callers recognise an unknown line.
    return {};
}

struct AutoplayDriver::State {
    State(engine::World& world, AutoplayOptions o, size_t first) : options(std::move(o)), firstLeg(first), bot(world, options, first) {}
    AutoplayOptions options;
    size_t firstLeg;
    Bot bot;
    std::optional<int> result;
};

AutoplayDriver::AutoplayDriver(engine::World& world, AutoplayOptions options, size_t firstLeg) {
    state_ = std::make_unique<State>(world, std::move(options), firstLeg);
    const std::vector<std::string> legs = AutoplayLegs(state_->options.lines);
    if (legs.empty()) {
        engine::Log::Error("AUTOPLAY: unknown line '" + state_->options.lines + "' (sneaker, heel, all or round-trips)");
        state_->result = 2;
    } else if (firstLeg >= legs.size()) {
        state_->result = 0;
    } else if (!state_->options.screenshotDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(state_->options.screenshotDir, error);
    }
}

// Defined here because the unique_ptr needs the complete State to delete it, and the header only
// declares it.
AutoplayDriver::~AutoplayDriver() = default;

std::optional<int> AutoplayDriver::Decide(engine::FrontEnd& frontEnd) {
    State& s = *state_;
    if (s.result) return s.result;
    s.result = s.bot.Decide(frontEnd);
    if (s.result == 0 && !s.options.oneScene) {
        const std::vector<std::string> legs = AutoplayLegs(s.options.lines);
        for (size_t leg = s.firstLeg; leg < s.bot.LegsDone() && leg < legs.size(); ++leg) {
            engine::Log::Info("AUTOPLAY: the " + legs[leg] + " line is played to the end of what exists");
        }
    }
    return s.result;
}

engine::FrameDriver AutoplayDriver::AsFrameDriver() {
    return [this](engine::World&, engine::FrontEnd& frontEnd) { return Decide(frontEnd); };
}

size_t AutoplayDriver::LegsDone() const { return state_->bot.LegsDone(); }
LineEnd AutoplayDriver::End() const { return state_->bot.End(); }
const std::vector<std::string>& AutoplayDriver::Pictures() const { return state_->bot.pictures; }

int PlayHeadless(engine::World& world, const AutoplayOptions& options, engine::FrontEndOptions frontEnd) {
    AutoplayDriver bot(world, options);
    return engine::RunDriven(world, bot.AsFrameDriver(), std::move(frontEnd), "headless");
}

int RunAutoplayLegs(const AutoplayOptions& options, const std::function<std::unique_ptr<engine::World>()>& startWorld,
                    const FrontEndOf& frontEndOf, std::vector<std::string>& taken, std::string_view frontEndName) {
    const size_t count = AutoplayLegs(options.lines).size();
    if (count == 0) {
        engine::Log::Error("AUTOPLAY: unknown line '" + options.lines + "' (sneaker, heel or round-trips)");
        return 2;
    }
    size_t leg = 0;
    while (leg < count) {
        std::unique_ptr<engine::World> world = startWorld();
        if (!world) return 1;
        AutoplayOptions worldOptions = options;
        const engine::FrontEndOptions frontEnd = frontEndOf ? frontEndOf(*world, worldOptions) : engine::FrontEndOptions{};
        AutoplayDriver bot(*world, worldOptions, leg);
        const int result = engine::RunDriven(*world, bot.AsFrameDriver(), frontEnd, frontEndName);
        taken.insert(taken.end(), bot.Pictures().begin(), bot.Pictures().end());
        if (result != 0) return result;
        const size_t done = bot.LegsDone();
        if (done <= leg) return 1;  // a run that ends without finishing a leg would repeat forever
        if (done < count && bot.End() == LineEnd::kEndOfWhatExists) engine::Log::Info("AUTOPLAY: the game starts again for the next line");
        leg = done;
    }
    return 0;
}

}  // namespace game
