// The one fixture of the trace-and-cut stations' tests: a small scene, written as scene text,
// with the parts every such station has (the item to trace at Y -0.4 and the item to cut at Y 0.3,
// both waiting at X 14; the outer sheet; the next button parked at Y -7; the hint; the traced
// lines; the pencil to hide; the two start badges and an untagged ruler; the tools' object with the
// tip at (-6, 3)) and a sound manager over a recording device. A station's fixture adds its
// manager's own fields, its masks and whatever else it has, as scene text too, and names the
// working clips: each is 0.5 s long, moves the tip `tipTravel` to the right, and ends with an event.
//
//   const TraceCutFixture kHeelSole{.manager = "HeelSoleManager", .playerOnManager = true, ...};
//   TraceCutRig s(kHeelSole);
//   s.PlayIntro();
//   s.Press(kTraceStartAt);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game_registry.h"
#include "platform/animation.h"
#include "platform/scene_file.h"
#include "services/trace_and_cut.h"
#include "support/station_rig.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

namespace station_testing {

inline constexpr float kTraceY = -0.4f;       // Items[0]'s height
inline constexpr float kCutY = 0.3f;          // Items[1]'s height
inline constexpr float kNextParkedY = -7.0f;  // the next button's height before it rises
inline constexpr int kFramesPerSecond = 60;   // the test world's fixed step
inline const engine::Vec3 kTraceStartAt{-4, -2, 0};
inline const engine::Vec3 kCutStartAt{4, -2, 0};
inline const engine::Vec3 kRulerAt{0, -3, 0};  // an untagged collider
inline const engine::Vec3 kNothingAt{0, 3.5f, 0};
inline const engine::Vec3 kToolsAt{-6, 3, 0};  // the tools' object; the tip starts here in every clip

struct WorkingClip {
    std::string state;
    std::string operation;  // the event at the clip's end
};

// What one station's fixture adds to the shared scene.
struct TraceCutFixture {
    std::string name;            // for the test's name and its messages
    std::string manager;         // the manager's component type, also its object's name
    float workX = 2.5f;          // where the items stand while worked on
    bool playerOnManager = true;  // the animation player on the manager's object, else on "Tools"
    std::string toolsComponents;  // more components of the player's object (scene text, each followed by a comma)
    std::vector<WorkingClip> clips;
    float tipTravel = 1.0f;
    int traces = 1;               // "Traces/Trace0" ...
    std::string managerFields;    // the manager component's own fields (scene text, after a comma)
    std::string cuttingItems;     // CuttingItems (scene text: a list of paths)
    std::string cutItem;          // more keys of the CutItem object (scene text, each followed by a comma)
    std::string objects;          // more root objects (scene text, each followed by a comma)
    // More clips, written beside the working clips: named in the texts above as "${clips}/name.clip".
    std::vector<std::pair<std::string, std::string>> moreClips;
};

inline void PrintTo(const TraceCutFixture& fixture, std::ostream* out) { *out << fixture.name; }

class TraceCutRig {
public:
    explicit TraceCutRig(const TraceCutFixture& fixture) : fixture_(fixture) {
        game::RegisterGameTypes();
        const std::string scene = folder_.Root() + "/fixture.scene";
        folder_.Write("fixture.scene", SceneText());
        w->RegisterScene("Fixture", [scene](engine::World& world, std::string& error) {
            engine::SceneFileError e;
            if (engine::BuildSceneFromFile(world, scene, e)) return true;
            error = e.ToString();
            return false;
        });
        std::string error;
        EXPECT_TRUE(w->LoadSceneNow("Fixture", error)) << error;
        sound = std::make_unique<SoundRig>(*w);
        manager = Find(fixture.manager)->GetComponent<game::TraceAndCutStation>();
        animator = Find(fixture.playerOnManager ? fixture.manager : "Tools")->GetComponent<engine::Animator>();
        EXPECT_TRUE(manager && animator) << "the fixture scene of " << fixture.name << " has no station or no player";
    }

    engine::ObjectHandle Find(const std::string& path) {
        engine::ObjectHandle o = w->Find(path);
        EXPECT_TRUE(o) << "no object " << path << " in the fixture";
        return o;
    }
    engine::ObjectHandle Trace(int i) { return Find("Traces/Trace" + std::to_string(i)); }
    engine::ObjectHandle Tip() { return Find(ToolsName() + "/Tip"); }
    engine::Vec3 At(const std::string& path) { return Find(path)->Position(); }

