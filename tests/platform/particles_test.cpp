// Particle effects: bursts, motion under speed and gravity, life, colour and size over life, the
// cap, game time, and how particles reach the render list.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/particles.h"
#include "platform/render.h"
#include "support/test_world.h"

using engine::Color;
using engine::DataValue;
using engine::FloatRange;
using engine::Particle;
using engine::ParticleEffect;
using engine::ParticleSystem;
using engine::Ref;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

engine::SpriteAsset Sprite(const std::string& path, float side) {
    engine::SpriteAsset s;
    s.path = path;
    s.naturalSize = {side, side};
    return s;
}

// An effect at `at` with two confetti sprites, a fixed speed straight along `direction`, and a
// long life, so that a test changes only what it looks at.
Ref<ParticleEffect> AddEffect(TestWorld& w, Vec3 at = {1, 2, 0}) {
    engine::ObjectHandle o = w->CreateObject("Confetti");
    o->SetPosition(at);
    auto e = o->AddComponent<ParticleEffect>();
    e->sprites = {Sprite("art/confetti_red.svg", 0.28f), Sprite("art/confetti_blue.svg", 0.28f)};
    e->count = 10;
    // Equal ends turn a range into a fixed value, so with no spread each particle leaves along +x
    // at 2 units per second and the tests can name exact positions.
    e->speed = {2, 2};
    e->spread = 0;
    e->direction = 0;
    e->lifetime = {10, 10};
    return e;
}

size_t ParticleItems(engine::World& world) {
    size_t n = 0;
    for (const engine::DrawItem& item : engine::BuildRenderList(world)) n += item.kind == engine::DrawKind::Particle;
    return n;
}

class NoReferences : public engine::FieldContext {
public:
    // The comma sets the error text first and then yields an empty handle. The codec under test
    // reads plain numbers, so a request for an object would be a failure.
    engine::ObjectHandle ResolveObject(std::string_view, std::string& error) override { return error = "none", engine::ObjectHandle(); }
};

TEST(Particles, PlayEmitsOneBurstAtTheObjectAndAgainWhilePlaying) {
    TestWorld w;
    auto e = AddEffect(w);
    EXPECT_FALSE(e->IsPlaying());
    e->Play();
    // No frame has run since Play: the burst is there at once, at the object's position and with
    // age 0.
    ASSERT_EQ(e->Particles().size(), 10u);
    for (const Particle& p : e->Particles()) {
        EXPECT_FLOAT_EQ(p.position.x, 1);
        EXPECT_FLOAT_EQ(p.position.y, 2);
        EXPECT_FLOAT_EQ(p.age, 0);
    }
    EXPECT_EQ(ParticleItems(*w), 10u);
    w.Frames(3);
    e->Play();  // a second burst joins the first
    EXPECT_EQ(e->Particles().size(), 20u);
    EXPECT_EQ(ParticleItems(*w), 20u);
}

// A trail emits by distance travelled, not by time: nothing while the object stands still (a
// frozen clip, a paused game), one particle per 1/emitPerUnit units when it moves, and nothing
// while the effect is disabled.
TEST(Particles, ATrailEmitsByTheDistanceItsObjectTravels) {
    TestWorld w;
    auto e = AddEffect(w, {0, 0, 0});
    e->emitPerUnit = 3;
    w.Frames(10);
    EXPECT_EQ(e->Particles().size(), 0u) << "standing still";
    for (int i = 1; i <= 21; ++i) {  // 2.1 units in steps of 0.1: 6.3 particles due
        // 2.1 x 3 = 6.3 lies well between two whole numbers, so rounding in the summed steps
        // cannot change the 6. A path of exactly 2.0 units would sit on the edge between 5 and 6.
        e->Object().SetPosition({0.1f * static_cast<float>(i), 0, 0});
        w.Frames(1);
    }
    EXPECT_EQ(e->Particles().size(), 6u);
    e->SetEnabled(false);
    // From 2.1 to 5 is 2.9 units, worth more than eight particles at 3 per unit. Zero at the end
    // means that distance is measured afresh from where the object stands when the effect is
    // enabled again.
    e->Object().SetPosition({5, 0, 0});
    w.Frames(2);
    e->SetEnabled(true);
    w.Frames(2);
    EXPECT_EQ(e->Particles().size(), 0u) << "a jump while disabled leaves no trail (and disabling cleared the old one)";
}

