// Tweens (see tween.h): the slot table, the step of one tween, and the object wrappers.
// Depends on the world, objects, easing and the log.
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/reflection.h"

namespace engine {
namespace {

using detail::TweenState;

// Frame steps are floats summed in doubles: a turn whose remaining time is below this is over,
// so that 120 steps of 1/60 s end a 2 s tween at the 120th step and not one later.
constexpr double kTimeEpsilon = 1e-6;

struct StepOutcome {
    bool finished = false;
    double leftover = 0;  // seconds of this step not used, when finished
};

Vec3 Read(const TweenState& s) { return s.getFloat ? Vec3{s.getFloat(), 0, 0} : s.getVector(); }

void Write(const TweenState& s, Vec3 value) {
    if (s.setFloat) {
        s.setFloat(value.x);
    } else {
        s.setVector(value);
    }
}

// start + change * amount, computed in double so that long Continue loops stay on their path.
Vec3 Along(const TweenState& s, double amount) {
    auto one = [amount](float start, float change) { return static_cast<float>(start + static_cast<double>(change) * amount); };
    return {one(s.start.x, s.change.x), one(s.start.y, s.change.y), one(s.start.z, s.change.z)};
}

double TurnsInAll(const TweenState& s) { return s.loops < 0 ? -1.0 : static_cast<double>(std::max(1, s.loops)); }

// Where the tween ends: its target, or, for Continue, the start plus one change per turn.
Vec3 EndValue(const TweenState& s) {
    const double turns = TurnsInAll(s);
    if (s.loops == 0 || s.loops == 1 || s.loopMode == LoopMode::Restart) return s.to;
    return Along(s, turns);
}

// The value `fraction` (0..1 of time) into the current turn.
Vec3 ValueInTurn(const TweenState& s, double fraction) {
    const double eased = EaseSample(s.ease, static_cast<float>(fraction));
    return Along(s, s.loopMode == LoopMode::Continue ? s.turn + eased : eased);
}

// Advances one tween by `dt` seconds and writes its value. Whole turns that fit in a long step
// are counted, not iterated, so no step ever loops.
StepOutcome Step(TweenState& s, double dt) {
    if (!s.started) {
        s.started = true;
        s.start = Read(s);
        s.change = s.to - s.start;
    }
    if (!(s.duration > 0)) {
        Write(s, EndValue(s));
        return {true, dt};
    }
    s.elapsed += dt;
    if (s.elapsed + kTimeEpsilon < s.duration) {
        Write(s, ValueInTurn(s, s.elapsed / s.duration));
        return {};
    }
    const double turnsEnded = std::floor((s.elapsed + kTimeEpsilon) / s.duration);  // >= 1
    const double turns = TurnsInAll(s);
    if (turns > 0 && s.turn + turnsEnded >= turns) {
        const double leftover = std::max(0.0, s.elapsed - (turns - s.turn) * s.duration);
        s.turn = turns - 1;
        s.elapsed = s.duration;
        Write(s, EndValue(s));
        return {true, leftover};
    }
    s.turn += turnsEnded;
    s.elapsed = std::max(0.0, s.elapsed - turnsEnded * s.duration);
    Write(s, ValueInTurn(s, s.elapsed / s.duration));
    return {};
}

std::string Describe(const char* label, ObjectHandle owner) {
    std::string text = "TWEEN: ";
    text += label;
    if (const SceneObject* o = owner.Get()) text += " on '" + o->Path() + "'";
    return text;
}

TweenHandle Refuse(const char* label, ObjectHandle owner, std::string_view why) {
    Log::Error(Describe(label, owner) + " refused: " + std::string(why));
    return {};
}

// The checks shared by every start; empty when the input is good.
std::string_view Problem(ObjectHandle owner, bool hasAccess, bool finiteTarget, float seconds) {
    if (!owner) return "the owner object does not exist";
    if (!hasAccess) return "it has no getter or setter";
    if (!finiteTarget) return "the target value is not finite";
    if (!std::isfinite(seconds)) return "the duration is not finite";
    return {};
}

// The log line of a sequence that ends at an await that can never complete (builds with the
// developer tools only).
void NoteSequenceEnds([[maybe_unused]] ComponentHandle owner, [[maybe_unused]] std::string_view why) {
#ifdef ATELIER_DEV_TOOLS
    const Component* c = owner.Get();
    if (!c) return;
    std::string text = "SEQUENCE: a sequence of ";
    text += c->Type() ? c->Type()->name : std::string("a component");
    text += " on '" + c->Object().Path() + "' ends unresumed: " + std::string(why);
    Log::Warning(text);
#endif
}

}  // namespace

// --- TweenHandle -------------------------------------------------------------------------------

TweenState* TweenHandle::Find() const {
    SceneObject* owner = owner_.Get();
    if (!owner) return nullptr;
    TweenSystem* system = owner->GetWorld().FindSystem<TweenSystem>();
    return system ? system->Lookup(key_) : nullptr;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenState* s = Find()) s->ease = ease;
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (TweenState* s = Find()) s->onComplete = std::move(callback);
    return *this;
}

void TweenAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const {
    World& world = *handle.promise().world;
    const TweenHandle awaited = tween;
    const uint64_t id = world.ParkSequence(handle, [awaited] {
        const TweenState* s = awaited.Find();
        return !s || s->loops < 0;
    });
    TweenState* s = awaited.Find();
    if (!s || s->loops < 0) {
        // Never completes: the sequence ends at the next check. With the developer tools the log
        // says so, since a refused tween (most often a missing target) stops a station silently.
        const char* why = s ? "the tween it awaits loops for ever" : awaited.owner_ ? "the tween it awaits has already ended" : "the tween it awaits was refused";
        NoteSequenceEnds(handle.promise().owner, why);
        return;
    }
    std::function<void()> before = std::move(s->onComplete);
    s->onComplete = [&world, id, before = std::move(before)] {
        if (before) before();
        world.WakeSequence(id);
    };
}

TweenHandle TweenHandle::SetLoops(int loops, LoopMode mode) const {
    TweenState* s = Find();
    if (!s) return *this;
    const std::string call = "SetLoops(" + std::to_string(loops) + ")";
    if (loops < -1) {
        Log::Error(Describe(s->label, owner_) + " " + call + " refused: the count must be -1 (for ever) or at least 0");
        return *this;
    }
    if (loops < 0 && !(s->duration > 0)) {
        Log::Error(Describe(s->label, owner_) + " " + call + " refused: an endless loop needs a duration above 0");
        return *this;
    }
    s->loops = loops;
    s->loopMode = mode;
    return *this;
}

void TweenHandle::Stop() const {
    SceneObject* owner = owner_.Get();
    if (!owner) return;
    if (TweenSystem* system = owner->GetWorld().FindSystem<TweenSystem>()) {
        if (system->Lookup(key_)) system->End(key_);
    }
}

bool TweenHandle::IsActive() const { return Find() != nullptr; }

// --- TweenSystem -------------------------------------------------------------------------------

TweenState* TweenSystem::Lookup(SlotKey key) { return tweens_.Pointee(key); }

TweenHandle TweenSystem::Add(TweenState&& state) {
    state.joinedInStep = inStep_;
    state.carry = carry_;
    state.chain = inStep_ ? carryChain_ : 0;
    const ObjectHandle owner = state.owner;
    const SlotKey key = tweens_.Insert(std::make_unique<TweenState>(std::move(state)));
    active_.push_back(key);
    return TweenHandle(owner, key);
}

void TweenSystem::End(SlotKey key) {
    // The accessors stay until Compact: the tween may be ending from inside its own setter.
    ended_.push_back(tweens_.Remove(key));
}

void TweenSystem::Compact() {
    // An ended tween's slot may already serve a newer tween, under another key.
    std::erase_if(active_, [this](SlotKey key) { return !tweens_.Lookup(key); });
    ended_.clear();
}

void TweenSystem::Run(Phase /*phase*/) {
    const double frameStep = world_.Time().deltaTime;
    inStep_ = true;
    // By index: OnComplete may append tweens, which then step in this same pass.
    for (size_t i = 0; i < active_.size(); ++i) {
        const SlotKey key = active_[i];
        // The state stays where it is while callbacks add tweens, and while it has just ended;
        // only its key tells whether the tween is still the one listed.
        TweenState* s = Lookup(key);
        if (!s) continue;
        auto listed = [this, key] { return tweens_.Lookup(key) != nullptr; };
        if (!s->owner) {
            End(key);
            continue;
        }
        double dt = frameStep;
        if (s->joinedInStep) {
            s->joinedInStep = false;
            // A link beyond the bound starts on the next frame's time, as a fresh chain.
            if (s->chain >= kMaxChainPerFrame) {
                s->chain = 0;
                continue;
            }
            dt = s->carry;
        } else if (!(frameStep > 0)) {
            continue;  // time scale 0: hold
        }
        const StepOutcome outcome = Step(*s, dt);
        // The setter may have stopped this tween (or all), or destroyed the owner.
        if (!outcome.finished || !listed()) continue;
        std::function<void()> callback = std::move(s->onComplete);
        const ObjectHandle owner = s->owner;
        const uint32_t link = s->chain;
        s->chain = 0;
        End(key);
        if (callback && owner) {
            carry_ = outcome.leftover;
            carryChain_ = link + 1;
            callback();
            carry_ = 0;
            carryChain_ = 0;
        }
    }
    inStep_ = false;
    if (!ended_.empty()) Compact();
}