    // The intro slide takes 2 s from the first frame.
    void PlayIntro() { w.Frames(kFramesPerSecond * 2); }
    void Press(engine::Vec3 at) { PressFrame(w, at); }
    void Release() { ReleaseFrame(w); }
    // Steps one frame at a time until `done` holds (at most 10 s); fails the test if it never does.
    template <class F>
    void StepUntil(F done) {
        for (int i = 0; i < 10 * kFramesPerSecond && !done(); ++i) w.Frames(1);
        ASSERT_TRUE(done());
    }
    int Greetings() const { return sound->device->CheerStarts(0, 1); }
    int Praises() const { return sound->device->CheerStarts(3, 16); }
    int Cheers() const { return sound->device->CheerStarts(0, 16); }
    int Starts(const std::string& clip) const { return sound->device->Starts(clip); }
    bool EffectPlaying(const std::string& clip) const { return sound->EffectPlaying(clip); }
    bool EffectsSilent() const { return !sound->effects->IsPlaying(); }

    testing_support::TestWorld w;
    std::unique_ptr<SoundRig> sound;
    engine::Ref<game::TraceAndCutStation> manager;
    engine::Ref<engine::Animator> animator;

private:
    std::string ToolsName() const { return fixture_.playerOnManager ? fixture_.manager : "Tools"; }

    std::string ClipFile(const std::string& name, const std::string& text) {
        folder_.Write("clips/" + name + ".clip", text);
        return folder_.Root() + "/clips/" + name + ".clip";
    }

    std::string SceneText() {
        for (const auto& [name, text] : fixture_.moreClips) ClipFile(name, text);
        const std::string folder = folder_.Root() + "/clips";
        TraceCutFixture f = fixture_;
        for (std::string* text : {&f.toolsComponents, &f.managerFields, &f.cuttingItems, &f.cutItem, &f.objects}) {
            for (size_t at = text->find("${clips}"); at != std::string::npos; at = text->find("${clips}", at)) text->replace(at, 8, folder);
        }
        const std::string x = std::to_string(f.workX);
        std::string states;
        for (const WorkingClip& c : f.clips) {
            const std::string clip = ClipFile(c.state, R"({"length": 0.5,
              "tracks": [{"path": "Tip", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [)" + std::to_string(f.tipTravel) + R"(, 0]]]}],
              "events": [{"time": 0.5, "operation": ")" + c.operation + R"("}]})");
            states += R"({"name": ")" + c.state + R"(", "clip": ")" + clip + R"("}, )";
        }
        states += R"({"name": "Empty", "clip": ")" + ClipFile("Empty", R"({"length": 0.1})") + R"("})";
        std::string traces;
        for (int i = 0; i < f.traces; ++i) {
            traces += R"({"name": "Trace)" + std::to_string(i) + R"(", "position": [)" + x + R"(, -0.4, 0],
              "components": [{"type": "SpriteRenderer", "maskInteraction": "visibleOutside"}]},)";
        }
        const std::string managerComponent = R"({"type": ")" + f.manager + R"(",
            "Items": ["TraceItem", "CutItem"], "CuttingItems": )" + f.cuttingItems + R"(, "ItemToHid": ["Pencil"],
            "PencilTip": ")" + ToolsName() + R"(/Tip", "OuterSheet": "OuterSheet", "Indicator": "Indicator", "Nextbtn": "Nextbtn", )" +
                                             f.managerFields + "},";
        const std::string tools = R"({"name": ")" + ToolsName() + R"(", "position": [-6, 3, 0],
            "components": [)" + (f.playerOnManager ? managerComponent : std::string()) + f.toolsComponents +
                                  R"({"type": "Animator", "defaultState": "Empty", "states": [)" + states + R"(]}],
            "children": [{"name": "Tip", "components": [{"type": "BoxCollider2D", "size": [0.1, 0.1]}]}]},)";
        const std::string badge = R"(, "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},)";
        return R"({"objects": [
          {"name": "TraceItem", "position": [14, -0.4, 0]},
          {"name": "CutItem", )" + f.cutItem + R"( "position": [14, 0.3, 0]},
          {"name": "OuterSheet", "position": [)" + x + R"(, 0.3, 0]},
          {"name": "Nextbtn", "position": [)" + std::to_string(f.workX > 3 ? f.workX : 3.0f) + R"(, -7, 0]},
          {"name": "Indicator", "active": false},
          {"name": "Traces", "children": [)" + traces + R"(]},
          {"name": "Pencil"},
          {"name": "TraceStart", "tag": "Player", "position": [-4, -2, 0])" + badge + R"(
          {"name": "CutStart", "tag": "Finish", "position": [4, -2, 0])" + badge + R"(
          {"name": "Ruler", "position": [0, -3, 0])" + badge + f.objects + tools +
               (f.playerOnManager ? std::string() : R"({"name": ")" + f.manager + R"(", "components": [)" + managerComponent + "]},") + "]}";
    }

    TraceCutFixture fixture_;
    testing_support::TempFolder folder_{"trace_cut"};
};

// --- The three stations' fixtures --------------------------------------------------------------

namespace detail {
// A collider box of `size` at `at`, on or off.
inline std::string Box(const std::string& name, engine::Vec3 at, float size, bool enabled, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + R"(, 0], )" + more +
           R"("components": [{"type": "BoxCollider2D", "size": [)" + std::to_string(size) + ", " + std::to_string(size) + R"(], "enabled": )" +
           (enabled ? "true" : "false") + "}]},";
}
}  // namespace detail

