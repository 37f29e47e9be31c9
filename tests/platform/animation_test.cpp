// Animation clips (reading, sampling, refusals) and the Animator (play, freeze, events, binding).
#include "platform/animation.h"
#include "platform/scene_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/assets.h"
#include "platform/data_file.h"
#include "support/test_world.h"

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationKey;
using engine::AnimationTrack;
using engine::Animator;
using engine::Color;
using engine::DataValue;
using engine::KeyInterpolation;
using engine::LogCapture;
using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// Tests animation from the bottom up: sampling hand-built tracks, reading clips from text and
// files with the refusals for bad ones, and playing them through an Animator on a small object
// tree. Playback tests build a Rig, add states, call Play, and then either step world frames or
// call Advance for one step of an exact size. Clip events call operations on EventSink, which
// writes them to the rig's journal, so that their order and number can be compared as a list. The
// operations must be registered by name before a clip that uses them is bound.
const std::string kFixtures = ATELIER_FIXTURES_DIR;

// Clips and their SVG outlines read from the test fixtures, cached for the whole test program.
engine::Assets& Fixtures() {
    // Created on the first call and shared from then on, which is what lets a test check that two
    // loads of one path give the same clip.
    static engine::Assets assets(kFixtures);
    return assets;
}

// Writes "<name>:<operation>" for every event it receives; `onEnd` runs inside AnimationEnd.
class EventSink : public engine::Component {
public:
    // The journal belongs to the test and is only pointed to. Without one, as in the binding test,
    // Note writes nothing.
    explicit EventSink(std::vector<std::string>* journal = nullptr, std::string name = "sink") : journal_(journal), name_(std::move(name)) {}
    // The entry is written before onEnd runs, because a handler may destroy the object that holds
    // this sink; nothing of the sink is used after the call.
    void AnimationEnd() {
        Note("AnimationEnd");
        if (onEnd) onEnd();
    }
    void A() { Note("A"); }
    void B() { Note("B"); }
    void C() { Note("C"); }
    std::function<void()> onEnd;

private:
    void Note(const char* op) {
        if (journal_) journal_->push_back(name_ + ":" + op);
    }
    std::vector<std::string>* journal_;
    std::string name_;
};

// A second type with the same operation, to show that every component having it is called.
class OtherSink : public engine::Component {
public:
    explicit OtherSink(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
    void AnimationEnd() {
        if (journal_) journal_->push_back("other:AnimationEnd");
    }

private:
    std::vector<std::string>* journal_;
};

// Gives an object something for a colour track to write to: binding such a track is refused when
// its target has no component with a colour. Keeps the last colour received.
class ColorProbe : public engine::Component, public engine::ColorTarget {
public:
    void SetAnimatedColor(Color c) override {
        color = c;
        ++writes;
    }
    Color color;
    int writes = 0;
};

void RegisterTestTypes() {
    // The registry is global and every Rig calls this function, so the work sits in a static
    // initialiser that runs once for the whole program.
    static const bool once = [] {
        engine::RegisterAnimationTypes();
        // Clip events find their operations by the names given here, so a text used as "operation"
        // in a test clip must match one of them.
        engine::TypeRegistry::Global()
            .Add<EventSink>("AnimTestEventSink")
            .Operation("AnimationEnd", &EventSink::AnimationEnd)
            .Operation("A", &EventSink::A)
            .Operation("B", &EventSink::B)
            .Operation("C", &EventSink::C);
        // The same operation name on a second type: the name is looked up in each component's own
        // type.
        engine::TypeRegistry::Global().Add<OtherSink>("AnimTestOtherSink").Operation("AnimationEnd", &OtherSink::AnimationEnd);
        return true;
    }();
    (void)once;
}

// A clip from clip-file text, or a failed test with the refusal.
std::shared_ptr<const AnimationClip> ClipFromText(std::string_view text, const std::string& name = "test.clip") {
    DataValue data;
    std::string error;
    auto clip = std::make_shared<AnimationClip>();
    // Reading starts only when parsing succeeded, so error holds the message of whichever step
    // failed.
    if (!engine::ParseDataText(text, name, data, error) || !engine::ReadAnimationClip(data, name, *clip, error)) {
        // This marks the test as failed but does not stop it, so the caller goes on with a null
        // clip.
        ADD_FAILURE() << error;
        return nullptr;
    }
    return clip;
}

// The refusal message for clip text, or "" when it was accepted.
std::string RefusalOf(std::string_view text) {
    DataValue data;
    std::string error;
    AnimationClip clip;
    // The prefix separates text that could not be parsed from a refusal by the clip reader, which
    // is what the tables are about.
    if (!engine::ParseDataText(text, "bad.clip", data, error)) return "parse: " + error;
    // No Assets are passed, so a keysFromSvg refusal obtained here comes from a check that needs
    // no SVG file.
    return engine::ReadAnimationClip(data, "bad.clip", clip, error) ? std::string() : error;
}

// Root "Station" with the animator, a child "Pencil" with a grandchild "Tip", and an event sink.
struct Rig {
    // Declared first and so destroyed last, after the handles and references to its objects.
    TestWorld w;
    std::vector<std::string> journal;
    ObjectHandle root, pencil, tip;
    Ref<EventSink> sink;
    Ref<Animator> animator;

