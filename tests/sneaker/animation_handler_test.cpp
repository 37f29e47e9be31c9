// The clip-end relay and the station frame's registration: AnimationHandler passes a clip's end
// to the manager the scene names, or to the live sneaker sole station when it names none; a
// station registered on the frame carries the frame's fields and Nextlevel.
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

TEST(AnimationHandler, RelaysToTheManagerTheSceneNamesElseToTheSoleStation) {
    game::RegisterGameTypes();
    RegisterCountingStation();
    TestWorld w;
    auto sole = w->CreateObject("Sole")->AddComponent<game::JoggerManager>();
    auto other = w->CreateObject("Other")->AddComponent<CountingStation>();
    auto relay = w->CreateObject("Tools")->AddComponent<game::AnimationHandler>();
    w.Frames(1);
    ASSERT_EQ(game::JoggerManager::Instance, sole);

    relay->AnimationEnd();
    EXPECT_EQ(sole->StepCount(), 1) << "no manager named: the sneaker sole station hears it";
    relay->Manager = other;
    relay->AnimationEnd();
    relay->AnimationEnd();
    EXPECT_EQ(other->heard, 2);
    EXPECT_EQ(sole->StepCount(), 1) << "a named manager is the only one to hear it";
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