// The sneaker sole station: the player and its relay on "Tools", two outlines with their own mask
// lists (the first mask of the first where the tip starts, the rest far away), four working clips.
inline const TraceCutFixture kJoggerSole{
    .name = "JoggerManager",
    .manager = "JoggerManager",
    .playerOnManager = false,
    .toolsComponents = R"({"type": "AnimationHandler"},)",
    .clips = {{"TracingAnimation1", "AnimationEnd"}, {"TracingAnimation2", "AnimationEnd"}, {"CuttingAnimation2", "AnimationEnd"},
              {"CuttingAnimation", "AnimationEnd"}},
    .traces = 2,
    .managerFields = R"("PencilMasks1": ["Masks/M1a", "Masks/M1b"], "PencilMasks2": ["Masks/M2a"], "Traces": ["Traces/Trace0", "Traces/Trace1"],
                        "AnimatorObject": "Tools")",
    .cuttingItems = R"(["CutStartBadge"])",
    .cutItem = "",
    .objects = R"({"name": "CutStartBadge", "active": false},
                  {"name": "Masks", "children": [)" + detail::Box("M1a", kToolsAt, 0.2f, true) + detail::Box("M1b", {9, 9, 0}, 0.2f, false) +
               detail::Box("M2a", {9, -9, 0}, 0.2f, true) + "]},",
    .moreClips = {},
};

// The heel sole station: the player on the manager's object with its two clip ends, the masks
// listed A, B, C, the reverse of the drawing order (C, first to erase, where the tip starts; then
// B and A along the tip's way), confetti, and a cut item with a glint of its own that runs for ever.
inline const TraceCutFixture kHeelSole{
    .name = "HeelSoleManager",
    .manager = "HeelSoleManager",
    .toolsComponents = R"({"type": "ParticleEffect", "sprites": ["art/confetti_red.svg"]},)",
    .clips = {{"HeelTracing", "TraceComplete"}, {"HeelCutting", "CuttingComplete"}},
    .managerFields = R"("PencilMasks": ["Masks/A", "Masks/B", "Masks/C"], "Trace": "Traces/Trace0", "Level": "HeelSoleManager")",
    .cuttingItems = R"(["CutStartBadge"])",
    .cutItem = R"("components": [{"type": "Animator", "defaultState": "Twinkle", "states": [{"name": "Twinkle", "clip": "${clips}/twinkle.clip"}]}],
                 "children": [{"name": "Glint"}],)",
    .objects = R"({"name": "CutStartBadge", "active": false},
                  {"name": "Masks", "children": [)" + detail::Box("C", kToolsAt, 0.2f, true) + detail::Box("B", kToolsAt + engine::Vec3{0.5f, 0, 0}, 0.2f, false) +
               detail::Box("A", kToolsAt + engine::Vec3{0.9f, 0, 0}, 0.2f, false) + "]},",
    .moreClips = {{"twinkle", R"({"length": 1, "loop": true,
        "tracks": [{"path": "Glint", "property": "localPosition", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})"}},
};

// The vamp: the player on the manager's object with six clips that move the tip only 0.2, work at
// X 5, three outlines with one mask chain across them (two masks on the first, the first where the
// tip starts, one on the second), and two scraps with sprite masks as the cutting items.
inline const TraceCutFixture kHeelVamp{
    .name = "HeelVamp",
    .manager = "HeelVamp",
    .workX = 5.0f,
    .toolsComponents = "",
    .clips = {{"HeelVampTracing1", "AnimationComplete"}, {"HeelVampTracing2", "AnimationComplete"}, {"HeelVampTracing3", "AnimationComplete"},
              {"HeelVampCutting1", "AnimationComplete"}, {"HeelVampCutting2", "AnimationComplete"}, {"HeelVampCutting3", "AnimationComplete"}},
    .tipTravel = 0.2f,
    .traces = 3,
    .managerFields = R"("Masks": ["Masks/A0", "Masks/A1", "Masks/B0"], "Traces": ["Traces/Trace0", "Traces/Trace1", "Traces/Trace2"])",
    .cuttingItems = R"(["Scrap0", "Scrap1"])",
    .cutItem = "",
    .objects = R"({"name": "Scrap0", "active": false, "position": [5, 0.3, 0], "components": [{"type": "SpriteMask"}]},
                  {"name": "Scrap1", "active": false, "position": [5, 0.3, 0], "components": [{"type": "SpriteMask"}]},
                  {"name": "Masks", "children": [)" + detail::Box("A0", kToolsAt, 0.2f, true) + detail::Box("A1", {-6, -4, 0}, 0.2f, false) +
               detail::Box("B0", {-4, -4, 0}, 0.2f, false) + "]},",
    .moreClips = {},
};

}  // namespace station_testing