    Rig() {
        RegisterTestTypes();
        root = w->CreateObject("Station");
        pencil = w->CreateObject("Pencil", root);
        tip = w->CreateObject("Tip", pencil);
        // The sink and the child objects are in place before a state is added, because binding
        // refuses a clip whose track paths or event operations it cannot find on the object.
        sink = root->AddComponent<EventSink>(&journal);
        animator = root->AddComponent<Animator>();
    }
    void Add(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
        std::string error;
        // A failed assertion leaves only this function; the test itself goes on, and its Play of
        // the state then fails.
        ASSERT_TRUE(animator->AddState(name, std::move(clip), error)) << error;
    }
    // Counts whole entries, sink name included, such as "sink:A".
    int Count(const std::string& line) const { return static_cast<int>(std::count(journal.begin(), journal.end(), line)); }
};

// A clip moving Pencil's local X from 0 to `length` (1 unit per second), with events.
std::shared_ptr<const AnimationClip> MoveClip(float length, bool loop, const std::string& events) {
    // One text serves as the length, the time of the last key and its X, so that key falls exactly
    // on the end of the clip. std::to_string writes six decimals: 0.0001 becomes "0.000100", while
    // a length below half a millionth would turn into 0.
    const std::string l = std::to_string(length);
    // The events argument is pasted as it is between the list's brackets: event records separated
    // by commas, or nothing for a clip without events.
    return ClipFromText(R"({"length": )" + l + R"(, "loop": )" + (loop ? "true" : "false") +
                        R"(, "tracks": [{"path": "Pencil", "property": "localPosition", "keys": [[0, [0, 0]], [)" + l + ", [" + l +
                        R"(, 0]]]}], "events": [)" + events + "]}");
}

// --- Keys ----------------------------------------------------------------------------------------

TEST(AnimationTrack, SamplesKeysLinearOrStepHoldingOutsideTheKeys) {
    AnimationTrack track;
    // The number of floats that Sample writes for this track. A hand-built track has to set it to
    // match the size of its keys.
    track.valueCount = 1;
    // A ramp 0 -> 10 over [1, 2], a jump to 20 at 3 (two keys at one time), then flat.
    track.keys = {{1, {0}}, {2, {10}}, {3, {10}}, {3, {20}}, {4, {20}}};
    struct Case {
        KeyInterpolation mode;
        float time;
        float expected;
    };
    // At 1.25 the time is a quarter of the way from the key at 1 to the key at 2, so linear gives
    // 0 + 0.25 * 10 = 2.5, while step would still hold 0. Two keys share time 3: just before it
    // the value is 10, and from 3 on the later key's 20 applies.
    const Case cases[] = {
        {KeyInterpolation::Linear, -5, 0},   {KeyInterpolation::Linear, 0, 0},    {KeyInterpolation::Linear, 1, 0},
        {KeyInterpolation::Linear, 1.25f, 2.5f}, {KeyInterpolation::Linear, 1.5f, 5}, {KeyInterpolation::Linear, 2, 10},
        {KeyInterpolation::Linear, 2.999f, 10}, {KeyInterpolation::Linear, 3, 20},   {KeyInterpolation::Linear, 9, 20},
        {KeyInterpolation::Step, 0.5f, 0},   {KeyInterpolation::Step, 1.99f, 0},  {KeyInterpolation::Step, 2, 10},
        {KeyInterpolation::Step, 2.5f, 10},  {KeyInterpolation::Step, 3, 20},     {KeyInterpolation::Step, 100, 20},
    };
    for (const Case& c : cases) {
        track.interpolation = c.mode;
        // No case expects -1, so a Sample that wrote nothing would be noticed.
        float v = -1;
        track.Sample(c.time, &v);
        EXPECT_FLOAT_EQ(v, c.expected) << (c.mode == KeyInterpolation::Step ? "step" : "linear") << " at " << c.time;
    }
    // With a single key there is nothing to interpolate: its value holds before, at and after its
    // time.
    AnimationTrack single;
    single.valueCount = 3;
    single.keys = {{0.5f, {1, 2, 3}}};
    float v[3];
    for (float t : {0.0f, 0.5f, 7.0f}) {
        single.Sample(t, v);
        EXPECT_EQ((Vec3{v[0], v[1], v[2]}), (Vec3{1, 2, 3})) << t;
    }
}

TEST(AnimationClipFile, ReadsTheFixtureAndSortsEventsByTime) {
    std::string error;
    auto clip = Fixtures().Clip("clips/trace.clip", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 2u);
    EXPECT_EQ(clip->tracks[1].path, "Pencil/Tip");
    EXPECT_EQ(clip->tracks[1].property, AnimatedProperty::Rotation);
    // The rotation keys are single numbers, angles about Z, so each holds one value instead of
    // three.
    EXPECT_EQ(clip->tracks[1].valueCount, 1);
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].operation, "AnimationEnd");
    // Cached by path: the second load is the same clip.
    EXPECT_EQ(Fixtures().Clip("clips/trace.clip", error), clip);

    // Sorting must keep the file's order among equal times: C and B are both at 0.9 and stay in
    // that order, while A at 0.1 moves to the front.
    auto sorted = ClipFromText(R"({"length": 1, "events": [{"time": 0.9, "operation": "C"}, {"time": 0.1, "operation": "A"},
                                   {"time": 0.9, "operation": "B"}]})");
    ASSERT_TRUE(sorted);
    std::vector<std::string> order;
    for (const auto& e : sorted->events) order.push_back(e.operation);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "B"}));
}

TEST(AnimationClipFile, RefusesBadClipsNamingFileLineAndTrack) {
    struct Case {
        const char* text;
        const char* expected;  // a part of the message
    };
    // One row spreads its text over two lines and expects "bad.clip:2", so the line reported is
    // that of the track and not the start of the clip. Keys and events are numbered from 0.
    const Case cases[] = {
        {R"({"length": 0})", "bad.clip:1: length must be more than 0"},
        {R"({"length": -2})", "length must be more than 0"},
        {R"({"loop": true})", "the clip has no length"},
        {R"({"length": 1, "speed": 2})", "a clip has no member 'speed'"},
        {"{\"length\": 1,\n \"tracks\": [{\"path\": \"P\", \"property\": \"size\", \"keys\": [[0, 1]]}]}", "bad.clip:2: track 'P': expected a property (\"position\", \"localPosition\", \"rotation\", \"scale\", \"active\", \"color\"), found \"size\""},
        {R"({"length": 1, "tracks": [{"path": "P", "keys": [[0, 1]]}]})", "track 'P': expected a property (\"position\", \"localPosition\", "},
        {R"({"length": 1, "tracks": [{"path": "P", "property": 3, "keys": [[0, 1]]}]})", "track 'P': expected a property (\"position\", \"localPosition\", \"rotation\", \"scale\", \"active\", \"color\"), found a number"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "localPosition", "keys": [[0.5, [0, 0]], [0.2, [1, 1]]]}]})",
         "track 'P' (localPosition): key 1: keys must be in time order"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "localPosition", "keys": [[1.5, [0, 0]]]}]})", "key 0: time 1.5"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "localPosition", "keys": [[-0.1, [0, 0]]]}]})", "is outside the clip"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "localPosition", "keys": [[0, [0]]]}]})", "expected a vector [x, y] or [x, y, z]"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "localPosition", "keys": []}]})", "keys must be a non-empty list"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "localPosition"}]})", "no keys"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "rotation", "keys": [[0, 5], [1, [0, 0, 5]]]}]})", "key 1: expected an angle about Z like the first key"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "active", "interpolation": "linear", "keys": [[0, true]]}]})", "an active track is always step"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "active", "keys": [[0, 1]]}]})", "expected true or false"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "color", "keys": [[0, [2, 0, 0]]]}]})", "colour components go from 0 to 1"},
        {R"({"length": 1, "tracks": [{"path": "P", "property": "scale", "interpolation": "cubic", "keys": [[0, [1, 1]]]}]})", "(scale): expected an interpolation (\"linear\", \"step\"), found \"cubic\""},
        {R"({"length": 1, "events": [{"time": 2, "operation": "A"}]})", "event 0: time 2"},
        {R"({"length": 1, "events": [{"time": 1}]})", "event 0: operation must be a non-empty text"},
    };
    for (const Case& c : cases) {
        // An accepted clip gives an empty text, which contains none of the expected parts, so the
        // check below fails for it too.
        const std::string error = RefusalOf(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n  gave: " << (error.empty() ? "(accepted)" : error);
    }
}

