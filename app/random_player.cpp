// The random player; see random_player.h.
#include "random_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "autoplay.h"
#include "flow/go_to_next_scene_script.h"
#include "flow/loading_scene.h"
#include "platform/frame_task.h"
#include "platform/input_recorder.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "services/sounds.h"
#include "services/station.h"

namespace game {

namespace {

using engine::ObjectHandle;
using engine::Vec2;

enum class Kind { kDown, kMove, kUp, kBackDown, kBackUp };

struct Event {
    Kind kind;
    long long finger = 0;
    Vec2 at{};
};

// One of the random player's turns: it takes the screen after `delay` frames of `phase` (the
// bot's, counted over the whole visit) and keeps it for `frames` frames.
struct Turn {
    AutoplayPhase phase;
    int delay;
    int frames;
    int counted = 0;
    bool taken = false;
};

bool Pressable(const engine::Button& b) { return b.interactable && b.IsActiveAndEnabled() && b.Object().ActiveInHierarchy(); }

bool BoundTo(const engine::Button& b, const char* operation) {
    return std::any_of(b.onClick.begin(), b.onClick.end(), [operation](const engine::ClickBinding& c) { return c.operation == operation; });
}

// The same seed plays differently on each station (FNV-1a of the scene name, mixed in).
uint64_t Mix(uint64_t seed, const std::string& scene) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : scene) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return seed * 0x9E3779B97F4A7C15ull ^ h;
}

constexpr long long kBotFinger = 1;  // the bot's finger; the random player's touches take 2, 3, ...

}  // namespace

struct RandomPlayer::State {
    State(engine::World& w, RandomPlayOptions o) : world(w), options(std::move(o)), station(w.CurrentSceneName()), random(Mix(options.seed, station)) {
        if (auto manager = world.FindComponent<StationManager>()) {
            if (auto advance = manager->Object().GetComponent<GoToNextSceneScript>()) nextScene = advance->sceneNumber;
        }
        startedAt = world.Time().realtime;
        PlanTurns();
        AutoplayOptions play;
        play.lines = options.line;
        play.oneScene = true;
        play.stuckSeconds = 30;
        play.limitSeconds = options.limitSeconds + 1;
        play.onPhase = [this](engine::World&, const std::string& scene, AutoplayPhase phase) { return OnPhase(scene, phase); };
        bot = std::make_unique<AutoplayDriver>(world, std::move(play));
        if (!options.recordPath.empty()) recorder.Open(options.recordPath, world, options.seed);
    }

    // The turns of this run: the first as the station comes in (its most crowded moment), the
    // others at moments of the bot's play drawn at random.
    void PlanTurns() {
        constexpr AutoplayPhase kLater[] = {AutoplayPhase::kWorking, AutoplayPhase::kHeld, AutoplayPhase::kReleased, AutoplayPhase::kDone,
                                            AutoplayPhase::kCompletion};
        const int longest = std::max(6, static_cast<int>(std::lround(options.turnSeconds * 60)));
        for (int i = 0; i < options.turns; ++i) {
            const AutoplayPhase phase = i == 0 ? AutoplayPhase::kIntro : kLater[Uniform(0, static_cast<int>(std::size(kLater)) - 1)];
            turns.push_back({phase, Uniform(0, i == 0 ? 50 : 240), Uniform(longest / 3, longest)});
        }
    }

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    uint64_t Frame() const { return world.Time().frameCount; }

    // Feeds one event to the world's input now, as a touch screen does (the first finger down
    // is the pointer), and records what reached the pointer.
    void Feed(Event e) {
        engine::Input& input = world.GetInput();
        // Whole pixels: what a recording keeps, so that its replay presses exactly here.
        e.at = {std::round(e.at.x), std::round(e.at.y)};
        switch (e.kind) {
            case Kind::kDown:
                if (e.finger != kBotFinger) {
                    ++presses;
                    down.insert(e.finger);
                }
                if (!fingers.Down(e.finger, input.MultiTouchEnabled())) return;
                recorder.Down(Frame(), e.at);
                input.PointerDown(e.at);
                return;
            case Kind::kMove:
                if (!fingers.Moves(e.finger)) return;
                recorder.Move(Frame(), e.at);
                input.PointerMove(e.at);
                return;
            case Kind::kUp:
                down.erase(e.finger);
                if (!fingers.Up(e.finger)) return;
                recorder.Up(Frame(), e.at);
                input.PointerUp(e.at);
                return;
            case Kind::kBackDown:
                backHeld = true;
                recorder.Back(Frame());
                input.BackDown();
                return;
            case Kind::kBackUp:
                backHeld = false;
                recorder.BackUp(Frame());
                input.BackUp();
                return;
        }
    }

