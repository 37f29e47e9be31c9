// Game time and real time, timed sequences and delayed calls.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/reflection.h"
#include "support/test_world.h"

using engine::Sequence;
using engine::WaitGame;
using engine::WaitReal;
using testing_support::TestWorld;

namespace {

// The limit on the raw step shows in both deltas, while timeScale acts on the game delta alone:
// 0.1 s at scale 0.5 gives 0.05 game and 0.1 real. A negative or NaN step counts as no time, so
// neither clock runs backwards or turns into NaN.
TEST(Time, ScaleClampAndRealTime) {
    struct Case {
        float scale;
        float raw;
        float expectGame;
        float expectReal;
    };
    const Case cases[] = {
        {1.0f, 1.0f / 60, 1.0f / 60, 1.0f / 60},
        {0.0f, 1.0f / 60, 0.0f, 1.0f / 60},
        {0.5f, 0.1f, 0.05f, 0.1f},
        {1.0f, 5.0f, engine::TimeState::kDefaultMaxStep, engine::TimeState::kDefaultMaxStep},  // a hitch is cut
        {1.0f, -1.0f, 0.0f, 0.0f},
        {1.0f, NAN, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        engine::TimeState t;
        t.timeScale = c.scale;
        t.Advance(c.raw);
        EXPECT_FLOAT_EQ(t.deltaTime, c.expectGame) << "scale " << c.scale << " raw " << c.raw;
        EXPECT_FLOAT_EQ(t.unscaledDeltaTime, c.expectReal) << "scale " << c.scale << " raw " << c.raw;
    }
}

TEST(Time, NegativeTimeScaleIsRefused) {
    TestWorld w;
    w->SetTimeScale(-2);
    EXPECT_EQ(w->TimeScale(), 0);
}

class Waiter : public engine::Component {
public:
    Sequence GameThenReal() {
        log.push_back("begin");
        co_await WaitGame(0.8f);
        log.push_back("game");
        co_await WaitReal(0.8f);
        log.push_back("real");
    }
    Sequence RealOnly(float s) {
        co_await WaitReal(s);
        log.push_back("real-only");
    }
    // ticks belongs to the component and can't be read once it is gone. The static allTicks can,
    // so it is the counter that shows whether a sequence was resumed after its component ended.
    Sequence Forever() {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
            ++allTicks;
        }
    }
    Sequence StopsItself() {
        co_await engine::NextFrame();
        log.push_back("before-stop");
        // The stop comes from inside the running coroutine, whose frame has to stay alive until
        // the body suspends at the next co_await. Destroying a coroutine that is not suspended is
        // undefined behaviour.
        StopAllSequences();
        co_await engine::NextFrame();
        log.push_back("after-stop");  // never reached
    }
    void Ping() { log.push_back("ping"); }
    std::vector<std::string> log;
    int ticks = 0;
    static inline int allTicks = 0;  // outlives the component
};

TEST(Sequence, RunsToFirstWaitAtOnceThenWaitsInGameThenRealTime) {
    TestWorld w;
    auto r = w->CreateObject("W")->AddComponent<Waiter>();
    r->StartSequence(r->GameThenReal());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    // The steps bracket the waits: 0.75 s is short of 0.8, 0.85 s is past it. The real wait starts
    // when the game wait ends, so "real" is due at about 1.6 s, between 1.55 and 1.65.
    w.Seconds(0.75);
    EXPECT_EQ(r->log.size(), 1u);
    w.Seconds(0.1);
    EXPECT_EQ(r->log.back(), "game");
    w.Seconds(0.7);
    EXPECT_EQ(r->log.back(), "game");
    w.Seconds(0.1);
    EXPECT_EQ(r->log.back(), "real");
}

TEST(Sequence, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
    TestWorld w;
    auto r = w->CreateObject("W")->AddComponent<Waiter>();
    w->SetTimeScale(0);
    r->StartSequence(r->GameThenReal());
    r->StartSequence(r->RealOnly(0.5f));
    w.Seconds(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "real-only"}));
    w->SetTimeScale(1);
    // The held wait still needs its full 0.8 s, because the three seconds at scale 0 added nothing
    // to it.
    w.Seconds(0.85);
    EXPECT_EQ(r->log.back(), "game");
}