TEST(AnimationClipFile, RefusesNonFiniteTimesAndValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    using List = DataValue::List;
    using Record = DataValue::Record;
    // Builds the data directly, without going through the text parser, with one track, one key and
    // one event. Each argument is a place where a bad number can be put while the others stay
    // valid.
    auto clipWith = [](DataValue length, DataValue keyTime, DataValue keyX, DataValue eventTime) {
        Record track{{"path", DataValue(std::string("P"))},
                     {"property", DataValue(std::string("localPosition"))},
                     {"keys", DataValue(List{DataValue(List{std::move(keyTime), DataValue(List{std::move(keyX), DataValue(0.0)})})})}};
        Record event{{"time", std::move(eventTime)}, {"operation", DataValue(std::string("A"))}};
        return DataValue(Record{{"length", std::move(length)},
                                {"tracks", DataValue(List{DataValue(std::move(track))})},
                                {"events", DataValue(List{DataValue(std::move(event))})}});
    };
    struct Case {
        DataValue clip;
        const char* expected;
    };
    // 1e300 is finite as a double but far beyond the largest float, about 3.4e38, so it has to be
    // refused like infinity.
    Case cases[] = {
        {clipWith(DataValue(nan), DataValue(0.0), DataValue(0.0), DataValue(0.0)), "length: the time is not a finite number"},
        {clipWith(DataValue(inf), DataValue(0.0), DataValue(0.0), DataValue(0.0)), "length: the time is not a finite number"},
        {clipWith(DataValue(1e300), DataValue(0.0), DataValue(0.0), DataValue(0.0)), "length: the time is not a finite number"},
        {clipWith(DataValue(1.0), DataValue(nan), DataValue(0.0), DataValue(0.0)), "key 0: the time is not a finite number"},
        {clipWith(DataValue(1.0), DataValue(0.0), DataValue(inf), DataValue(0.0)), "key 0: expected a vector [x, y] or [x, y, z], item 0 is not a finite number"},
        {clipWith(DataValue(1.0), DataValue(0.0), DataValue(-nan), DataValue(0.0)), "item 0 is not a finite number"},
        {clipWith(DataValue(1.0), DataValue(0.0), DataValue(0.0), DataValue(nan)), "event 0: the time is not a finite number"},
    };
    for (Case& c : cases) {
        AnimationClip out;
        // A mark to recognise afterwards: if the reader wrote into the output before refusing, 42
        // would be gone.
        out.length = 42;
        std::string error;
        EXPECT_FALSE(engine::ReadAnimationClip(c.clip, "nan.clip", out, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The message still names the file, although this data was never read from a text.
        EXPECT_NE(error.find("nan.clip:"), std::string::npos) << error;
        EXPECT_FLOAT_EQ(out.length, 42) << "a refused clip leaves the output untouched";
    }
}

TEST(AnimationClipFile, TakesKeysFromAnSvgPathInWorldUnits) {
    std::string error;
    auto clip = Fixtures().Clip("clips/along_outline.clip", error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->tracks.size(), 2u);
    // Flattens each key to time, X and Y for comparison; Z is left out.
    auto keysOf = [](const AnimationTrack& t) {
        std::vector<std::array<float, 3>> out;
        for (const AnimationKey& k : t.keys) out.push_back({k.time, k.value[0], k.value[1]});
        return out;
    };
    // The closed square (100 SVG units a side, Y down) taken whole: four samples a quarter of the
    // way apart, and a closing key back on the first point at the end.
    const std::vector<std::array<float, 3>> square = {{0, 5, 0}, {0.5f, 6, 0}, {1, 6, -1}, {1.5f, 5, -1}, {2, 5, 0}};
    // This track covers only part of the clip: three samples from 0.5 s to 1.5 s, while X goes
    // from 0 to 1.
    const std::vector<std::array<float, 3>> edge = {{0.5f, 0, 0}, {1, 0.5f, 0}, {1.5f, 1, 0}};
    const auto gotSquare = keysOf(clip->tracks[0]);
    const auto gotEdge = keysOf(clip->tracks[1]);
    // The sizes are asserted first, because the loops below index both lists by the expected size.
    ASSERT_EQ(gotSquare.size(), square.size());
    ASSERT_EQ(gotEdge.size(), edge.size());
    for (size_t i = 0; i < square.size(); ++i) {
        for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(gotSquare[i][j], square[i][j], 1e-4) << "square key " << i;
    }
    for (size_t i = 0; i < edge.size(); ++i) {
        for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(gotEdge[i][j], edge[i][j], 1e-4) << "edge key " << i;
    }

    struct Case {
        const char* svg;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"svg": "clips/square.svg", "path": "nothing"})", "nothing"},
        {R"({"svg": "clips/square.svg", "path": "outline", "samples": 1})", "samples must be a whole number from 2 to 4096"},
        {R"({"svg": "clips/square.svg", "path": "outline", "start": 1, "end": 0.5})", "start and end must satisfy"},
        {R"({"svg": "clips/square.svg", "path": "outline", "to": 2})", "from and to must satisfy"},
        {R"({"svg": "clips/square.svg"})", "needs \"svg\" (a file) and \"path\" (an id)"},
    };
    for (const Case& c : cases) {
        // Each row gives only the keysFromSvg record; the clip and track around it are valid, so
        // the refusal must come from that record.
        const std::string text = std::string(R"({"length": 2, "tracks": [{"path": "P", "property": "localPosition", "keysFromSvg": )") + c.svg + "}]}";
        DataValue data;
        AnimationClip out;
        ASSERT_TRUE(engine::ParseDataText(text, "svg.clip", data, error)) << error;
        // The Assets argument is what lets the reader open the SVG named in the record.
        EXPECT_FALSE(engine::ReadAnimationClip(data, "svg.clip", out, error, &Fixtures())) << c.svg;
        EXPECT_NE(error.find("svg.clip:1: track 'P' (localPosition): keysFromSvg: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // Only tracks that place or turn an object can follow a path. The SVG named here need not
    // exist, since the property is refused without opening it.
    EXPECT_NE(RefusalOf(R"({"length": 2, "tracks": [{"path": "P", "property": "scale", "keysFromSvg": {"svg": "a.svg", "path": "b"}}]})")
                  .find("only position, localPosition and rotation tracks take keys from an SVG path"),
              std::string::npos);
}

// A rotation track from a path turns with it: the heading at each sample, plus the offset, turning
// the short way between samples, and a closed path taken whole ends a whole turn on.
TEST(AnimationClipFile, RotationKeysFromAnSvgPathFollowItsHeading) {
    std::string error;
    // Eight samples on a closed square are half a side apart, so even keys fall on corners and odd
    // keys halfway along a side, away from the change of heading.
    const std::string text = R"({"length": 2, "tracks": [{"path": "P", "property": "rotation",
        "keysFromSvg": {"svg": "clips/square.svg", "path": "outline", "samples": 8, "offset": 90}}]})";
    DataValue data;
    AnimationClip clip;
    ASSERT_TRUE(engine::ParseDataText(text, "turn.clip", data, error)) << error;
    ASSERT_TRUE(engine::ReadAnimationClip(data, "turn.clip", clip, error, &Fixtures())) << error;
    const AnimationTrack& t = clip.tracks[0];
    ASSERT_EQ(t.valueCount, 1) << "an angle about Z";
    // Halfway along each side of the square (odd samples): east, then down (south), west, north.
    ASSERT_EQ(t.keys.size(), 9u);
    // The angles go on downwards past -180 instead of wrapping, so north is -270 and not 90. With
    // the offset of 90 added, the keys read 90, 0, -90 and -180.
    const float sides[] = {0, -90, -180, -270};
    for (int side = 0; side < 4; ++side) EXPECT_NEAR(t.keys[2 * side + 1].value[0], sides[side] + 90, 1e-3) << "side " << side;
    EXPECT_NEAR(t.keys.back().value[0], t.keys.front().value[0] - 360, 1e-3) << "round once, clockwise, without a jump";
    // At no point may the track turn by more than one corner between two keys. A wrapped angle
    // would show up here as a jump of about 270 degrees.
    for (size_t i = 1; i < t.keys.size(); ++i) EXPECT_LE(std::fabs(t.keys[i].value[0] - t.keys[i - 1].value[0]), 90.001f) << "key " << i;
    // For a rotation track the offset is one angle, so a pair of numbers is refused.
    EXPECT_NE(RefusalOf(R"({"length": 2, "tracks": [{"path": "P", "property": "rotation", "keysFromSvg": {"svg": "clips/square.svg", "path": "outline", "offset": [1, 2]}}]})")
                  .find("offset: expected an angle in degrees"),
              std::string::npos);
}

