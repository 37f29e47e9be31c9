// The script driver: commands, expectations, and the failure message.
#include <gtest/gtest.h>

#include "platform/script_driver.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

class PressCounter : public engine::Component {
public:
    void Update() override {
        const engine::Input& in = GetWorld().GetInput();
        presses += in.PointerPressedThisFrame();
        held += in.PointerHeld();
        releases += in.PointerReleasedThisFrame();
        backs += in.BackPressedThisFrame();
    }
    int presses = 0, held = 0, releases = 0, backs = 0;
};

struct ScriptResult {
    bool ok;
    std::string failure;
};

ScriptResult RunScript(engine::World& world, const std::string& text) {
    engine::ScriptDriver driver(world);
    std::vector<engine::ScriptLine> lines;
    std::string failure;
    if (!engine::ParseScript(text, "t.script", lines, failure)) return {false, failure};
    const bool ok = driver.Run(lines, "t.script", failure);
    return {ok, failure};
}

TEST(ScriptDriver, PlaysInputAndTimeThroughTheWorld) {
    TestWorld w;
    w->RegisterScene("Bench", [](engine::World& world, std::string&) {
        world.CreateObject("Counter")->AddComponent<PressCounter>();
        world.CreateObject("Target")->SetLocalPosition({2.5f, -1, 0});
        return true;
    });
    ASSERT_TRUE(w->LoadSceneNow("Bench"));
    const ScriptResult r = RunScript(*w, R"(
        # a comment, then a blank line

        frames 2
        press object Target
        hold 0.5            # 30 frames
        drag world 0 0 to world 1 1 over 0.25
        release
        back
        seconds 1
        expect scene Bench
        expect position Target 2.5 -1
        network off
        expect network off
        setting ConsentSet 1
        expect setting ConsentSet 1
        expect setting AdsPopUp missing
        timescale 0
        expect not timescale 1
        real-seconds 0.5
    )");
    ASSERT_TRUE(r.ok) << r.failure;
    auto counter = w->Find("Counter")->GetComponent<PressCounter>();
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(counter->releases, 1);
    EXPECT_EQ(counter->backs, 1);
    EXPECT_EQ(counter->held, 1 + 30 + 15);
    EXPECT_NEAR(w->Time().time, (2 + 1 + 30 + 15 + 1 + 1) / 60.0 + 1.0, 1e-3);
    const engine::Vec3 at = w->MainCamera().ScreenToWorld(w->GetInput().PointerPosition());
    EXPECT_NEAR(at.x, 1, 1e-3) << "the drag ends where its path ends";
}

TEST(ScriptDriver, AFalseExpectationFailsWithFileLineExpectedAndFound) {
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"frames 1\nexpect scene Selection\n", "t.script:2: expected scene Selection, found scene Bench"},
        {"expect active Missing true", "t.script:1: expected active Missing true, found no object 'Missing'"},
        {"expect position Thing 1 2 tolerance 0.5", "t.script:1: expected position Thing 1 2 tolerance 0.5, found position 0 0 0"},
        {"expect log \"never written\"", "t.script:1: expected log never written, found no such log line"},
        {"wait-until scene Other timeout 0.5", "t.script:1: waited 0.5 s for scene Other, found scene Bench"},
        {"jump 3", "t.script:1: unknown command 'jump'"},
        {"expect colour Thing", "t.script:1: unknown condition 'colour'"},
        {"frames many", "t.script:1: frames: 'many' is not a count"},
        {"hold 1", "t.script:1: hold: the pointer is not pressed (press first)"},
        {"timescale 0\nseconds 1", "t.script:2: seconds: game time stands still (timescale 0); use real-seconds"},
        {"note \"unclosed", "t.script:1: a quoted text is not closed"},
    };
    for (const Case& c : cases) {
        TestWorld w;
        w->RegisterScene("Bench", [](engine::World& world, std::string&) {
            world.CreateObject("Thing");
            return true;
        });
        ASSERT_TRUE(w->LoadSceneNow("Bench"));
        const ScriptResult r = RunScript(*w, c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.failure, c.failure) << c.script;
    }
}

TEST(ScriptDriver, WaitUntilStopsAsSoonAsTheConditionHolds) {
    TestWorld w;
    w->RegisterScene("A", [](engine::World&, std::string&) { return true; });
    w->RegisterScene("B", [](engine::World&, std::string&) { return true; });
    ASSERT_TRUE(w->LoadSceneNow("A"));
    class Loader : public engine::Component {
    public:
        void Update() override {
            if (GetWorld().Time().frameCount == 10) GetWorld().LoadScene("B");
        }
    };
    engine::ObjectHandle keeper = w->CreateObject("Keeper");
    keeper->AddComponent<Loader>();
    w->KeepAcrossLoads(keeper);
    const ScriptResult r = RunScript(*w, "wait-until scene B timeout 5\nexpect scene B\n");
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(w->Time().frameCount, 10u);
}

}  // namespace