    // The bot asks before each of its decisions: a turn that is due takes the screen, frame by
    // frame, until it has handed the screen back.
    engine::FrameTask OnPhase(const std::string& scene, AutoplayPhase phase) {
        if (scene != station) return false;
        for (Turn& turn : turns) {
            if (turn.taken || turn.phase != phase || ++turn.counted < turn.delay) continue;
            turn.taken = true;
            return TakeTurn(turn.frames);
        }
        return false;
    }

    engine::FrameTask TakeTurn(int frames) {
        nextMoveAt = Frame();
        // The turn ends early when the station hands over meanwhile: the next scene is not its.
        for (int left = frames; left > 0 && world.CurrentSceneName() == station; --left) {
            TurnFrame();
            co_await engine::Frames(1);
        }
        handBackFrames = 0;
        while (HandBack()) co_await engine::Frames(1);
        co_return true;
    }

    // A frame of a turn: a new move when the last has had its time, and the events due now.
    void TurnFrame() {
        ++randomFrames;
        if (Frame() >= nextMoveAt) Plan();
        const uint64_t now = Frame();
        while (!queue.empty() && queue.begin()->first <= now) {
            const Event e = queue.begin()->second;
            queue.erase(queue.begin());
            Feed(e);
        }
    }

    void At(uint64_t frame, Event e) { queue.emplace(frame, e); }

    // A place to touch: mostly somewhere on a button or collider the station shows, else
    // anywhere on the screen; never on a home button.
    Vec2 Somewhere() {
        const engine::Camera& camera = world.MainCamera();
        const float width = static_cast<float>(camera.ScreenWidth()), height = static_cast<float>(camera.ScreenHeight());
        for (int attempt = 0; attempt < 8; ++attempt) {
            Vec2 p{std::uniform_real_distribution<float>(0, width)(random), std::uniform_real_distribution<float>(0, height)(random)};
            if (Chance(0.85)) {
                const std::vector<engine::ScreenRect> places = Places();
                if (!places.empty()) {
                    const engine::ScreenRect& r = places[static_cast<size_t>(Uniform(0, static_cast<int>(places.size()) - 1))];
                    p = {r.x + std::uniform_real_distribution<float>(0.1f, 0.9f)(random) * r.width,
                         r.y + std::uniform_real_distribution<float>(0.1f, 0.9f)(random) * r.height};
                }
            }
            p = {std::clamp(p.x, 0.0f, width - 1), std::clamp(p.y, 0.0f, height - 1)};
            const auto button = world.GetSystem<engine::UiSystem>().ButtonAt(p);
            if (!button || !BoundTo(*button, "HomeBtn")) return p;
        }
        return {width * 0.5f, height * 0.5f};
    }

    // The screen rectangles of every button a press can reach and every collider on screen.
    std::vector<engine::ScreenRect> Places() {
        std::vector<engine::ScreenRect> out;
        for (const auto& button : world.FindComponents<engine::Button>()) {
            if (!Pressable(*button) || BoundTo(*button, "HomeBtn")) continue;
            if (auto rect = button->Object().GetComponent<engine::RectTransform>()) out.push_back(rect->ScreenRectPixels());
        }
        const engine::Camera& camera = world.MainCamera();
        for (const auto& collider : world.FindComponents<engine::Collider2D>()) {
            if (!collider->IsActiveAndEnabled() || !collider->Object().ActiveInHierarchy()) continue;
            const engine::Bounds b = collider->Bounds();
            const Vec2 a = camera.WorldToScreen(b.min), c = camera.WorldToScreen(b.max);
            const engine::ScreenRect r{std::min(a.x, c.x), std::min(a.y, c.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y)};
            if (r.x + r.width < 0 || r.y + r.height < 0 || r.x > static_cast<float>(camera.ScreenWidth()) || r.y > static_cast<float>(camera.ScreenHeight()))
                continue;
            out.push_back(r);
        }
        return out;
    }