TEST(Particles, PlayIsReachableByName) {
    engine::RegisterRenderTypes();
    TestWorld w;
    auto e = AddEffect(w);
    std::string error;
    ASSERT_TRUE(engine::InvokeOperation(*e, "Play", error)) << error;
    EXPECT_EQ(e->Particles().size(), 10u);
}

TEST(Particles, MotionFollowsSpeedAndGravityWhateverTheStep) {
    struct Case {
        const char* name;
        float direction, speed, gravity;
        float step;        // seconds per frame
        int frames;
        float x, y;        // expected position from (1, 2)
    };
    // At t = 0.5: x = 1 + v t cos(d), y = 2 + v t sin(d) - g t^2 / 2.
    const Case cases[] = {
        {"straight right", 0, 2, 0, 1.0f / 60, 30, 2, 2},
        {"thrown up, 60 fps", 90, 5, 10, 1.0f / 60, 30, 1, 3.25f},
        {"thrown up, 10 fps", 90, 5, 10, 0.05f, 10, 1, 3.25f},
        {"falling from rest", 0, 0, 4, 1.0f / 60, 30, 1, 1.5f},
        {"45 degrees with gravity", 45, 2, 9.8f, 0.025f, 20, 1 + 0.7071068f, 2 + 0.7071068f - 1.225f},
    };
    // Each row adds up to 0.5 seconds: 30 x 1/60, 10 x 0.05 or 20 x 0.025. Thrown up gives 2 + 5 x
    // 0.5 - 10 x 0.25 / 2 = 3.25 at both frame rates. Changing the speed first and then moving by
    // it would land at 3.125 with steps of 0.05, far outside the tolerance, so the motion has to
    // be exact for a constant pull.
    for (const Case& c : cases) {
        TestWorld w;
        auto e = AddEffect(w);
        e->count = 1;
        e->direction = c.direction;
        e->speed = {c.speed, c.speed};
        e->gravity = c.gravity;
        e->Play();
        for (int i = 0; i < c.frames; ++i) w->Step(c.step);
        ASSERT_EQ(e->Particles().size(), 1u) << c.name;
        EXPECT_NEAR(e->Particles()[0].position.x, c.x, 1e-4f) << c.name;
        EXPECT_NEAR(e->Particles()[0].position.y, c.y, 1e-4f) << c.name;
        EXPECT_NEAR(e->Particles()[0].age, 0.5f, 1e-5f) << c.name;
    }
}

