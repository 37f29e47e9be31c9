// The script driver: commands, expectations, and the failure message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/ad_script.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "platform/script_driver.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Adds up the input flags once per frame, so each total is the number of frames in which that flag
// was set.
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

// `failure` holds the parser's message or the driver's, so a test checks both in the same way.
struct ScriptResult {
    bool ok;
    std::string failure;
};

// Parses and runs a text under the name "t.script", which is why expected messages begin with it.
// Each call makes a new driver, so whatever a driver counts from its own creation starts afresh;
// tests that depend on that make the driver themselves.
ScriptResult RunScript(engine::World& world, const std::string& text) {
    engine::ScriptDriver driver(world);
    engine::ads::AddScriptCommands(driver);  // the ad module's words, as the game's runs have them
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
    // One frame for the press, 30 for holding half a second and 0.25 x 60 = 15 for the drag. The
    // frame of the release does not count as held.
    EXPECT_EQ(counter->held, 1 + 30 + 15);
    // The frames are 2, press 1, hold 30, drag 15, release 1 and back 1, which is 50, and then one
    // whole second: about 1.833 s. The closing real-seconds adds nothing, because the time scale
    // is 0 by then.
    EXPECT_NEAR(w->Time().time, (2 + 1 + 30 + 15 + 1 + 1) / 60.0 + 1.0, 1e-3);
    // Turns the pointer's last place on the screen back into world units, to compare it with the
    // (1, 1) that the script dragged to.
    const engine::Vec3 at = w->MainCamera().ScreenToWorld(w->GetInput().PointerPosition());
    EXPECT_NEAR(at.x, 1, 1e-3) << "the drag ends where its path ends";
}

TEST(ScriptDriver, AFalseExpectationFailsWithFileLineExpectedAndFound) {
    struct Case {
        // A std::string and not a char pointer, because one script contains a NUL byte. The s
        // suffix on that literal keeps its full length; without it the text would end at the NUL.
        std::string script;
        const char* failure;
    };
    using namespace std::string_literals;
    // The "expected" half repeats the condition as written but without its quotes; the "found"
    // half tells what the world held. Columns count from 1: in "expect scene Se" the last letter
    // is column 15, so the NUL after it is column 16.
    const Case cases[] = {
        {"frames 1\nexpect scene Selection\n", "t.script:2: expected scene Selection, found scene Bench"},
        {"expect active Missing true", "t.script:1: expected active Missing true, found no object 'Missing'"},
        {"expect position Thing 1 2 tolerance 0.5", "t.script:1: expected position Thing 1 2 tolerance 0.5, found position 0 0 0"},
        {"expect log \"never written\"", "t.script:1: expected log never written, found no such log line"},
        {"wait-until scene Other timeout 0.5", "t.script:1: waited 0.5 s for scene Other, found scene Bench"},
        {"jump 3", "t.script:1: unknown command 'jump'"},
        {"expect colour Thing", "t.script:1: unknown condition 'colour'"},
        {"frames many", "t.script:1: frames: 'many' is not a count of frames from 0 to 216000 (usage: frames N)"},
        {"hold 1", "t.script:1: hold: the pointer is not pressed (press first)"},
        {"timescale 0\nseconds 1", "t.script:2: seconds: game time stands still (timescale 0); use real-seconds"},
        {"note \"unclosed", "t.script:1: a quoted text is not closed"},
        // A NUL byte in a word would cut short the message that quotes it.
        {"frames 1\nexpect scene Se\0lection\n"s, "t.script:2: column 16 holds the control byte 0x00; a script is plain text"},
        {"note \"a\x1b[2Jb\"", "t.script:1: column 8 holds the control byte 0x1B; a script is plain text"},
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
            // True in one frame only, so the load is requested once, in the middle of frame 10.
            if (GetWorld().Time().frameCount == 10) GetWorld().LoadScene("B");
        }
    };
    engine::ObjectHandle keeper = w->CreateObject("Keeper");
    keeper->AddComponent<Loader>();
    w->KeepAcrossLoads(keeper);
    const ScriptResult r = RunScript(*w, "wait-until scene B timeout 5\nexpect scene B\n");
    ASSERT_TRUE(r.ok) << r.failure;
    // The load asked for in frame 10 is served at the end of that frame, and the condition is
    // checked before another frame starts. The timeout of 5 s would have allowed 300 frames.
    EXPECT_EQ(w->Time().frameCount, 10u);
}