TEST(AnimationClipFile, RefusesUnreadableAndMalformedFiles) {
    std::string error;
    EXPECT_FALSE(Fixtures().Clip("clips/none.clip", error));
    // The message gives the path as it was asked for, followed by the folder that was searched.
    EXPECT_EQ(error, "clips/none.clip: no such file under " + kFixtures);
    EXPECT_FALSE(Fixtures().Clip("clips/not_a_clip.clip", error));
    EXPECT_NE(error.find("clips/not_a_clip.clip:1:"), std::string::npos) << error;
    EXPECT_FALSE(Fixtures().Clip("clips/zero_length.clip", error));
    EXPECT_NE(error.find("clips/zero_length.clip:2: length must be more than 0"), std::string::npos) << error;
}

// --- Playing -------------------------------------------------------------------------------------

TEST(Animator, PlayStartsAtTheFirstFrameAndWaitsThereWhileDisabled) {
    Rig r;
    r.Add("A", MoveClip(2, false, ""));
    // The first key is at (7, 7), a place clip A never reaches, so the position shows which clip
    // wrote last.
    r.Add("B", ClipFromText(R"({"length": 1, "tracks": [{"path": "Pencil", "property": "localPosition", "keys": [[0, [7, 7]], [1, [8, 8]]]}]})"));
    ASSERT_TRUE(r.animator->Play("A"));
    r.w.Seconds(1.0);
    EXPECT_NEAR(r.pencil->LocalPosition().x, 1.0f, 1e-3);

    // The station's pattern: play a new state and freeze it at once.
    ASSERT_TRUE(r.animator->Play("B"));
    // Disabled before a single frame has run, so the animator gets no advance in which it could
    // apply the first frame later.
    r.animator->SetEnabled(false);
    EXPECT_EQ(r.pencil->LocalPosition(), (Vec3{7, 7, 0})) << "frame 0 is applied by Play itself";
    r.w.Seconds(1.0);
    EXPECT_EQ(r.pencil->LocalPosition(), (Vec3{7, 7, 0}));
    EXPECT_EQ(r.animator->CurrentState(), "B");
    EXPECT_FLOAT_EQ(r.animator->StateTime(), 0);

    // Playing the running state again restarts it.
    r.animator->SetEnabled(true);
    // Half a second moves the pencil to about 7.5, so that the return to 7 below is a real change.
    r.w.Seconds(0.5);
    ASSERT_TRUE(r.animator->Play("B"));
    EXPECT_FLOAT_EQ(r.animator->StateTime(), 0);
    EXPECT_EQ(r.pencil->LocalPosition(), (Vec3{7, 7, 0}));
}