TEST(Particles, ASeedGivesTheSameBurstAndRangesAreRespected) {
    auto run = [](uint64_t seed) {
        TestWorld w;
        // Seeded before Play, because the random speeds, angles, lives and sprites are drawn when
        // the burst is emitted.
        w->Rng().Seed(seed);
        auto e = AddEffect(w);
        e->count = 50;
        e->direction = 90;
        e->spread = 60;
        e->speed = {1, 3};
        e->lifetime = {5, 8};
        e->spin = {-90, 90};
        e->gravity = 3;
        e->Play();
        // Checked before a frame runs, while velocity is still the launch velocity: gravity would
        // bend both the speed and the angle. The spread of 60 is the full width of the fan, so a
        // direction of 90 gives 60 to 120 degrees.
        for (const Particle& p : e->Particles()) {
            const float speed = std::hypot(p.velocity.x, p.velocity.y);
            const float angle = std::atan2(p.velocity.y, p.velocity.x) / engine::kDegToRad;
            EXPECT_GE(speed, 1 - 1e-4f);
            EXPECT_LE(speed, 3 + 1e-4f);
            EXPECT_GE(angle, 60 - 1e-3f);
            EXPECT_LE(angle, 120 + 1e-3f);
            EXPECT_GE(p.lifetime, 5);
            EXPECT_LE(p.lifetime, 8);
            EXPECT_TRUE(p.sprite == 0 || p.sprite == 1);
        }
        // The shortest life is 5 seconds, so the burst is still whole after these frames, which
        // the size of 250 (50 particles x 5 values) confirms.
        w.Frames(45);
        std::vector<float> trace;
        for (const Particle& p : e->Particles()) {
            trace.insert(trace.end(), {p.position.x, p.position.y, p.rotation, p.lifetime, static_cast<float>(p.sprite)});
        }
        return trace;
    };
    const auto first = run(1234);
    EXPECT_EQ(first.size(), 250u);
    // Compared without a tolerance: the same seed and the same steps must give the same floats.
    EXPECT_EQ(run(1234), first);
    EXPECT_NE(run(99), first);
}

TEST(Particles, EveryParticleDiesAtItsLifetime) {
    TestWorld w;
    auto e = AddEffect(w);
    e->lifetime = {0.5f, 1.0f};
    e->count = 40;
    e->Play();
    w.Seconds(0.45);
    EXPECT_EQ(e->Particles().size(), 40u);
    // Now 0.70 seconds in, between the shortest and the longest life. The lives are random, so the
    // test asks for some dead and some alive, not for a number.
    w.Seconds(0.25);
    EXPECT_LT(e->Particles().size(), 40u);
    EXPECT_GT(e->Particles().size(), 0u);
    for (const Particle& p : e->Particles()) EXPECT_LT(p.age, p.lifetime);
    w.Seconds(0.32);
    EXPECT_TRUE(e->Particles().empty());
    EXPECT_EQ(ParticleItems(*w), 0u);
    EXPECT_EQ(w->GetSystem<ParticleSystem>().EffectCount(), 0u);  // nothing left to advance
    e->Play();  // and it plays again
    EXPECT_EQ(e->Particles().size(), 40u);
    EXPECT_EQ(w->GetSystem<ParticleSystem>().EffectCount(), 1u);
}

TEST(Particles, ColourAndSizeMoveOverLife) {
    TestWorld w;
    auto e = AddEffect(w);
    e->startColor = {1, 0, 0, 1};
    e->endColor = {0, 0, 1, 0};
    e->startSize = 2;
    e->endSize = 0;
    e->lifetime = {2, 2};
    struct Case {
        float age;
        Color color;
        float size;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 1}, 2},
        {0.5f, {0.75f, 0, 0.25f, 0.75f}, 1.5f},
        {1, {0.5f, 0, 0.5f, 0.5f}, 1},
        {1.5f, {0.25f, 0, 0.75f, 0.25f}, 0.5f},
        {2, {0, 0, 1, 0}, 0},
        {3, {0, 0, 1, 0}, 0},  // past the end holds the end values
    };
    // The share of life spent, age / lifetime, blends start into end in a straight line. Age 0.5
    // of 2 is 0.25: red 1 - 0.25 = 0.75, blue 0.25, size 2 x 0.75 = 1.5. Only these two fields are
    // set on the particle, so no world step is involved.
    for (const Case& c : cases) {
        Particle p;
        p.lifetime = 2;
        p.age = c.age;
        const Color got = e->ColorOf(p);
        EXPECT_NEAR(got.r, c.color.r, 1e-5f) << c.age;
        EXPECT_NEAR(got.b, c.color.b, 1e-5f) << c.age;
        EXPECT_NEAR(got.a, c.color.a, 1e-5f) << c.age;
        EXPECT_NEAR(e->SizeOf(p), c.size, 1e-5f) << c.age;
    }

    // The same through the render list, one second into a two-second life.
    e->count = 1;
    e->Play();
    // The same midpoint as the row with age 1: half of 2 seconds gives colour 0.5 and size factor
    // 1.
    w.Seconds(1.0);
    const auto items = engine::BuildRenderList(*w);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(items[0].color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(items[0].size.x, 0.28f, 1e-4f);  // natural 0.28 x size factor 1
}