TweenHandle TweenSystem::StartFloat(const char* label, ObjectHandle owner, std::function<float()> get, std::function<void(float)> set, float to, float seconds) {
    const std::string_view problem = Problem(owner, get && set, std::isfinite(to), seconds);
    if (!problem.empty()) return Refuse(label, owner, problem);
    TweenState s;
    s.owner = owner;
    s.getFloat = std::move(get);
    s.setFloat = std::move(set);
    s.label = label;
    s.to = {to, 0, 0};
    s.duration = seconds;
    return Add(std::move(s));
}

TweenHandle TweenSystem::StartVector(const char* label, ObjectHandle owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds) {
    const std::string_view problem = Problem(owner, get && set, IsFinite(to), seconds);
    if (!problem.empty()) return Refuse(label, owner, problem);
    TweenState s;
    s.owner = owner;
    s.getVector = std::move(get);
    s.setVector = std::move(set);
    s.label = label;
    s.to = to;
    s.duration = seconds;
    return Add(std::move(s));
}

void TweenSystem::StopAll() {
    for (const SlotKey key : active_) {
        if (Lookup(key)) End(key);
    }
}

// --- Tweens ------------------------------------------------------------------------------------

namespace Tweens {

TweenHandle To(ObjectHandle owner, std::function<float()> get, std::function<void(float)> set, float to, float seconds, const char* label) {
    SceneObject* o = owner.Get();
    if (!o) return Refuse(label, owner, "the owner object does not exist");
    return o->GetWorld().GetSystem<TweenSystem>().StartFloat(label, owner, std::move(get), std::move(set), to, seconds);
}

TweenHandle ToVector(ObjectHandle owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds, const char* label) {
    SceneObject* o = owner.Get();
    if (!o) return Refuse(label, owner, "the owner object does not exist");
    return o->GetWorld().GetSystem<TweenSystem>().StartVector(label, owner, std::move(get), std::move(set), to, seconds);
}

// One axis of the world or local position. The accessors run only while the target lives (the
// system checks the owner first).
namespace {
TweenHandle MoveAxis(ObjectHandle target, bool world, float Vec3::*axis, float to, float seconds, const char* label) {
    auto read = [target, world] { return world ? target->Position() : target->LocalPosition(); };
    return To(
        target, [read, axis] { return read().*axis; },
        [target, world, read, axis](float v) {
            Vec3 p = read();
            p.*axis = v;
            if (world) {
                target->SetPosition(p);
            } else {
                target->SetLocalPosition(p);
            }
        },
        to, seconds, label);
}
}  // namespace

TweenHandle MoveX(ObjectHandle target, float to, float seconds) { return MoveAxis(target, true, &Vec3::x, to, seconds, "MoveX"); }
TweenHandle MoveY(ObjectHandle target, float to, float seconds) { return MoveAxis(target, true, &Vec3::y, to, seconds, "MoveY"); }
TweenHandle LocalMoveX(ObjectHandle target, float to, float seconds) { return MoveAxis(target, false, &Vec3::x, to, seconds, "LocalMoveX"); }
TweenHandle LocalMoveY(ObjectHandle target, float to, float seconds) { return MoveAxis(target, false, &Vec3::y, to, seconds, "LocalMoveY"); }

TweenHandle Scale(ObjectHandle target, Vec3 to, float seconds) {
    return ToVector(
        target, [target] { return target->LocalScale(); }, [target](Vec3 s) { target->SetLocalScale(s); }, to, seconds, "Scale");
}

TweenHandle Scale(ObjectHandle target, float to, float seconds) { return Scale(target, Vec3{to, to, to}, seconds); }

TweenHandle RotateZ(ObjectHandle target, float toDegrees, float seconds) {
    return To(
        target, [target] { return target->LocalRotation().z; },
        [target](float z) {
            SceneObject& o = *target;
            Vec3 r = o.LocalRotation();
            r.z = z;
            o.SetLocalRotation(r);
        },
        toDegrees, seconds, "RotateZ");
}

void StopAll(World& world) {
    if (TweenSystem* system = world.FindSystem<TweenSystem>()) system->StopAll();
}

}  // namespace Tweens

}  // namespace engine