TEST(Animator, DisablingFreezesAndEnablingResumesFromTheSamePoint) {
    Rig r;
    r.Add("A", MoveClip(2, false, R"({"time": 2, "operation": "AnimationEnd"})"));
    ASSERT_TRUE(r.animator->Play("A"));
    // Thirty frames at 60 a second make 0.5 s, and at 1 unit a second the pencil's X has the same
    // value.
    r.w.Frames(30);
    const float frozenAt = r.animator->StateTime();
    EXPECT_NEAR(frozenAt, 0.5f, 1e-4);
    r.animator->SetEnabled(false);
    // Longer than the 1.5 s left in the clip: if time still ran, the end event would fire.
    r.w.Seconds(5);
    EXPECT_FLOAT_EQ(r.animator->StateTime(), frozenAt);
    EXPECT_NEAR(r.pencil->LocalPosition().x, 0.5f, 1e-4);
    EXPECT_TRUE(r.journal.empty()) << "a frozen clip fires nothing";

    // Hiding the object freezes it the same way.
    r.animator->SetEnabled(true);
    r.w.Frames(30);
    r.root->SetActive(false);
    r.w.Seconds(3);
    r.root->SetActive(true);
    EXPECT_NEAR(r.animator->StateTime(), 1.0f, 1e-4);

    // From 1.0 s, 59 frames lead to about 1.98 s, just short of the event at 2 s; the two frames
    // that follow pass it.
    r.w.Frames(59);
    EXPECT_TRUE(r.journal.empty());
    r.w.Frames(2);
    EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:AnimationEnd"}));
}

TEST(Animator, NonLoopingClipHoldsItsLastFrameAndFiresItsEndOnce) {
    Rig r;
    r.Add("A", MoveClip(1, false, R"({"time": 1, "operation": "AnimationEnd"})"));
    ASSERT_TRUE(r.animator->Play("A"));
    // Two seconds longer than the clip, so the held state is advanced many times after its end and
    // must not fire the end event again.
    r.w.Seconds(3);
    EXPECT_EQ(r.pencil->LocalPosition(), (Vec3{1, 0, 0}));
    EXPECT_FLOAT_EQ(r.animator->StateTime(), 1);
    EXPECT_EQ(r.Count("sink:AnimationEnd"), 1);
    // Something else moving the pencil is overridden: the held state keeps writing its frame.
    r.pencil->SetLocalPosition({5, 5, 5});
    r.w.Frames(1);
    EXPECT_EQ(r.pencil->LocalPosition(), (Vec3{1, 0, 0}));
    // Each play is a new pass with its own end.
    ASSERT_TRUE(r.animator->Play("A"));
    r.w.Seconds(1.5);
    EXPECT_EQ(r.Count("sink:AnimationEnd"), 2);
}

TEST(Animator, LoopingClipFiresEachEventOncePerPass) {
    Rig r;
    // Length 0.5 s; events at the start, the middle and the end of each pass.
    r.Add("Loop", MoveClip(0.5f, true,
                           R"({"time": 0, "operation": "A"}, {"time": 0.25, "operation": "B"}, {"time": 0.5, "operation": "AnimationEnd"})"));
    ASSERT_TRUE(r.animator->Play("Loop"));
    EXPECT_TRUE(r.journal.empty()) << "events at 0 fire on the first advance, not inside Play";
    r.w.Seconds(2.0);  // four passes; the last lands on the end give or take rounding
    // One more frame carries the time clearly past the fourth end, wherever rounding left it. The
    // count of A is then 5, for the pass starts at 0, 0.5, 1, 1.5 and 2 s, against 4 for B and for
    // the end.
    r.w.Frames(1);
    EXPECT_EQ(r.Count("sink:AnimationEnd"), 4);
    EXPECT_EQ(r.Count("sink:B"), 4);
    EXPECT_EQ(r.Count("sink:A"), 5) << "the start of the fifth pass has been passed too";
    // A looping state's time is wrapped back into the clip instead of growing from pass to pass.
    EXPECT_LT(r.animator->StateTime(), 0.5f);
}