    // The next move, its events queued from now on, and when the one after it may start (moves
    // may overlap: a tap lands during a hold as a second finger).
    void Plan() {
        const uint64_t now = Frame();
        const long long finger = nextFinger++;
        const Vec2 p = Somewhere();
        const int pick = Uniform(0, 99);
        uint64_t end = now + 1;
        if (pick < 24) {  // a tap (a quick one goes down and up within one frame, as touch screens may report it)
            end = now + static_cast<uint64_t>(Uniform(0, 3));
            At(now, {Kind::kDown, finger, p});
            At(end, {Kind::kUp, finger, p});
        } else if (pick < 34) {  // a quick double tap
            const uint64_t up = now + static_cast<uint64_t>(Uniform(0, 2));
            const uint64_t again = up + static_cast<uint64_t>(Uniform(1, 5));
            end = again + static_cast<uint64_t>(Uniform(0, 2));
            const long long second = nextFinger++;
            At(now, {Kind::kDown, finger, p});
            At(up, {Kind::kUp, finger, p});
            At(again, {Kind::kDown, second, p});
            At(end, {Kind::kUp, second, p});
        } else if (pick < 50) {  // a hold
            end = now + static_cast<uint64_t>(Uniform(10, 70));
            At(now, {Kind::kDown, finger, p});
            At(end, {Kind::kUp, finger, p});
        } else if (pick < 66) {  // a drag, let go where it ends
            const Vec2 to = Somewhere();
            const int frames = Uniform(6, 40);
            At(now, {Kind::kDown, finger, p});
            for (int f = 1; f <= frames; ++f) {
                const float t = static_cast<float>(f) / static_cast<float>(frames);
                At(now + static_cast<uint64_t>(f), {Kind::kMove, finger, {p.x + (to.x - p.x) * t, p.y + (to.y - p.y) * t}});
            }
            end = now + static_cast<uint64_t>(frames) + 1;
            At(end, {Kind::kUp, finger, to});
        } else if (pick < 74) {  // every finger lifts, the bot's too
            const Vec2 where = world.GetInput().PointerPosition();
            At(now, {Kind::kUp, kBotFinger, where});
            for (long long f : down) At(now, {Kind::kUp, f, where});
        } else if (pick < 86) {  // a second finger: one goes down and stays while another taps
            const long long other = nextFinger++;
            const Vec2 q = Somewhere();
            end = now + static_cast<uint64_t>(Uniform(8, 40));
            At(now, {Kind::kDown, finger, p});
            At(now + static_cast<uint64_t>(Uniform(1, 4)), {Kind::kDown, other, q});
            At(end - 1, {Kind::kUp, Chance(0.5) ? other : finger, q});
            At(end, {Kind::kUp, Chance(0.5) ? finger : other, p});
            At(end, {Kind::kUp, finger, p});
            At(end, {Kind::kUp, other, q});
        } else if (pick < 93) {  // Back
            end = now + static_cast<uint64_t>(Uniform(1, 4));
            At(now, {Kind::kBackDown});
            At(end, {Kind::kBackUp});
        } else {  // the settings button
            const Sounds* sounds = Sounds::Instance.Get();
            auto button = sounds && sounds->SettingsBtn ? sounds->SettingsBtn->GetComponent<engine::Button>() : engine::Ref<engine::Button>();
            const Vec2 q = button && Pressable(*button) ? engine::TouchPoint(world, *sounds->SettingsBtn.Get()) : p;
            end = now + 1;
            At(now, {Kind::kDown, finger, q});
            At(end, {Kind::kUp, finger, q});
        }
        nextMoveAt = std::max(now + 1, end + static_cast<uint64_t>(std::max(0, Uniform(-12, 6))));
    }

    // The turn is over: lift every finger and close what the turn left open, a tap at a time,
    // then give the screen back to the bot.
    bool HandBack() {
        ++handBackFrames;
        const bool home = world.CurrentSceneName() == station;
        if (!queue.empty() || fingers.AnyDown() || !down.empty() || backHeld) {
            queue.clear();
            const Vec2 where = world.GetInput().PointerPosition();
            Feed({Kind::kUp, kBotFinger, where});
            for (long long f : std::vector<long long>(down.begin(), down.end())) Feed({Kind::kUp, f, where});
            if (backHeld) Feed({Kind::kBackUp});
            return true;
        }
        if (tapUpAt) {
            if (Frame() < *tapUpAt) return true;
            Feed({Kind::kUp, tapFinger, tapAt});
            tapUpAt.reset();
            waitUntil = Frame() + 20;  // the panel's close takes a moment
            return true;
        }
        if (Frame() < waitUntil) return true;
        if (home && handBackFrames < 600) {
            for (const char* close : {"PopUpOFF", "NoButton"}) {
                for (const auto& button : world.FindComponents<engine::Button>()) {
                    if (!Pressable(*button) || !BoundTo(*button, close)) continue;
                    tapFinger = nextFinger++;
                    tapAt = engine::TouchPoint(world, button->Object());
                    Feed({Kind::kDown, tapFinger, tapAt});
                    tapUpAt = Frame() + 1;
                    return true;
                }
            }
        }
        return false;
    }