// A component with scene data, operations of the three kinds, and private run-time state that
// is published read-only.
class Probe : public engine::Component {
public:
    int Count = 0;
    std::string Label;
    engine::ObjectHandle Target;
    engine::Color Tint{1, 1, 1, 1};
    std::vector<int> Steps;

    // Bump, Add and Aim stand for the three forms of operation that a script can call: without an
    // argument, with an integer and with an object.
    void Bump() { ++hits; }
    void Add(int n) { hits += n; }
    void Aim(engine::ObjectHandle o) { Target = o; }
    int Hits() const { return hits; }

    // A Field can be written by scene files and by `set`, while a ReadOnly name can only be read.
    // A read-only value comes from a getter or from any function of the component, so private
    // state can be shown under a name of its own. This runs for each Bench, so registering again
    // must be accepted.
    static void Register() {
        engine::TypeRegistry::Global()
            .Add<Probe>("Probe")
            .Field("Count", &Probe::Count)
            .Field("Label", &Probe::Label)
            .Field("Target", &Probe::Target)
            .Field("Tint", &Probe::Tint)
            .Field("Steps", &Probe::Steps)
            .ReadOnly("hits", &Probe::Hits)
            .ReadOnly("shared", [](const Probe&) { return shared; })
            .Operation("Bump", &Probe::Bump)
            .Operation("Add", &Probe::Add)
            .Operation("Aim", &Probe::Aim);
    }
    // Belongs to the class and not to an object; its lambda ignores the component it is given.
    static inline int shared = 7;

private:
    int hits = 0;
};

// A world in the scene "Bench" with a Probe on "Box" and two more objects.
struct Bench {
    // The types are registered before the load. The check uses EXPECT because ASSERT returns from
    // the function, which a constructor does not allow.
    Bench() {
        Probe::Register();
        w->RegisterScene("Bench", [](engine::World& world, std::string&) {
            world.CreateObject("Box")->AddComponent<Probe>();
            world.CreateObject("Other");
            world.CreateObject("Thing");
            return true;
        });
        EXPECT_TRUE(w->LoadSceneNow("Bench"));
    }
    // Looks the component up again at each call and does not check the result, so it may be used
    // only while the scene "Bench" with its "Box" is loaded.
    Probe& probe() { return *w->Find("Box")->GetComponent<Probe>(); }
    ScriptResult Run(const std::string& text) { return RunScript(*w, text); }
    TestWorld w;
};

TEST(ScriptDriver, CallRunsAnOperationWithNoArgumentAnIntegerOrAnObject) {
    Bench b;
    // Bump adds 1 and Add adds 41, which gives the 42 read back through the read-only field. The
    // word null clears an object reference, and an empty reference reads back as null.
    const ScriptResult r = b.Run(R"(
        call Box Probe.Bump
        call Box Probe.Add 41
        call Box Probe.Aim Other
        expect field Box Probe.hits 42
        expect field Box Probe.Target Other
        call Box Probe.Aim null
        expect field Box Probe.Target null
    )");
    ASSERT_TRUE(r.ok) << r.failure;
    // Reads the value from the component itself, so the script's own reading is not the only
    // proof.
    EXPECT_EQ(b.probe().Hits(), 42);
}

TEST(ScriptDriver, SetWritesSceneDataAsASceneFileWouldAndReadsItBack) {
    Bench b;
    // Quotes keep a space or a # inside one word. The colour is written as hex digits but read
    // back as four fractions: 0x80 is 128, and 128/255 is 0.5019608.
    const ScriptResult r = b.Run(R"(
        set Box Probe.Count -3
        set Box Probe.Label "two words"
        set Box Probe.Target Other
        set Box Probe.Tint "#FF000080"      # quoted: '#' starts a comment
        set Box Probe.Steps "[1, 2, 3]"
        expect field Box Probe.Count -3
        expect field Box Probe.Label "two words"
        expect field Box Probe.Target Other
        expect field Box Probe.Tint "[1, 0, 0, 0.5019608]"
        expect field Box Probe.Steps "[1, 2, 3]"
        expect field Box Probe.shared 7
    )");
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(b.probe().Count, -3);
    EXPECT_EQ(b.probe().Label, "two words");
    EXPECT_EQ(b.probe().Steps, (std::vector<int>{1, 2, 3}));
}

