// Particle effects: bursts of small sprites (confetti, sparkles) flung from an object.
//
// ParticleEffect::Play() emits `count` particles at once at the object's world position (X, Y);
// each takes a sprite from `sprites`, a direction within `spread` degrees around `direction`
// (0 = +X, 90 = up), a speed, a lifetime and a spin from their ranges, all drawn from the
// world's seeded random source (world.Rng()) in emission order, so a seeded run repeats. The
// particles then live in world space: moving the object afterwards does not move them.
//
// ParticleSystem advances every effect in the Animation phase by the frame's game time step
// (so a time scale of 0 holds them): velocity is pulled down by `gravity` (world units/s^2,
// toward -Y) and positions follow exactly for a constant pull, whatever the step; a particle
// whose age reaches its lifetime is removed. Over its life t = age / lifetime, a particle's
// colour goes linearly from startColor to endColor and its size from startSize to endSize (a
// multiple of its sprite's natural size). Particles reach the screen through BuildRenderList
// (render.h) at the effect's sorting order and its object's world Z.
//
// Rules: Play() while particles live adds another burst; no effect holds more than
// kMaxLiveParticles (the rest of a burst is dropped with one warning per effect); disabling the
// effect or hiding its object clears its particles, and destroying it ends them. Play() on an
// effect that is not active and enabled does nothing.
//
// Depends on: world.h, sprite.h, reflection.h.
#pragma once

#include <vector>

#include "platform/sprite.h"
#include "platform/world.h"

namespace engine {

// A number drawn at random between min and max (inclusive). Scene files give it as a number
// (min = max) or as [min, max].
struct FloatRange {
    float min = 0, max = 0;
    float Pick(Random& random) const { return min == max ? min : random.Range(min, max); }
    friend bool operator==(FloatRange, FloatRange) = default;
};

template <>
struct FieldCodec<FloatRange> {
    static const char* Name() { return "number or range [min, max]"; }
    static bool Read(const DataValue& v, FieldContext& context, FloatRange& out, std::string& error);
    static std::string Print(FloatRange v) {
        return v.min == v.max ? detail::PrintNumber(v.min) : "[" + detail::PrintNumber(v.min) + ", " + detail::PrintNumber(v.max) + "]";
    }
};

struct Particle {
    Vec2 position;       // world units
    Vec2 velocity;       // world units per second
    float rotation = 0;  // degrees
    float spin = 0;      // degrees per second
    float age = 0;       // seconds
    float lifetime = 0;  // seconds
    int sprite = 0;      // index into the effect's sprites
};

class ParticleEffect : public Component {
public:
    static constexpr size_t kMaxLiveParticles = 2000;

    std::vector<SpriteAsset> sprites;  // one chosen at random per particle; none: Play emits nothing
    int count = 30;                    // particles per burst
    FloatRange lifetime{1.5f, 1.5f};   // seconds
    FloatRange speed{2, 5};            // world units per second
    float spread = 360;                // degrees, the full width of the cone
    float direction = 90;              // degrees, the cone's middle; 0 = +X, 90 = +Y
    float gravity = 0;                 // world units/s^2, toward -Y
    FloatRange spin{0, 0};             // degrees per second
    float startSize = 1, endSize = 1;  // multiples of the sprite's natural size
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    int sortingOrder = 0;
    bool playOnAwake = false;          // a burst each time the effect becomes enabled
    // A trail: this many particles per world unit the object travels while the effect is active
    // and enabled (shavings behind a moving tool); 0 emits only in bursts.
    float emitPerUnit = 0;

    // Emits one burst now.
    void Play();
    // Removes every live particle.
    void Stop() { particles_.clear(); }
    bool IsPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Ages and moves the particles by `dt` seconds and removes the dead. Called by ParticleSystem.
    void Simulate(float dt);
    // A particle's colour and size factor at its present age.
    Color ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;

    void OnEnable() override;
    void OnDisable() override { particles_.clear(); }
    void Update() override;

private:
    // Emits up to `wanted` particles at the object's position (fewer at the cap).
    void Emit(int wanted);
    std::vector<Particle> particles_;
    bool warnedCap_ = false;
    Vec2 lastPosition_;
    float travelled_ = 0;  // world units since the last trail particle
};

// Advances the particle effects that have live particles, in the Animation phase.
class ParticleSystem : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::Animation);
    explicit ParticleSystem(World& world) : world_(world) {}
    void Run(Phase phase) override;

    // Called by an effect when it emits; an effect is listed once.
    void Add(Ref<ParticleEffect> effect);
    size_t EffectCount() const { return effects_.size(); }

private:
    World& world_;
    std::vector<Ref<ParticleEffect>> effects_;
};

}  // namespace engine
