// The live parts of a world: found by kind in the world that has them, gone with their component,
// the latest of a kind winning; the running station by its class or an interface; and the scene
// advance on an object.
#include "services/live.h"

#include <gtest/gtest.h>

#include "platform/scene_object.h"
#include "services/placement.h"
#include "services/station.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// A component that also implements the interface the lookups ask for, so one object can be stored
// as a component and found again as an `ExitQuestion`.
class Question final : public engine::Component, public game::ExitQuestion {
public:
    bool Showing() const override { return showing; }
    bool showing = false;
};

// Counts its calls for the scene advance test. It is a component but no `ExitQuestion`, so it also
// serves as the wrong kind in the first test.
class Advance final : public engine::Component, public game::SceneAdvance {
public:
    void GoToNextScene() override { ++calls; }
    int calls = 0;
};

// Both a station and a placement listener, so the same live object can be asked for by its class
// and by an interface that `StationManager` itself doesn't supply.
class PartsStation final : public game::StationManager, public game::PlacementListener {
public:
    PartsStation() : StationManager(game::StationStyle{}) {}
    void NextItem() override { ++placed; }
    int placed = 0;
};

// A station without the listener interface: while it is live, a lookup by that interface has to
// come back empty.
class PlainStation final : public game::StationManager {
public:
    PlainStation() : StationManager(game::StationStyle{}) {}
};

TEST(LiveParts, EachWorldHasItsOwnAndOneThatGoesIsAbsent) {
    TestWorld a, b;
    EXPECT_EQ(game::Live<game::ExitQuestion>(*a), nullptr) << "nothing live before anything wakes";
    auto first = a->CreateObject("First")->AddComponent<Question>();
    game::MakeLive<game::ExitQuestion>(*first);
    EXPECT_EQ(game::Live<game::ExitQuestion>(*a), first.Get());
    EXPECT_EQ(game::Live<game::ExitQuestion>(*b), nullptr) << "another world's part is not this world's";

    auto second = a->CreateObject("Second")->AddComponent<Question>();
    game::MakeLive<game::ExitQuestion>(*second);
    EXPECT_EQ(game::Live<game::ExitQuestion>(*a), second.Get()) << "the latest of a kind wins";

    // The `MakeLive` call compiles for a component of the wrong kind, so the kind is settled at
    // run time; the previous part must stay the answer.
    auto advance = a->CreateObject("NotAQuestion")->AddComponent<Advance>();
    game::MakeLive<game::ExitQuestion>(*advance);
    EXPECT_EQ(game::Live<game::ExitQuestion>(*a), second.Get()) << "a component of another kind is never taken for one";

    // `first` still exists at this point, so a null result shows that the lookup keeps one entry
    // per kind and doesn't fall back to older ones.
    a->DestroyImmediate(second->ObjectRef());
    EXPECT_EQ(game::Live<game::ExitQuestion>(*a), nullptr) << "destroyed, it is absent (the earlier one is not brought back)";
}

TEST(LiveParts, TheRunningStationIsReachedByItsClassOrAnInterfaceItImplements) {
    TestWorld w;
    EXPECT_EQ(game::LiveStation<PartsStation>(*w), nullptr);
    auto parts = w->CreateObject("Parts")->AddComponent<PartsStation>();  // Awake makes it live
    EXPECT_EQ(game::LiveStation<PartsStation>(*w), parts.Get());
    // The listener is a second base of the station, so its address can differ from the object's.
    // The cast gives the pointer the lookup should return.
    EXPECT_EQ(game::LiveStation<game::PlacementListener>(*w), static_cast<game::PlacementListener*>(parts.Get()));
    EXPECT_EQ(game::LiveStation<PlainStation>(*w), nullptr) << "the live station is not a station of another class";

    // `parts` is not destroyed here: it loses its place because a later station woke, which is why
    // the listener lookup below finds nothing.
    auto plain = w->CreateObject("Plain")->AddComponent<PlainStation>();
    EXPECT_EQ(game::LiveStation<PlainStation>(*w), plain.Get()) << "the station that woke last is the live one";
    EXPECT_EQ(game::LiveStation<game::PlacementListener>(*w), nullptr);
}

TEST(LiveParts, TheSceneAdvanceIsFoundOnTheObjectItself) {
    TestWorld w;
    engine::ObjectHandle holder = w->CreateObject("Holder");
    engine::ObjectHandle other = w->CreateObject("Other");
    auto advance = holder->AddComponent<Advance>();
    EXPECT_TRUE(game::GoToNextSceneOn(*holder));
    EXPECT_EQ(advance->calls, 1);
    EXPECT_FALSE(game::GoToNextSceneOn(*other)) << "an object without one advances nothing";
    // Still 1 after the second call, so the failed lookup did not reach the advance on the other
    // object.
    EXPECT_EQ(advance->calls, 1);
}

}  // namespace