// Whether a component is switched on reads on every type, its own fields or not.
TEST(ScriptDriver, EveryComponentTellsWhetherItIsSwitchedOn) {
    Bench b;
    // Probe::Register does not mention "enabled", so the name must come from what all component
    // types share.
    ScriptResult r = b.Run("expect field Box Probe.enabled true");
    ASSERT_TRUE(r.ok) << r.failure;
    b.probe().SetEnabled(false);
    r = b.Run("expect field Box Probe.enabled false");
    ASSERT_TRUE(r.ok) << r.failure;
    r = b.Run("expect field Box Probe.enabled true");
    EXPECT_FALSE(r.ok);
    // The script asked for true, so "Probe.enabled false" can only come from the "found" half of
    // the message.
    EXPECT_NE(r.failure.find("Probe.enabled false"), std::string::npos) << r.failure;
}

TEST(ScriptDriver, ABadCallOrSetFailsAtItsLineNamingWhatIsWrongAndChangesNothing) {
    struct Case {
        const char* line;
        const char* failure;
    };
    // Covers the target (object, component, field), the value and the number of words. 2147483648
    // is one more than the largest 32-bit integer and must be refused, not wrapped. "[1, x]" does
    // not read as a list, so it counts as a text. Count is a field, and therefore no operation of
    // that name exists.
    const Case cases[] = {
        {"set Box Probe.hits 5", "t.script:1: set: Probe.hits is run-time state (read-only); only the game changes it"},
        {"set Box Probe.shared 5", "t.script:1: set: Probe.shared is run-time state (read-only); only the game changes it"},
        {"set Box Probe.enabled false", "t.script:1: set: Probe.enabled is run-time state (read-only); only the game changes it"},
        {"set Box Probe.Count 1.5", "t.script:1: set: Probe.Count: expected a whole number in the 32-bit range, found 1.500000"},
        {"set Box Probe.Count 99999999999", "t.script:1: set: Probe.Count: expected a whole number in the 32-bit range, found 99999999999.000000"},
        {"set Box Probe.Target Nowhere", "t.script:1: set: Probe.Target: no object 'Nowhere'"},
        {"set Box Probe.Steps \"[1, x]\"", "t.script:1: set: Probe.Steps: expected a list, found a text"},
        {"set Box Probe.Nope 1", "t.script:1: set: Probe has no field 'Nope'"},
        {"set Box Nope.Count 1", "t.script:1: set: no component type 'Nope'"},
        {"set Other Probe.Count 1", "t.script:1: set: no Probe on 'Other' (it has none)"},
        {"set Gone Probe.Count 1", "t.script:1: set: no object 'Gone'"},
        {"set Box Probe.Count 1 2", "t.script:1: set: unexpected '2' (usage: set PATH Type.Field VALUE)"},
        {"set Box ProbeCount 1", "t.script:1: set: 'ProbeCount' is not Type.Field"},
        {"call Box Probe.Bump 3", "t.script:1: call: unexpected '3' (usage: call PATH Type.Operation [ARG])"},
        {"call Box Probe.Add", "t.script:1: call: expected a whole number (the operation's argument) (usage: call PATH Type.Operation [ARG])"},
        {"call Box Probe.Add x", "t.script:1: call: 'x' is not a whole number (the operation's argument) from -2147483648 to 2147483647 (usage: call PATH Type.Operation [ARG])"},
        {"call Box Probe.Add 2147483648", "t.script:1: call: '2147483648' is not a whole number (the operation's argument) from -2147483648 to 2147483647 (usage: call PATH Type.Operation [ARG])"},
        {"call Box Probe.Aim Nowhere", "t.script:1: call: no object 'Nowhere'"},
        {"call Box Probe.Fly", "t.script:1: call: Probe has no operation 'Fly'"},
        {"call Box Probe.Count", "t.script:1: call: Probe has no operation 'Count'"},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so the zeros checked below are the starting values and not
        // those left by another row.
        Bench b;
        const ScriptResult r = b.Run(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.failure, c.failure) << c.line;
        // Checked after each row, whatever the row aimed at: the value is converted and tested in
        // full before anything is written.
        EXPECT_EQ(b.probe().Count, 0) << c.line;
        EXPECT_EQ(b.probe().Hits(), 0) << c.line;
        EXPECT_FALSE(b.probe().Target) << c.line;
        EXPECT_TRUE(b.probe().Steps.empty()) << c.line;
    }
}