TEST(Particles, AnEffectHoldsNoMoreThanItsCap) {
    TestWorld w;
    auto e = AddEffect(w);
    e->count = 1500;
    engine::LogCapture log;
    e->Play();
    e->Play();
    EXPECT_EQ(e->Particles().size(), ParticleEffect::kMaxLiveParticles);
    e->Play();
    EXPECT_EQ(e->Particles().size(), ParticleEffect::kMaxLiveParticles);
    // The second Play has room for 500 of its 1500, which leaves 1000 not emitted.
    EXPECT_EQ(log.CountPrefix("RENDER: particle effect on 'Confetti' is at its cap of 2000 live particles; 1000 not emitted"), 1);
    // The third Play drops its whole burst without a line of its own: the cap is reported once for
    // the effect.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Particles, GameTimeScaleZeroHoldsThem) {
    TestWorld w;
    auto e = AddEffect(w);
    e->gravity = 5;
    e->Play();
    w.Frames(6);
    const std::vector<Particle> before = e->Particles();
    w->SetTimeScale(0);
    w.Frames(120);
    ASSERT_EQ(e->Particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // Exact equality: a frame with no game time must leave the values untouched, even though
        // gravity and speed are not zero.
        EXPECT_EQ(e->Particles()[i].position, before[i].position);
        EXPECT_EQ(e->Particles()[i].age, before[i].age);
    }
    w->SetTimeScale(1);
    w.Frames(1);
    EXPECT_GT(e->Particles()[0].position.x, before[0].position.x);
}

TEST(Particles, ParticlesStayWhereTheyWereFlungWhenTheObjectMoves) {
    TestWorld w;
    auto e = AddEffect(w);
    // With no speed of their own, the particles could shift only by following the object, so this
    // shows that their positions are in world space.
    e->speed = {0, 0};
    e->Play();
    e->Object().SetPosition({8, 8, 0});
    w.Frames(5);
    for (const Particle& p : e->Particles()) EXPECT_EQ(p.position, (engine::Vec2{1, 2}));
}

TEST(Particles, DestroyingDisablingOrHidingEndsThem) {
    struct Case {
        const char* name;
        void (*end)(TestWorld&, Ref<ParticleEffect>);
    };
    const Case cases[] = {
        {"object destroyed", [](TestWorld& w, Ref<ParticleEffect> e) { w->Destroy(e->ObjectRef()); }},
        {"component destroyed", [](TestWorld& w, Ref<ParticleEffect> e) { w->Destroy(e.Handle()); }},
        {"disabled", [](TestWorld&, Ref<ParticleEffect> e) { e->SetEnabled(false); }},
        {"object hidden", [](TestWorld&, Ref<ParticleEffect> e) { e->Object().SetActive(false); }},
    };
    for (const Case& c : cases) {
        TestWorld w;
        auto e = AddEffect(w);
        e->Play();
        w.Frames(2);
        c.end(w, e);
        // Destroy takes effect at the end of a frame, so the cases that use it need a frame before
        // the checks.
        w.Frames(2);
        EXPECT_EQ(ParticleItems(*w), 0u) << c.name;
        EXPECT_EQ(w->GetSystem<ParticleSystem>().EffectCount(), 0u) << c.name;
        // The Ref is false once its component is gone, as in the first two rows; the rest applies
        // to the disabled and the hidden effect.
        if (e) {
            EXPECT_TRUE(e->Particles().empty()) << c.name;
            e->Play();  // an effect that is not active and enabled emits nothing
            EXPECT_TRUE(e->Particles().empty()) << c.name;
        }
    }
}