    std::optional<int> Finish(int result, const std::string& why) {
        failure = why;
        result_ = result;
        if (recorder.IsOpen()) {
            recorder.Close(Frame());
            std::string tail;
            if (result == 0) {
                tail = "expect scene " + world.CurrentSceneName() + "\n";
            } else {
                tail = "# The random player's run " + std::to_string(options.seed) + " failed here: " + why + "\n";
                const auto next = LoadingScene::SceneName(nextScene);
                tail += "expect not scene " + station + "\n";
                if (next) tail += "# expected: the station hands over to scene " + std::to_string(nextScene) + " (" + *next + ")\n";
            }
            if (std::FILE* out = std::fopen(options.recordPath.c_str(), "a")) {
                std::fwrite(tail.data(), 1, tail.size(), out);
                std::fclose(out);
            }
        }
        return result_;
    }

    std::optional<int> Decide(engine::FrontEnd& frontEnd) {
        hands.real = &frontEnd;
        if (result_) return result_;
        if (world.Time().realtime - startedAt > options.limitSeconds) {
            return Finish(1, "the station did not hand over within " + std::to_string(static_cast<int>(options.limitSeconds)) + " s of the bot's play");
        }
        const std::optional<int> played = bot->Decide(hands);
        if (!played) return std::nullopt;
        if (*played != 0) return Finish(1, "the bot could not finish the station (the log's AUTOPLAY lines say where it stopped)");
        const std::string scene = world.CurrentSceneName();
        const auto next = LoadingScene::SceneName(nextScene);
        const bool arrived = scene == "LoadingScene" ? LoadingScene::RecordedSceneNumber() == nextScene : next && scene == *next;
        if (!arrived) return Finish(1, "the station handed over to scene '" + scene + "', not to scene " + std::to_string(nextScene));
        return Finish(0, "");
    }

    // The front end as the bot sees it: its touches are fed to the world here and recorded; its
    // pictures are the real front end's.
    class Hands final : public engine::FrontEnd {
    public:
        explicit Hands(State& state) : state_(state) {}
        bool Open(engine::World&) override { return true; }
        bool RunFrame() override { return false; }
        int Close() override { return 0; }
        bool Touch(engine::TouchPhase phase, Vec2 at) override {
            state_.Feed({phase == engine::TouchPhase::Down ? Kind::kDown : phase == engine::TouchPhase::Move ? Kind::kMove : Kind::kUp, kBotFinger, at});
            return true;
        }
        bool Picture(const std::string& path, engine::FrontEndTool* tool) override { return real && real->Picture(path, tool); }
        engine::FrontEnd* real = nullptr;

    private:
        State& state_;
    };

    engine::World& world;
    RandomPlayOptions options;
    std::string station;
    std::mt19937_64 random;
    Hands hands{*this};
    std::unique_ptr<AutoplayDriver> bot;
    engine::InputRecorder recorder;
    engine::FingerPointer fingers;
    std::set<long long> down;  // the random player's fingers on the screen
    int nextScene = -1;
    double startedAt = 0;
    std::vector<Turn> turns;
    std::multimap<uint64_t, Event> queue;
    bool backHeld = false;
    int handBackFrames = 0;
    uint64_t nextMoveAt = 0;
    uint64_t waitUntil = 0;
    std::optional<uint64_t> tapUpAt;
    long long tapFinger = 0;
    Vec2 tapAt{};
    long long nextFinger = 2;
    int randomFrames = 0;
    int presses = 0;
    std::string failure;
    std::optional<int> result_;
};

RandomPlayer::RandomPlayer(engine::World& world, RandomPlayOptions options) : state_(std::make_unique<State>(world, std::move(options))) {}
RandomPlayer::~RandomPlayer() = default;
std::optional<int> RandomPlayer::Decide(engine::FrontEnd& frontEnd) { return state_->Decide(frontEnd); }
engine::FrameDriver RandomPlayer::AsFrameDriver() {
    return [this](engine::World&, engine::FrontEnd& frontEnd) { return Decide(frontEnd); };
}
const std::string& RandomPlayer::Failure() const { return state_->failure; }
int RandomPlayer::RandomFrames() const { return state_->randomFrames; }
int RandomPlayer::Presses() const { return state_->presses; }

}  // namespace game