TEST(ScriptDriver, EveryLineIsReadStrictlyAndFailsNamingTheWord) {
    struct Case {
        const char* line;
        const char* failure;
    };
    // The limits appear in the messages: 216000 frames are 3600 s at 60 frames a second, and the
    // shortest drag, 0.016666668 s, is one frame. A condition that is read but does not hold
    // answers "expected ..., found ...", while one that cannot be read answers with its own word
    // and often its usage; the rows for "expect field" show both.
    const Case cases[] = {
        {"frames 2 3", "frames: unexpected '3' (usage: frames N)"},
        {"frames -1", "frames: '-1' is not a count of frames from 0 to 216000 (usage: frames N)"},
        {"frames 999999999999999999999", "frames: '999999999999999999999' is not a count of frames from 0 to 216000 (usage: frames N)"},
        {"frames 0x10", "frames: '0x10' is not a count of frames from 0 to 216000 (usage: frames N)"},
        {"seconds 1e30", "seconds: '1e30' is not a number of seconds from 0 to 3600 (usage: seconds S)"},
        {"seconds nan", "seconds: 'nan' is not a number of seconds from 0 to 3600 (usage: seconds S)"},
        {"real-seconds 1 more", "real-seconds: unexpected 'more' (usage: real-seconds S)"},
        {"wait-until scene Bench timeout 1e30", "wait-until: '1e30' is not a number of seconds from 0 to 3600 (usage: wait-until CONDITION timeout S)"},
        {"wait-until scene Bench", "wait-until: expected CONDITION timeout S (usage: wait-until CONDITION timeout S)"},
        {"wait-until scene Bench extra timeout 1", "scene: unexpected 'extra' (usage: scene NAME)"},
        {"drag world 0 0 to world 1 1 over 1e9", "drag: '1e9' is not a number of seconds from 0.016666668 to 3600 (usage: drag POINT to POINT [to POINT ...] over S)"},
        {"drag world 0 0 over 1", "drag: expected 'to POINT' (usage: drag POINT to POINT [to POINT ...] over S)"},
        {"press world 0 0 0", "press: unexpected '0' (usage: press POINT)"},
        {"press world 0", "press: expected world X Y (numbers from -1000000 to 1000000)"},
        {"press object Nowhere", "press: no object 'Nowhere'"},
        {"tap screen 1 1e9", "tap: expected screen X Y (numbers from -1000000 to 1000000)"},
        {"back now", "back: unexpected 'now' (usage: back)"},
        {"key front", "key: 'front' is not back|back-down|back-up (usage: key back|back-down|back-up)"},
        {"click Thing Other", "click: unexpected 'Other' (usage: click PATH)"},
        {"network maybe", "network: 'maybe' is not on|off (usage: network on|off)"},
        {"timescale 1e9", "timescale: '1e9' is not a time scale from 0 to 100 (usage: timescale X)"},
        {"seed 99999999999", "seed: '99999999999' is not a seed from 0 to 4294967295 (usage: seed N)"},
        {"setting ConsentSet 99999999999", "setting: '99999999999' is not a whole number from -2147483648 to 2147483647 (usage: setting KEY VALUE)"},
        {"setting Bad/Key 1", "setting: 'Bad/Key' is not a settings key (usage: setting KEY VALUE)"},
        {"screenshot a.png b.png", "screenshot: unexpected 'b.png' (usage: screenshot FILE)"},
        {"expect scene Bench now", "scene: unexpected 'now' (usage: scene NAME)"},
        {"expect active Thing yes", "active: 'yes' is not true|false (usage: active PATH true|false)"},
        {"expect position Thing 0 0 0 0", "position: unexpected '0' (usage: position PATH X Y [Z] [tolerance T])"},
        {"expect position Thing 0 0 tolerance", "position: expected a tolerance (usage: position PATH X Y [Z] [tolerance T])"},
        {"expect field Thing Probe.Count 0", "expected field Thing Probe.Count 0, found no Probe on 'Thing' (it has none)"},
        {"expect field Box Probe.Nope 0", "field: Probe has no field 'Nope'"},
        {"expect field Box Nope.Count 0", "field: no component type 'Nope'"},
        {"expect field Box Probe.Count 0 1", "field: unexpected '1' (usage: field PATH Type.Field VALUE [tolerance T])"},
        {"expect log \"a\" \"b\"", "log: unexpected 'b' (usage: log \"TEXT\")"},
        {"expect log-count \"a\" many", "log-count: 'many' is not a count from 0 to 2147483647 (usage: log-count \"TEXT\" N)"},
        {"expect setting ConsentSet 1 2", "setting: unexpected '2' (usage: setting KEY VALUE|missing)"},
        {"expect network on off", "network: unexpected 'off' (usage: network on|off)"},
        {"expect quit-requested now", "quit-requested: unexpected 'now' (usage: quit-requested)"},
        {"expect count Thing", "count: expected a count (usage: count NAME N)"},
        {"expect animator Thing Idle", "animator: 'Idle' is not state (usage: animator PATH state NAME [enabled|frozen])"},
        {"expect ad-request video", "ad-request: 'video' is not banner|interstitial|rewarded (usage: ad-request banner|interstitial|rewarded [unit U] [keyword K] [extra K V] [count N])"},
        {"expect ad-request banner extra npa", "ad-request: expected V (usage: ad-request banner|interstitial|rewarded [unit U] [keyword K] [extra K V] [count N])"},
        {"expect not", "expected a condition"},
        {"start-settings ConsentSet", "start-settings: expected a whole number (usage: start-settings [KEY VALUE ...])"},
    };
    for (const Case& c : cases) {
        Bench b;
        const ScriptResult r = b.Run(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.failure, std::string("t.script:1: ") + c.failure) << c.line;
        // Loading the scene steps no frame, so the count is still 0 unless the refused line
        // started to act. A drag or a wait-until must therefore read all its words before it moves
        // time.
        EXPECT_EQ(b.w->Time().frameCount, 0u) << c.line << ": a refused line steps no frame";
    }
}

