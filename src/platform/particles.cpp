// Particle effects and their system. See particles.h.
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine {

// A single number becomes a range with equal ends: 2 reads as [2, 2]. On failure the error is set
// and out keeps its old value, because out is assigned only after the checks pass.
bool FieldCodec<FloatRange>::Read(const DataValue& v, FieldContext&, FloatRange& out, std::string& error) {
    if (v.IsNumber()) {
        if (!detail::FitsFloat(v.AsNumber())) return error = "expected a finite number", false;
        out.min = out.max = static_cast<float>(v.AsNumber());
        return true;
    }
    float f[2];
    if (!detail::ReadFloats(v, f, 2, 2, "a number or a range [min, max]", error)) return false;
    if (f[0] > f[1]) return error = "range [min, max] has min " + std::to_string(f[0]) + " above max " + std::to_string(f[1]), false;
    out = {f[0], f[1]};
    return true;
}

// Measuring restarts at the present position, so a jump made while disabled emits no trail. This
// must come before Play, which may return early.
void ParticleEffect::OnEnable() {
    const Vec3 p = Object().Position();
    lastPosition_ = {p.x, p.y};
    travelled_ = 0;
    if (playOnAwake) Play();
}

void ParticleEffect::Update() {
    if (!(emitPerUnit > 0)) return;
    const Vec3 p = Object().Position();
    const Vec2 now{p.x, p.y};
    const float dx = now.x - lastPosition_.x, dy = now.y - lastPosition_.y;
    lastPosition_ = now;
    // Counted in particles rather than world units, so fractions carry over between frames. With
    // emitPerUnit 4, a move of 0.3 adds 1.2: one particle is emitted and 0.2 stays for the next
    // move.
    travelled_ += std::sqrt(dx * dx + dy * dy) * emitPerUnit;
    if (!(travelled_ >= 1)) return;
    // Capped while still a float, because converting a value too large for an int is undefined.
    const int n = static_cast<int>(std::min(travelled_, static_cast<float>(kMaxLiveParticles)));
    travelled_ -= static_cast<float>(n);
    Emit(n);
}

void ParticleEffect::Play() {
    if (!IsActiveAndEnabled()) return;
    // A negative count must become 0 here, since Emit converts it to size_t, where it would turn
    // into a huge number.
    Emit(std::max(count, 0));
}

void ParticleEffect::Emit(int wanted) {
    if (sprites.empty()) {
        Log::Warning("RENDER: particle effect on '" + Object().Path() + "' has no sprites; nothing emitted");
        return;
    }
    // The inner min keeps this unsigned subtraction from wrapping below zero.
    const size_t room = kMaxLiveParticles - std::min(particles_.size(), kMaxLiveParticles);
    const size_t emitted = std::min(static_cast<size_t>(wanted), room);
    if (emitted < static_cast<size_t>(wanted) && !warnedCap_) {
        warnedCap_ = true;
        Log::Warning("RENDER: particle effect on '" + Object().Path() + "' is at its cap of " + std::to_string(kMaxLiveParticles) +
                     " live particles; " + std::to_string(static_cast<size_t>(wanted) - emitted) + " not emitted");
    }
    if (emitted == 0) return;

    // The draws come from the world's generator, so changing their number or order changes what a
    // given seed produces, here and for later users of the generator.
    Random& random = GetWorld().Rng();
    const Vec3 origin = Object().Position();
    for (size_t i = 0; i < emitted; ++i) {
        Particle p;
        p.position = {origin.x, origin.y};
        p.sprite = random.Range(0, static_cast<int>(sprites.size()));
        // The spread is centred on the direction: direction 90 with spread 30 gives angles from 75
        // to 105 degrees.
        const float angle = (direction + random.Range(-0.5f * spread, 0.5f * spread)) * kDegToRad;
        const float v = speed.Pick(random);
        p.velocity = {v * std::cos(angle), v * std::sin(angle)};
        p.lifetime = lifetime.Pick(random);
        p.spin = spin.Pick(random);
        particles_.push_back(p);
    }
    // Add ignores an effect already listed, so emitting again while particles live does not make
    // them step twice per frame.
    GetWorld().GetSystem<ParticleSystem>().Add(Self<ParticleEffect>());
}

void ParticleEffect::Simulate(float dt) {
    if (!(dt > 0)) return;
    for (Particle& p : particles_) {
        // Exact for a constant pull, so the path does not depend on the frame rate.
        p.position.x += p.velocity.x * dt;
        // Uses the velocity from before this step, so it must run before the velocity changes.
        // With velocity 2 and gravity 10, one step of 0.1 rises 0.15, and two steps of 0.05 rise
        // 0.0875 + 0.0625, the same.
        p.position.y += p.velocity.y * dt - 0.5f * gravity * dt * dt;
        p.velocity.y -= gravity * dt;
        p.rotation += p.spin * dt;
        p.age += dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

namespace {
// A lifetime of zero or less counts as fully aged, which avoids dividing by zero and gives the end
// colour and size.
float LifeFraction(const Particle& p) { return p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f; }
}  // namespace

Color ParticleEffect::ColorOf(const Particle& p) const {
    const float t = LifeFraction(p);
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
            Lerp(startColor.a, endColor.a, t)};
}

float ParticleEffect::SizeOf(const Particle& p) const { return Lerp(startSize, endSize, LifeFraction(p)); }

void ParticleSystem::Add(Ref<ParticleEffect> effect) {
    if (std::find(effects_.begin(), effects_.end(), effect) == effects_.end()) effects_.push_back(effect);
}

void ParticleSystem::Run(Phase) {
    const float dt = world_.Time().deltaTime;
    for (const Ref<ParticleEffect>& ref : effects_) {
        // An inactive effect is skipped, so its particles neither move nor age until it is active
        // again.
        if (ParticleEffect* effect = ref.Get(); effect && effect->IsActiveAndEnabled()) effect->Simulate(dt);
    }
    // Effects that are gone or have nothing left to move leave the list; Play adds them again.
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [](const Ref<ParticleEffect>& ref) {
                                      const ParticleEffect* effect = ref.Get();
                                      return !effect || !effect->IsPlaying();
                                  }),
                   effects_.end());
}

}  // namespace engine