TEST(Sequence, EndsUnresumedWhenItsComponentGoes) {
    struct Case {
        const char* how;
        void (*end)(engine::World&, engine::Ref<Waiter>);
    };
    const Case cases[] = {
        {"object destroyed", [](engine::World& w, engine::Ref<Waiter> r) { w.DestroyImmediate(r->ObjectRef()); }},
        {"component removed", [](engine::World& w, engine::Ref<Waiter> r) { w.Destroy(r.Handle()); }},
        {"stopped", [](engine::World&, engine::Ref<Waiter> r) { r->StopAllSequences(); }},
    };
    for (const Case& c : cases) {
        TestWorld w;
        auto r = w->CreateObject("W")->AddComponent<Waiter>();
        r->StartSequence(r->Forever());
        w.Frames(3);
        EXPECT_EQ(r->ticks, 3) << c.how;
        // Taken before the end call, since r may refer to nothing afterwards. Three more frames
        // must add no tick, not even the first one after Destroy.
        const int before = Waiter::allTicks;
        c.end(*w, r);
        w.Frames(3);
        EXPECT_EQ(Waiter::allTicks, before) << c.how;
    }
}

TEST(Sequence, ASequenceMayStopItself) {
    TestWorld w;
    auto r = w->CreateObject("W")->AddComponent<Waiter>();
    r->StartSequence(r->StopsItself());
    w.Frames(5);
    EXPECT_EQ(r->log, (std::vector<std::string>{"before-stop"}));
}

TEST(Sequence, TwoStartsRunSideBySide) {
    TestWorld w;
    auto r = w->CreateObject("W")->AddComponent<Waiter>();
    r->StartSequence(r->GameThenReal());
    w.Seconds(0.4);
    r->StartSequence(r->GameThenReal());
    // The second run starts 0.4 s late and needs about 1.6 s, so both are done near 2.0 s, well
    // inside the 2.9 s simulated.
    w.Seconds(2.5);
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "real"), 2);
}

TEST(Invoke, CallsAnOperationByNameAfterAGameTimeDelay) {
    // Invoke finds the method by its registered name. Both Invoke tests register Waiter
    // themselves, so neither depends on the other having run first.
    engine::TypeRegistry::Global().Add<Waiter>("Waiter").Operation("Ping", &Waiter::Ping);
    TestWorld w;
    auto r = w->CreateObject("W")->AddComponent<Waiter>();
    r->Invoke("Ping", 1.0f);
    w->SetTimeScale(0);
    w.Seconds(2);
    EXPECT_TRUE(r->log.empty());
    w->SetTimeScale(1);
    w.Seconds(1.02);
    EXPECT_EQ(r->log, (std::vector<std::string>{"ping"}));
}

TEST(Invoke, AnUnknownOperationIsLoggedAndIgnored) {
    engine::TypeRegistry::Global().Add<Waiter>("Waiter").Operation("Ping", &Waiter::Ping);
    TestWorld w;
    auto r = w->CreateObject("W")->AddComponent<Waiter>();
    engine::LogCapture log;
    r->Invoke("Pong", 0.1f);
    w.Frames(30);
    EXPECT_TRUE(r->log.empty());
    // Exactly one message although 30 frames, about 0.5 s, go well past the 0.1 s delay: the
    // failed call is not retried.
    EXPECT_EQ(log.CountPrefix("SCENE: cannot invoke 'Pong' on Waiter"), 1);
}

TEST(Random, SameSeedSameRunAndRangesAreFair) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // The upper bound is excluded, so x runs from 3 to 16. The third generator has another
        // seed, and one differing draw in a hundred is enough.
        const int x = a.Range(3, 17);
        EXPECT_EQ(x, b.Range(3, 17));
        differs |= x != c.Range(3, 17);
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 17);
    }
    EXPECT_TRUE(differs);
    engine::Random r(7);
    int counts[2] = {0, 0};
    for (int i = 0; i < 10000; ++i) ++counts[r.Range(0, 2)];
    // A fair coin over 10000 draws has a standard deviation of 50, so 300 is six of them. An empty
    // range, as in the next check, yields its lower bound.
    EXPECT_NEAR(counts[0], 5000, 300);
    EXPECT_EQ(r.Range(5, 5), 5);
}

}  // namespace