TEST(ScriptDriver, DurationsStepRoundOfSixtyTimesTheSecondsInFrames) {
    struct Case {
        const char* command;
        uint64_t frames;
    };
    // Each duration is multiplied by 60 and rounded to the nearest frame: 0.0249 s is 1.494 and
    // gives 1, 0.025 s is 1.5 and gives 2, 1.99 s is 119.4 and gives 119. Lines are rounded one by
    // one, so three times 0.1 s is 3 x 6 = 18.
    const Case cases[] = {
        {"seconds 1", 60},          {"seconds 0.5", 30},          {"seconds 0.0249", 1},    {"seconds 0.025", 2},
        {"seconds 2.00001", 120},   {"seconds 0", 0},             {"real-seconds 0.1", 6},  {"real-seconds 1.99", 119},
        {"seconds 0.1\nseconds 0.1\nseconds 0.1", 18},
    };
    for (const Case& c : cases) {
        Bench b;
        const ScriptResult r = b.Run(c.command);
        ASSERT_TRUE(r.ok) << r.failure;
        EXPECT_EQ(b.w->Time().frameCount, c.frames) << c.command;
    }
    // The two limits must agree, so that the longest duration is also the longest count of frames.
    EXPECT_EQ(engine::FramesIn(engine::kMaxStepSeconds), engine::kMaxStepFrames);
}