TEST(Particles, PlayOnAwakeBurstsWhenTheEffectComesAlive) {
    TestWorld w;
    engine::ObjectHandle o = w->CreateObject("Celebration");
    // The object stays inactive while the fields are filled in. Added to an active object, the
    // effect would come alive before its sprites, count and playOnAwake were set.
    o->SetActive(false);
    auto e = o->AddComponent<ParticleEffect>();
    e->sprites = {Sprite("art/star_sparkle.svg", 0.5f)};
    e->count = 7;
    e->playOnAwake = true;
    EXPECT_TRUE(e->Particles().empty());
    o->SetActive(true);
    EXPECT_EQ(e->Particles().size(), 7u);
}

TEST(Particles, AnEffectWithoutSpritesWarnsAndEmitsNothing) {
    TestWorld w;
    auto e = AddEffect(w);
    e->sprites.clear();
    engine::LogCapture log;
    e->Play();
    EXPECT_TRUE(e->Particles().empty());
    EXPECT_EQ(log.Count("RENDER: particle effect on 'Confetti' has no sprites; nothing emitted"), 1);
}

TEST(Particles, ParticlesSortWithSpritesByOrderAndDepth) {
    TestWorld w;
    auto behind = w->CreateObject("Behind")->AddComponent<engine::SpriteRenderer>();
    behind->sprite = Sprite("art/bench.svg", 4);
    auto front = w->CreateObject("Front")->AddComponent<engine::SpriteRenderer>();
    front->sprite = Sprite("art/banner.svg", 4);
    front->sortingOrder = 10;
    auto e = AddEffect(w, {0, 0, -1});
    e->count = 3;
    e->sortingOrder = 5;
    e->startSize = 2;
    // Expected order: Behind, the three particles at order 5, then Front at order 10. The
    // particles are nearer at z -1, yet Front comes last: the sorting order decides before depth.
    e->Play();

    const auto items = engine::BuildRenderList(*w);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].source, behind.Handle());
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(items[i].kind, engine::DrawKind::Particle);
        EXPECT_EQ(items[i].source, e.Handle());
        EXPECT_EQ(items[i].sortingOrder, 5);
        EXPECT_FLOAT_EQ(items[i].position.z, -1);
        EXPECT_NEAR(items[i].size.x, 0.56f, 1e-5f);
        // Items keep the order of Particles(), so item i belongs to particle i - 1; its sprite
        // field is an index into the effect's list.
        EXPECT_EQ(items[i].sprite.path, e->sprites[static_cast<size_t>(e->Particles()[i - 1].sprite)].path);
    }
    EXPECT_EQ(items[4].source, front.Handle());
}

TEST(Particles, RangesComeFromANumberOrAPair) {
    NoReferences context;
    struct Case {
        const char* name;
        DataValue value;
        bool ok;
        FloatRange range;
    };
    const Case cases[] = {
        {"number", DataValue(2.5), true, {2.5f, 2.5f}},
        {"pair", DataValue(DataValue::List{DataValue(1.0), DataValue(3.0)}), true, {1, 3}},
        {"reversed pair", DataValue(DataValue::List{DataValue(3.0), DataValue(1.0)}), false, {}},
        {"one item", DataValue(DataValue::List{DataValue(3.0)}), false, {}},
        {"text", DataValue(std::string("fast")), false, {}},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no row expects, so a read that reports success without writing
        // both ends is caught.
        FloatRange range{-1, -1};
        std::string error;
        EXPECT_EQ(engine::FieldCodec<FloatRange>::Read(c.value, context, range, error), c.ok) << c.name << ": " << error;
        if (c.ok) {
            EXPECT_EQ(range, c.range) << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
}

}  // namespace
