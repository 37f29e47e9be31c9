// The clip-end relay and the station frame's registration: AnimationHandler passes a clip's end
// to the live sneaker sole station and to no other; a station registered on the frame carries the
// frame's fields and Nextlevel.
#include "sneaker/animation_handler.h"

#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/reflection.h"
#include "sneaker/jogger_manager.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// A station manager of its own that counts the clip ends it hears.
class CountingStation : public game::StationManager {
public:
    CountingStation() : StationManager(game::StationStyle{}) {}
    void AnimationComplete() { ++heard; }
    int heard = 0;
};

void RegisterCountingStation() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::TypeRegistry::Global()
        .Add<CountingStation>("CountingStation")
        .Inherits<game::StationManager>()
        .Operation("AnimationComplete", &CountingStation::AnimationComplete);
}

TEST(AnimationHandler, RelaysToTheLiveSoleStationOnly) {
    game::RegisterGameTypes();
    RegisterCountingStation();
    TestWorld w;
    auto other = w->CreateObject("Other")->AddComponent<CountingStation>();
    auto relay = w->CreateObject("Tools")->AddComponent<game::AnimationHandler>();
    w.Frames(1);
    ASSERT_FALSE(game::JoggerManager::Instance);
    relay->AnimationEnd();  // no sole station yet: nobody hears it, and nothing breaks
    EXPECT_EQ(other->heard, 0) << "another station with an AnimationComplete is not told";

    auto first = w->CreateObject("Sole")->AddComponent<game::JoggerManager>();
    w.Frames(1);
    ASSERT_EQ(game::JoggerManager::Instance, first);
    relay->AnimationEnd();
    relay->AnimationEnd();
    EXPECT_EQ(first->StepCount(), 2);
    EXPECT_EQ(other->heard, 0);

    // The station of a later visit takes over once the first one has gone.
    w->Destroy(first->ObjectRef());
    w.Frames(1);
    auto second = w->CreateObject("Sole again")->AddComponent<game::JoggerManager>();
    w.Frames(1);
    ASSERT_EQ(game::JoggerManager::Instance, second);
    relay->AnimationEnd();
    EXPECT_EQ(second->StepCount(), 1);
}

TEST(AnimationHandler, AStationRegisteredOnTheFrameCarriesItsFieldsAndNextlevel) {
    game::RegisterGameTypes();
    RegisterCountingStation();
    for (const char* type : {"JoggerManager", "CountingStation"}) {
        const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(type);
        ASSERT_TRUE(info) << type;
        for (const char* field : {"Level", "Indicator", "Nextbtn"}) EXPECT_TRUE(info->FindField(field)) << type << "." << field;
        EXPECT_TRUE(info->FindOperation("Nextlevel")) << type;
        EXPECT_TRUE(info->create) << type << " can be placed in a scene";
    }
    const engine::TypeInfo* base = engine::TypeRegistry::Global().Find("StationManager");
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->create) << "the frame alone is no station";
}

}  // namespace