TEST(ScriptDriver, TheWorldConditionsReadCameraQuitTouchParticlesAnimatorAndNames) {
    Bench b;
    engine::World& world = *b.w;
    engine::ObjectHandle burst = world.CreateObject("Burst");
    auto effect = burst->AddComponent<engine::ParticleEffect>();
    engine::SpriteAsset sprite;
    sprite.path = "art/confetti_red.svg";
    sprite.naturalSize = {0.2f, 0.2f};
    effect->sprites = {sprite};
    engine::ObjectHandle pencil = world.CreateObject("Pencil");
    auto animator = pencil->AddComponent<engine::Animator>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->length = 10;
    std::string error;
    ASSERT_TRUE(animator->AddState("Trace", clip, error)) << error;
    ASSERT_TRUE(animator->Play("Trace"));
    // Bench already has a "Thing" at the root. This one is a child, so the count of 2 below shows
    // that names are counted at any depth.
    world.CreateObject("Thing", burst);
    world.MainCamera().SetAspect(1.5f);

    // Without a tolerance 1.6 does not match the aspect of 1.5; with 0.2 it does, as they are 0.1
    // apart. The animator matches with no word after its state, and "enabled" or "frozen" narrows
    // that down.
    ScriptResult r = b.Run(R"(
        expect aspect 1.5
        expect not aspect 1.6
        expect aspect 1.6 tolerance 0.2
        expect not quit-requested
        expect multitouch on
        expect not particles Burst playing
        expect animator Pencil state Trace
        expect animator Pencil state Trace enabled
        expect not animator Pencil state Trace frozen
        expect not animator Pencil state Cut
        expect count Thing 2
        expect count Nobody 0
    )");
    ASSERT_TRUE(r.ok) << r.failure;
    effect->Play();
    // A switched-off animator keeps its state: it still reads as Trace, now with "frozen".
    animator->SetEnabled(false);
    world.GetInput().SetMultiTouchEnabled(false);
    // Only records the wish to quit; the world goes on and the next script can read it.
    world.App().Quit();
    r = b.Run(R"(
        expect particles Burst playing
        expect animator Pencil state Trace frozen
        expect multitouch off
        expect quit-requested
    )");
    ASSERT_TRUE(r.ok) << r.failure;
    r = b.Run("expect count Thing 1");
    EXPECT_EQ(r.failure, "t.script:1: expected count Thing 1, found 2 objects named Thing");
    r = b.Run("expect animator Pencil state Cut");
    EXPECT_EQ(r.failure, "t.script:1: expected animator Pencil state Cut, found state Trace, frozen");
}

TEST(ScriptDriver, PlayedCountCountsTheStartsOfAClipSinceTheScriptBegan) {
    Bench b;
    engine::World& world = *b.w;
    engine::ObjectHandle speaker = world.CreateObject("Speaker");
    auto first = speaker->AddComponent<engine::AudioSource>();
    auto second = speaker->AddComponent<engine::AudioSource>();
    // Switched off so that the starts counted below are only those the test makes itself.
    first->playOnAwake = second->playOnAwake = false;
    const std::string click = "sounds/effect_00_click.ogg";
    first->SetClip(click);
    second->SetClip(click);
    // Comes before the driver is made and must stay there: the first source is started three times
    // in all, but the script may see only two.
    first->Play();  // before the script: not counted
    // Made by hand, not through RunScript, because counting begins when the driver is made and the
    // plays have to come after that.
    engine::ScriptDriver driver(world);
    first->Play();
    first->Play();
    second->Play();
    std::vector<engine::ScriptLine> lines;
    std::string failure;
    // The number after the path picks one of the object's sources in the order they were added, so
    // two sources with the same clip are counted apart.
    ASSERT_TRUE(engine::ParseScript("expect played-count Speaker 0 " + click + " 2\nexpect played-count Speaker 1 " + click +
                                        " 1\nexpect played-count Speaker 0 sounds/other.ogg 0\n",
                                    "t.script", lines, failure));
    EXPECT_TRUE(driver.Run(lines, "t.script", failure)) << failure;
    // The same driver runs a second script and still finds 2: the count goes back to the driver's
    // creation and is not reset by a run.
    ASSERT_TRUE(engine::ParseScript("expect played-count Speaker 0 " + click + " 3\n", "t.script", lines, failure));
    EXPECT_FALSE(driver.Run(lines, "t.script", failure));
    EXPECT_EQ(failure, "t.script:1: expected played-count Speaker 0 " + click + " 3, found played 2 times");
}