TEST(Animator, OneBigStepFiresEveryPassedEventOnceAndInOrder) {
    struct Case {
        bool loop;
        float step;
        std::vector<std::string> expected;
        float timeAfter;
    };
    // The step of 2.6 makes two full passes of four events each, then 0.6 of a third, which passes
    // A at 0 and B at 0.5 but not C at 0.75. That makes ten events and leaves the time at 0.6.
    const Case cases[] = {
        // Non-looping: everything up to the end, once; then held.
        {false, 5.0f, {"sink:A", "sink:B", "sink:C", "sink:AnimationEnd"}, 1.0f},
        // Looping: 2.6 passes of a 1 s clip.
        {true, 2.6f, {"sink:A", "sink:B", "sink:C", "sink:AnimationEnd", "sink:A", "sink:B", "sink:C", "sink:AnimationEnd", "sink:A", "sink:B"}, 0.6f},
        // Looping, landing exactly on the end: the next pass's start waits for the next advance.
        {true, 1.0f, {"sink:A", "sink:B", "sink:C", "sink:AnimationEnd"}, 0.0f},
    };
    for (const Case& c : cases) {
        Rig r;
        // The events are written out of time order on purpose; the journal must follow their
        // times.
        r.Add("S", MoveClip(1, c.loop,
                            R"({"time": 0.5, "operation": "B"}, {"time": 0, "operation": "A"}, {"time": 1, "operation": "AnimationEnd"},
                               {"time": 0.75, "operation": "C"})"));
        ASSERT_TRUE(r.animator->Play("S"));
        // Called directly rather than through frames, which would cut the step into many small
        // ones.
        r.animator->Advance(c.step);
        EXPECT_EQ(r.journal, c.expected) << "loop " << c.loop << " step " << c.step;
        EXPECT_NEAR(r.animator->StateTime(), c.timeAfter, 1e-5);
        r.journal.clear();
        // A short second step shows what the first one left over. From 0.6 it reaches 0.7, still
        // before C at 0.75, so the looping case stays silent, as does the clip held at its end.
        r.animator->Advance(0.1f);
        // Only the case that stopped exactly on the end still owes an event, the start of the next
        // pass.
        if (c.loop && c.timeAfter == 0.0f) {
            EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:A"}));
        } else {
            EXPECT_TRUE(r.journal.empty()) << "nothing is fired twice";
        }
    }
}

TEST(Animator, ATinyLoopingClipCapsThePassesOfOneAdvance) {
    Rig r;
    r.Add("Tiny", MoveClip(0.0001f, true, R"({"time": 0.0001, "operation": "AnimationEnd"})"));
    ASSERT_TRUE(r.animator->Play("Tiny"));
    r.animator->Advance(1.0f / 3.0f);  // about 3333 passes
    // The passes beyond the limit fire no events: the count stops at the cap instead of reaching
    // about 3333.
    EXPECT_EQ(r.Count("sink:AnimationEnd"), Animator::kMaxPassesPerAdvance);
    EXPECT_GE(r.animator->StateTime(), 0.0f);
    // The time still ends up inside the clip, so the skipped passes are not left over for the next
    // advance.
    EXPECT_LT(r.animator->StateTime(), 0.0001f);
}

TEST(Animator, TimeScaleZeroHoldsTheState) {
    Rig r;
    r.Add("A", MoveClip(1, true, R"({"time": 0, "operation": "A"}, {"time": 1, "operation": "AnimationEnd"})"));
    ASSERT_TRUE(r.animator->Play("A"));
    r.w->SetTimeScale(0);
    r.w.Seconds(3);
    EXPECT_FLOAT_EQ(r.animator->StateTime(), 0);
    // Even the event at time 0 has not fired, since it needs an advance that moves the time.
    EXPECT_TRUE(r.journal.empty());
    // Steps that are not a number or are negative are ignored. A NaN added to the state's time
    // would stay there for good.
    r.animator->Advance(std::numeric_limits<float>::quiet_NaN());
    r.animator->Advance(-1);
    EXPECT_FLOAT_EQ(r.animator->StateTime(), 0);
    r.w->SetTimeScale(2);
    // Fifteen frames are 0.25 s of real time, doubled by the scale to 0.5 s. The event at 0 fires
    // now, on the first advance that moves.
    r.w.Frames(15);
    EXPECT_NEAR(r.animator->StateTime(), 0.5f, 1e-4);
    EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:A"}));
}

TEST(Animator, AppliesEveryPropertyKind) {
    Rig r;
    auto probe = r.pencil->AddComponent<ColorProbe>();
    // The root is moved far off so that world and local positions of its child differ by 100; a
    // "position" track that wrote the local value would give about 112.5.
    r.root->SetLocalPosition({100, 0, 0});
    r.pencil->SetLocalRotation({0, 0, 0});
    // X and Y are set to values no track writes, so that the check at the end can show a Z-only
    // rotation leaving them alone.
    r.tip->SetLocalRotation({11, 22, 0});
    std::string error;
    auto every = Fixtures().Clip("clips/every_property.clip", error);
    ASSERT_TRUE(every) << error;
    r.Add("Every", every);
    auto trace = Fixtures().Clip("clips/trace.clip", error);
    ASSERT_TRUE(trace) << error;
    r.Add("Trace", trace);

    ASSERT_TRUE(r.animator->Play("Every"));
    r.animator->Advance(0.25f);
    EXPECT_EQ(r.root->LocalScale(), (Vec3{1.5f, 2, 1})) << "[x, y] scale keeps z at 1";
    EXPECT_NEAR(r.pencil->Position().x, 12.5f, 1e-4) << "position is world position, whatever the parent";
    EXPECT_TRUE(r.tip->ActiveSelf());
    EXPECT_EQ(r.pencil->LocalRotation(), (Vec3{10, 20, 30}));
    EXPECT_NEAR(probe->color.r, 0.25f, 1e-5);
    EXPECT_NEAR(probe->color.a, 0.75f, 1e-5);

    // Brings the clip to 0.75 s, past the step keys that hide the tip and change the pencil's
    // rotation.
    r.animator->Advance(0.5f);
    EXPECT_FALSE(r.tip->ActiveSelf());
    EXPECT_EQ(r.pencil->LocalRotation(), (Vec3{40, 50, 60})) << "step rotation jumps at its key";

    // A rotation track given as one number turns about Z only.
    ASSERT_TRUE(r.animator->Play("Trace"));
    // The first clip left the tip hidden, so the test shows it again before checking it.
    r.tip->SetActive(true);
    r.animator->Advance(1.0f);
    EXPECT_EQ(r.tip->LocalRotation(), (Vec3{11, 22, 45}));
    EXPECT_EQ(r.pencil->LocalPosition(), (Vec3{2, 1, 0}));
}

// --- Events ----------------------------------------------------------------------------------------

TEST(Animator, EventCallsEveryComponentOfTheAnimatedObjectThatHasTheOperation) {
    Rig r;
    // Another component of the same type: the call goes to each component and not just to the
    // first of its type.
    auto second = r.root->AddComponent<EventSink>(&r.journal, "second");
    second->SetEnabled(false);  // disabled components get events too
    r.root->AddComponent<OtherSink>(&r.journal);
    r.root->AddComponent<testing_support::Recorder>();   // has no such operation
    r.pencil->AddComponent<EventSink>(&r.journal, "child");  // not on the animated object
    r.Add("A", MoveClip(1, false, R"({"time": 1, "operation": "AnimationEnd"})"));
    ASSERT_TRUE(r.animator->Play("A"));
    r.w.Seconds(1.5);
    // The expected order is the order in which the components were added to the object.
    EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:AnimationEnd", "second:AnimationEnd", "other:AnimationEnd"}));
}

TEST(Animator, AHandlerThatPlaysAnotherStateAndFreezesItIsSafe) {
    Rig r;
    // Both events are at the same time, so A would normally follow the end event within the same
    // advance.
    r.Add("Trace1", MoveClip(1, false, R"({"time": 1, "operation": "AnimationEnd"}, {"time": 1, "operation": "A"})"));
    r.Add("Trace2", ClipFromText(R"({"length": 1, "tracks": [{"path": "Pencil", "property": "localPosition", "keys": [[0, [9, 0]], [1, [10, 0]]]}],
                                     "events": [{"time": 0, "operation": "B"}, {"time": 1, "operation": "C"}]})"));
    int ends = 0;
    Vec3 seenByHandler{-1, -1, -1};
    r.sink->onEnd = [&] {
        // Only the first end switches the state, so a later end event could not start Trace2 over
        // again.
        if (++ends == 1) {
            seenByHandler = r.pencil->LocalPosition();  // the advance's tracks are applied first
            r.animator->Play("Trace2");
            r.animator->SetEnabled(false);
        }
    };
    ASSERT_TRUE(r.animator->Play("Trace1"));
    r.w.Seconds(1.5);
    // The end handler replaced the state: Trace1's later event "A" of that advance is dropped.
    EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:AnimationEnd"}));
    EXPECT_EQ(seenByHandler, (Vec3{1, 0, 0}));
    EXPECT_EQ(r.animator->CurrentState(), "Trace2");
    // Trace2's first frame, written by Play inside the handler. The advance still under way for
    // Trace1 must not write its own position over it.
    EXPECT_EQ(r.pencil->LocalPosition(), (Vec3{9, 0, 0}));
    EXPECT_FLOAT_EQ(r.animator->StateTime(), 0);

    // Enabled again (the pointer held), the new state runs from its first frame.
    r.animator->SetEnabled(true);
    r.w.Frames(30);
    // Half a second from X = 9 at 1 unit a second.
    EXPECT_NEAR(r.pencil->LocalPosition().x, 9.5f, 1e-4);
    r.w.Seconds(1);
    // B sits at time 0 of the new state. It did not fire when Play was called inside the handler,
    // but on the first advance after the animator was enabled.
    EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:AnimationEnd", "sink:B", "sink:C"}));
}

TEST(Animator, AHandlerThatDisablesKeepsTheRestOfThatAdvanceAndDestroyingIsSafe) {
    {
        Rig r;
        r.Add("S", MoveClip(1, true, R"({"time": 0.5, "operation": "AnimationEnd"}, {"time": 0.75, "operation": "A"})"));
        // Disabling differs from playing another state: the state is still the same, so the
        // advance completes and fires its remaining events.
        r.sink->onEnd = [&] { r.animator->SetEnabled(false); };
        ASSERT_TRUE(r.animator->Play("S"));
        // One step passes both events, at 0.5 and 0.75, so the second comes due after the handler
        // has already disabled the animator.
        r.animator->Advance(0.9f);
        EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:AnimationEnd", "sink:A"}));
        r.w.Seconds(1);
        // The world ran for another second, but a disabled animator is not advanced, so the time
        // stays where the direct call left it.
        EXPECT_NEAR(r.animator->StateTime(), 0.9f, 1e-5);
    }
    {
        Rig r;
        r.Add("S", MoveClip(1, true, R"({"time": 0.5, "operation": "AnimationEnd"}, {"time": 0.75, "operation": "A"})"));
        // Destroys the object, with its animator and this very sink, while the animator is in the
        // middle of firing the event.
        r.sink->onEnd = [&] { r.w->DestroyImmediate(r.root); };
        ASSERT_TRUE(r.animator->Play("S"));
        r.w.Seconds(1);
        // The handle tests false once its object has been destroyed.
        EXPECT_FALSE(r.root);
        EXPECT_EQ(r.journal, (std::vector<std::string>{"sink:AnimationEnd"}));
        r.w.Frames(3);  // the system drops the dead animator
    }
}

// --- Binding and refusals ----------------------------------------------------------------------------

TEST(Animator, PlayOfAMissingStateLogsAndKeepsTheCurrentState) {
    Rig r;
    r.Add("A", MoveClip(1, false, ""));
    ASSERT_TRUE(r.animator->Play("A"));
    r.w.Frames(12);
    // Kept to show that a refused Play neither restarts nor moves the running state.
    const float t = r.animator->StateTime();
    LogCapture log;
    EXPECT_FALSE(r.animator->Play("TracingAnimation9"));
    EXPECT_TRUE(log.Contains("ANIM: no state 'TracingAnimation9' on 'Station'"));
    EXPECT_EQ(r.animator->CurrentState(), "A");
    EXPECT_FLOAT_EQ(r.animator->StateTime(), t);
    r.w.Frames(6);
    // The old state not only remains but goes on running.
    EXPECT_GT(r.animator->StateTime(), t);
}

// States from clip files, the way a scene gives them: the object starts hidden so the fields are
// set before the animator wakes and binds.
TEST(Animator, BindingRefusesBadTrackPathsAndUnknownEventOperationsWithFileAndName) {
    RegisterTestTypes();
    std::string error;
    auto good = Fixtures().Clip("clips/trace.clip", error);
    auto badPath = Fixtures().Clip("clips/bad_track_path.clip", error);
    auto badOp = Fixtures().Clip("clips/missing_operation.clip", error);
    ASSERT_TRUE(good && badPath && badOp) << error;

    TestWorld w;
    ObjectHandle root = w->CreateObject("Station");
    root->SetActive(false);
    w->CreateObject("Tip", w->CreateObject("Pencil", root));
    root->AddComponent<EventSink>();
    Ref<Animator> animator = root->AddComponent<Animator>();
    // Filled in by hand with each path and its loaded clip, the same pair that the field reader
    // makes from a scene.
    animator->states = {{"Good", {"clips/trace.clip", good}}, {"BadPath", {"clips/bad_track_path.clip", badPath}},
                        {"BadOp", {"clips/missing_operation.clip", badOp}}};
    animator->defaultState = "Good";
    // Must exist before the object is shown, because binding and its messages happen inside that
    // call.
    LogCapture log;
    root->SetActive(true);
    EXPECT_TRUE(log.Contains(
        "ANIM: clips/bad_track_path.clip:5: state 'BadPath': track path 'Scissors/Blade' not found under 'Station'"));
    EXPECT_TRUE(log.Contains(
        "ANIM: clips/missing_operation.clip:3: state 'BadOp': event operation 'NoSuchOperation' is not an operation without "
        "arguments of any component of 'Station'"));
    // Each state is judged by itself: the two bad ones are left out, and the good one stays and
    // can be played.
    EXPECT_TRUE(animator->HasState("Good"));
    EXPECT_FALSE(animator->HasState("BadPath"));
    EXPECT_FALSE(animator->HasState("BadOp"));
    EXPECT_EQ(animator->CurrentState(), "Good") << "the default state plays on binding";
    EXPECT_FALSE(animator->Play("BadPath"));
    EXPECT_TRUE(log.Contains("ANIM: no state 'BadPath' on 'Station'"));

    // Added from code, the refusal comes back to the caller and nothing is added.
    EXPECT_FALSE(animator->AddState("Later", badPath, error));
    EXPECT_NE(error.find("track path 'Scissors/Blade' not found"), std::string::npos) << error;
    EXPECT_FALSE(animator->HasState("Later"));
    // A state name may be used once; the second clip is refused and does not replace the first.
    EXPECT_FALSE(animator->AddState("Good", good, error));
    EXPECT_NE(error.find("'Good' is used twice"), std::string::npos) << error;
    // A colour track needs a component with a colour on its target.
    auto color = ClipFromText(R"({"length": 1, "tracks": [{"path": "Pencil", "property": "color", "keys": [[0, [1, 0, 0]]]}]})", "tint.clip");
    // The pencil in this world carries no component at all, so the colour track has nothing to
    // write to.
    EXPECT_FALSE(animator->AddState("Tint", color, error));
    EXPECT_NE(error.find("tint.clip:1: state 'Tint': track path 'Pencil' animates color but 'Station/Pencil' has no component"),
              std::string::npos)
        << error;
}

TEST(Animator, StatesFieldReadsClipsFromTheContentFolder) {
    RegisterTestTypes();
    const engine::TypeInfo* type = engine::TypeRegistry::Global().Find("Animator");
    ASSERT_TRUE(type);
    // Goes through the registered field description, so the test covers the same conversion that
    // reads a scene's values.
    const engine::FieldInfo* statesField = type->FindField("states");
    ASSERT_TRUE(statesField);
    // A context that can load files but knows no objects: a reference to an object is refused with
    // the text "none" and an empty handle.
    struct NoRefs : engine::FieldContext {
        ObjectHandle ResolveObject(std::string_view, std::string& e) override { return e = "none", ObjectHandle(); }
        engine::Assets* GetAssets() override { return &assets; }
        engine::Assets assets{kFixtures};
    } context;
    // Returns false for text that cannot be parsed as well as for a value that the field refuses;
    // error tells which.
    auto read = [&](std::string_view text, Animator& into, std::string& error) {
        DataValue value;
        if (!engine::ParseDataText(text, "scene", value, error)) return false;
        return statesField->assign(&into, value, context, error);
    };
    Animator target;
    std::string error;
    EXPECT_TRUE(read(R"([{"name": "TracingAnimation1", "clip": "clips/trace.clip"}])", target, error)) << error;
    ASSERT_EQ(target.states.size(), 1u);
    EXPECT_EQ(target.states[0].name, "TracingAnimation1");
    // The first clip is the field's value, which pairs the path with the loaded data; the second
    // is the loaded clip itself.
    ASSERT_TRUE(target.states[0].clip.clip);
    EXPECT_FLOAT_EQ(target.states[0].clip.clip->length, 2);

    EXPECT_FALSE(read(R"([{"name": "X", "clip": "clips/zero_length.clip"}])", target, error));
    // The clip file's own message, with its file and line, comes through the field unchanged
    // enough to be found here.
    EXPECT_NE(error.find("clips/zero_length.clip:2: length must be more than 0"), std::string::npos) << error;
    EXPECT_FALSE(read(R"([{"name": "X", "clip": 3}])", target, error));
    EXPECT_NE(error.find("expected a path to a clip file"), std::string::npos) << error;
}

// A scene whose animator's clips do not fit its object is refused when it loads, naming the
// scene file, the object and the state; the running scene stays.
TEST(Animator, AScenePairingAClipWithTheWrongObjectIsRefusedAtLoad) {
    RegisterTestTypes();
    struct Case {
        const char* scene;
        const char* message;
    };
    const Case cases[] = {
        {"animator_bad_track.scene", "state 'Cut': "},
        {"animator_missing_operation.scene", "state 'Trace': "},
        {"animator_missing_default.scene", "defaultState 'Nope' is not one of the states"},
    };
    for (const Case& c : cases) {
        TestWorld w;
        w->GetAssets().SetRoot(kFixtures);
        auto load = [&](const std::string& file, engine::SceneFileError& error) {
            // The file name is captured by value because the registered builder outlives this
            // call, while error refers to the variable of the current case, which the checks below
            // read.
            w->RegisterScene(file, [&, file](engine::World& world, std::string& why) {
                if (engine::BuildSceneFromFile(world, "clips/" + file, error)) return true;
                // The world gets the refusal as one text; the test keeps the structured error with
                // its file, line and object.
                why = error.ToString();
                return false;
            });
            return w->LoadSceneNow(file);
        };
        engine::SceneFileError error;
        // A good scene is loaded first, so that there is a running one for the refused load to
        // leave alone.
        ASSERT_TRUE(load("animator_good.scene", error)) << error.ToString();
        ObjectHandle kept = w->Find("Station");
        EXPECT_FALSE(load(c.scene, error)) << c.scene;
        EXPECT_NE(error.file.find(c.scene), std::string::npos) << error.ToString();
        EXPECT_EQ(error.objectPath, "Station") << error.ToString();
        EXPECT_GT(error.line, 0);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.ToString();
        // The handle was taken before the refused load. Had the world been cleared or rebuilt, it
        // would be dead, even if a new "Station" existed.
        EXPECT_TRUE(kept) << "the running scene stays";
        EXPECT_EQ(w->CurrentSceneName(), "animator_good.scene");
    }
}

}  // namespace