TEST(ScriptDriver, LogLevelTellsAnErrorLineFromADebugLine) {
    Bench b;
    // Made here and not by RunScript, so that it already exists when the two lines below are
    // written.
    engine::ScriptDriver driver(*b.w);
    engine::Log::Error("Enter a valid package name in inspector view!");
    // Scripts call this level "debug", although the function is named Info.
    engine::Log::Info("Package Name IS :x");
    std::vector<engine::ScriptLine> lines;
    std::string failure;
    ASSERT_TRUE(engine::ParseScript(R"(
        expect log-level "Enter a valid package name in inspector view!" error
        expect log-level "Package Name IS :x" debug
        expect not log-level "Package Name IS :x" error
        expect log-level "Package Name IS :x" error
    )", "t.script", lines, failure));
    EXPECT_FALSE(driver.Run(lines, "t.script", failure));
    EXPECT_EQ(failure, "t.script:5: expected log-level Package Name IS :x error, found it was written at level debug");
}

TEST(ScriptDriver, AdConditionsReadTheRecordedTrafficOfTheNetwork) {
    Bench b;
    engine::World& world = *b.w;
    // The service takes ownership of the network; the pointer it returns stays with the test for
    // reading the record. Requests go through Network(), the way a client of the service makes
    // them.
    auto* net = world.GetSystem<engine::ads::AdService>().Install(std::make_unique<engine::ads::ScriptedAdNetwork>());
    ASSERT_NE(net, nullptr);
    engine::ads::AdNetwork& client = world.GetSystem<engine::ads::AdService>().Network();
    // Before any consent is given the state is neither true nor false, so both must be denied.
    // "count 0" holds when there was no request, while ad-request without a count needs at least
    // one.
    ScriptResult r = b.Run("expect not ad-consent true\nexpect not ad-consent false\nexpect ad-request banner count 0");
    ASSERT_TRUE(r.ok) << r.failure;
    client.SetMediationConsent(false);
    client.Initialize([] {});
    client.SetPauseWhileFullScreen(true);
    auto banner = client.CreateBanner("ca-banner", engine::ads::AdSize::SmartBanner, engine::ads::AdPosition::Top);
    banner->Load(engine::ads::AdRequest{}.AddKeyword("game").AddExtra("npa", "1"));
    auto first = client.CreateInterstitial("ca-first");
    first->Load(engine::ads::AdRequest{}.AddKeyword("game"));
    auto second = client.CreateInterstitial("ca-second");
    second->Load(engine::ads::AdRequest{}.AddKeyword("game"));
    r = b.Run(R"(
        expect ad-consent false
        expect ad-pause-option true
        expect ad-request banner
        expect ad-request banner unit ca-banner keyword game extra npa 1 count 1
        expect not ad-request banner keyword sport
        expect ad-request interstitial count 2
        expect ad-request interstitial unit ca-second count 1
        expect not ad-request interstitial extra npa 1
        expect not ad-request rewarded
        ads banner opening
        frames 1
        expect log "never"
    )");
    EXPECT_EQ(r.failure, "t.script:13: expected log never, found no such log line");
    // One banner and two interstitials; the script's own commands must not add a Load to the
    // record.
    EXPECT_EQ(net->Count("Load"), 3);
    r = b.Run("expect ad-request interstitial count 3");
    // The message gives two numbers, the requests that fit the words and all of that kind. They
    // are equal here because no unit, keyword or extra was named.
    EXPECT_EQ(r.failure, "t.script:1: expected ad-request interstitial count 3, found 2 such interstitial requests (2 interstitial requests in all)");
}

TEST(ScriptDriver, StartSettingsGiveTheStoreItsWholeContentsAndOnlyAtTheTop) {
    // The process id keeps runs that go on side by side from sharing one settings file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("start-settings-" + std::to_string(::getpid()) + ".txt");
    {
        Bench b;
        b.w->SetSettings(engine::SettingsStore::Open(file.string()));
        // A value from before the script. It must be gone afterwards, since start-settings
        // replaces the contents and does not add to them.
        b.w->Settings().SetInt("Old", 5);
        // Several start-settings lines at the top act as one: ConsentSet from the first is still
        // there after the second, and only Old is missing.
        const ScriptResult r = b.Run(R"(
            # a comment first is fine
            start-settings ConsentSet 1
            start-settings UnlockSneakers 1 AdsPopUp 0
            expect setting ConsentSet 1
            expect setting UnlockSneakers 1
            expect setting AdsPopUp 0
            expect setting Old missing
        )");
        ASSERT_TRUE(r.ok) << r.failure;
        // Opens the file a second time while the first store is still in use, so the three values
        // must already be on disk and not only in memory.
        EXPECT_EQ(engine::SettingsStore::Open(file.string()).Values().size(), 3u) << "the file holds them";
    }
    {
        Bench b;
        // Once a frame has run, the game may have read its settings, so a later start-settings is
        // refused and its key is never set.
        const ScriptResult r = b.Run("frames 1\nstart-settings ConsentSet 1");
        EXPECT_EQ(r.failure, "t.script:2: start-settings: only at the top of a script, before any other command");
        EXPECT_FALSE(b.w->Settings().HasKey("ConsentSet"));
    }
    std::vector<engine::ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(engine::ParseScript("start-settings A 1\nstart-settings B -2\nframes 1\n", "s.script", lines, error));
    std::map<std::string, int> values;
    bool present = false;
    // Reads the values from the parsed lines alone, without a world. Both lines go into one map,
    // and negative numbers are allowed.
    ASSERT_TRUE(engine::ReadStartSettings(lines, "s.script", values, present, error)) << error;
    EXPECT_TRUE(present);
    EXPECT_EQ(values, (std::map<std::string, int>{{"A", 1}, {"B", -2}}));
    // B has no number after it. The line is refused although its first pair is complete.
    ASSERT_TRUE(engine::ParseScript("start-settings A 1 B\n", "s.script", lines, error));
    EXPECT_FALSE(engine::ReadStartSettings(lines, "s.script", values, present, error));
    EXPECT_EQ(error, "s.script:1: start-settings: expected a whole number (usage: start-settings [KEY VALUE ...])");
    std::filesystem::remove(file);
}

TEST(ScriptDriver, AScriptFileMustBeAReadableRegularFileOfBoundedSize) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("script-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path big = dir / "big.script";
    {
        // The inner block closes the stream, so the whole file is on disk before LoadScript sees
        // it.
        std::ofstream out(big);
        const std::string line(99, '#');
        // Each line is 99 characters and a line break, 100 bytes. The loop writes 10,486 of them,
        // 1,048,600 bytes, which is just above the limit of 1,048,576. They are all comments, so
        // only the size can be the reason for the refusal.
        for (size_t written = 0; written <= engine::kMaxScriptBytes; written += 100) out << line << "\n";
    }
    struct Case {
        std::string path;
        std::string mentions;
    };
    // /dev/zero never ends when read, so it has to be refused for what it is, before its contents
    // are read.
    const Case cases[] = {
        {dir.string(), "not a regular file"},
        {(dir / "missing.script").string(), "no such file"},
        {big.string(), "larger than 1048576 bytes"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases) {
        std::vector<engine::ScriptLine> lines;
        std::string error;
        EXPECT_FALSE(engine::LoadScript(c.path, lines, error)) << c.path;
        // The message must name the path as it was given, followed by the reason.
        EXPECT_NE(error.find(c.path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(ReadOnlyFields, SceneFilesRefuseThemByName) {
    Probe::Register();
    TestWorld w;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("read-only-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Bad.scene") << "{\"objects\": [{\"name\": \"Box\",\n  \"components\": [{\"type\": \"Probe\", \"hits\": 3}]}]}\n";
    w->GetAssets().SetRoot(dir.string());
    std::string message;
    // LoadSceneNow only returns false, so the builder also copies its error into `message` for the
    // check below.
    w->RegisterScene("Bad", [&message](engine::World& world, std::string& error) {
        engine::SceneFileError e;
        if (engine::BuildSceneFromFile(world, "scenes/Bad.scene", e)) return true;
        error = message = e.ToString();
        return false;
    });
    EXPECT_FALSE(w->LoadSceneNow("Bad"));
    // Searches for a part of the text, because the folder's path comes before it and the message
    // goes on after it.
    EXPECT_NE(message.find("Bad.scene:2: object 'Box', field 'hits': Probe.hits is run-time state (read-only)"), std::string::npos) << message;
    EXPECT_FALSE(w->Find("Box")) << "nothing of the file was built";
    std::filesystem::remove_all(dir);
}

}  // namespace
