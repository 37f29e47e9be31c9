// The inspector's model against the world it reads: the tree (scene first, then the run-long
// objects, depth first in child order), the selected object's fields as they are now, collider
// and mask outlines in world units; the folding of the panel's rows; its keys, of which only the
// frame step lets the game move; and its drawing, which changes nothing in the world.
#include "platform/dev/inspector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/engine_types.h"
#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

using engine::Inspector;
using engine::InspectorComponents;
using engine::InspectorTree;
using engine::ObjectHandle;
using engine::ToolKey;
using testing_support::TempFolder;
using testing_support::TestWorld;

namespace {

class Gauge : public engine::Component {
public:
    int Count = 3;
    float Speed = 1.5f;
    std::string Label = "Play";
    ObjectHandle Target;
    std::vector<int> Steps{1, 2};
    void Update() override { ++Count; }
};

// A canvas that keeps what was drawn.
class RecordingCanvas final : public engine::OverlayCanvas {
public:
    int Width() const override { return 1360; }
    int Height() const override { return 768; }
    void FillRect(engine::Vec2, engine::Vec2, engine::Color) override { ++fills; }
    void Line(engine::Vec2 from, engine::Vec2 to, engine::Color) override { lines.push_back({from, to}); }
    float Text(engine::Vec2, const std::string& text, int, engine::Color) override {
        texts.push_back(text);
        return 10;
    }
    bool Said(const std::string& part) const {
        for (const std::string& t : texts) {
            if (t.find(part) != std::string::npos) return true;
        }
        return false;
    }
    int fills = 0;
    std::vector<std::pair<engine::Vec2, engine::Vec2>> lines;
    std::vector<std::string> texts;
};

// The fixture scene, from a file: two roots with children, one hidden, a collider, a mask.
const char* kScene = R"({
  "objects": [
    {"name": "Station", "components": [{"type": "Gauge", "Count": 7, "Label": "Cut", "Target": "Station/Board/Pin"}],
     "children": [
       {"name": "Board", "position": [2, 1], "scale": [2, 1],
        "components": [{"type": "BoxCollider2D", "size": [1, 2], "offset": [0.5, 0]}],
        "children": [{"name": "Pin", "components": [{"type": "CircleCollider2D", "radius": 0.25}]}]},
       {"name": "Hidden", "active": false}
     ]},
    {"name": "Mask", "position": [-3, 0], "components": [{"type": "SpriteMask", "sprite": "art/m.svg"}]}
  ]
})";

class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        engine::TypeRegistry::Global()
            .Add<Gauge>("Gauge")
            .Field("Count", &Gauge::Count)
            .Field("Speed", &Gauge::Speed)
            .Field("Label", &Gauge::Label)
            .Field("Target", &Gauge::Target)
            .Field("Steps", &Gauge::Steps);
        folder.Write("scenes/Fixture.scene", kScene);
        folder.Write("art/m.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\"/>");
        w->GetAssets().SetRoot(folder.Root());
        w->RegisterScene("Fixture", [](engine::World& world, std::string& why) {
            engine::SceneFileError error;
            if (engine::BuildSceneFromFile(world, "scenes/Fixture.scene", error)) return true;
            why = error.ToString();
            return false;
        });
        keeper = w->CreateObject("SoundManager");
        w->CreateObject("Canvas", keeper);
        w->KeepAcrossLoads(keeper);
        ASSERT_TRUE(w->LoadSceneNow("Fixture"));
    }

    const engine::InspectorComponent* ComponentOf(const std::vector<engine::InspectorComponent>& list, const std::string& type) {
        for (const auto& c : list) {
            if (c.type == type) return &c;
        }
        return nullptr;
    }
    std::string Field(const engine::InspectorComponent& c, const std::string& name) {
        for (const auto& f : c.fields) {
            if (f.name == name) return f.value;
        }
        return "(absent)";
    }

    TempFolder folder{"atelier_inspector"};
    TestWorld w;
    ObjectHandle keeper;
};

TEST_F(InspectorTest, TheTreeIsTheScenesObjectsDepthFirstThenTheRunLongOnes) {
    const auto tree = InspectorTree(w.world);
    std::vector<std::string> rows;
    for (const auto& node : tree) {
        rows.push_back(std::string(node.depth, '.') + node.name + (node.active ? "" : " off") + (node.runLong ? " kept" : ""));
        // Each row is the world's own object.
        ASSERT_TRUE(node.object);
        EXPECT_EQ(node.object->Name(), node.name);
    }
    const std::vector<std::string> expected{"Station", ".Board", "..Pin", ".Hidden off", "Mask", "SoundManager kept", ".Canvas kept"};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(tree[2].object, w->Find("Station/Board/Pin"));

    // It follows the world: an object made, one destroyed.
    w->CreateObject("Late", w->Find("Mask"));
    w->DestroyImmediate(w->Find("Station/Board/Pin"));
    std::vector<std::string> names;
    for (const auto& node : InspectorTree(w.world)) names.push_back(node.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Station", "Board", "Hidden", "Mask", "Late", "SoundManager", "Canvas"}));
}

TEST_F(InspectorTest, TheFieldsAreTheComponentsLiveValues) {
    const ObjectHandle station = w->Find("Station");
    auto read = [&] { return InspectorComponents(*station); };
    auto list = read();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].type, "Transform");
    const auto* gauge = ComponentOf(list, "Gauge");
    ASSERT_TRUE(gauge);
    EXPECT_EQ(Field(*gauge, "Count"), "7") << "the scene file's value";
    EXPECT_EQ(Field(*gauge, "Speed"), "1.5");
    EXPECT_EQ(Field(*gauge, "Label"), "Cut");
    EXPECT_EQ(Field(*gauge, "Target"), "Station/Board/Pin");
    EXPECT_EQ(Field(*gauge, "Steps"), "[1, 2]");
    // In registration order.
    std::vector<std::string> names;
    for (const auto& f : gauge->fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Count", "Speed", "Label", "Target", "Steps"}));

    // Three frames of Update, a disabled component, a moved object: the model reads them now.
    w.Frames(3);
    station->GetComponent<Gauge>()->SetEnabled(false);
    station->SetLocalPosition({1, 2, 0});
    list = read();
    gauge = ComponentOf(list, "Gauge");
    EXPECT_EQ(Field(*gauge, "Count"), "10");
    EXPECT_FALSE(gauge->enabled);
    EXPECT_EQ(Field(list[0], "position"), "[1, 2, 0]");
    EXPECT_EQ(Field(list[0], "world position"), "[1, 2, 0]");

    // The engine's own types print through the same registry.
    const auto board = InspectorComponents(*w->Find("Station/Board"));
    const auto* box = ComponentOf(board, "BoxCollider2D");
    ASSERT_TRUE(box);
    EXPECT_EQ(Field(*box, "size"), "[1, 2]");
    const auto mask = InspectorComponents(*w->Find("Mask"));
    EXPECT_EQ(Field(*ComponentOf(mask, "SpriteMask"), "sprite"), "art/m.svg");
}

TEST_F(InspectorTest, OutlinesAreTheCollidersAndMasksInWorldUnits) {
    // The box: 1 x 2 at offset (0.5, 0) on an object at (2, 1) scaled (2, 1): x from 2 to 4, y from 0 to 2.
    const auto box = engine::ColliderOutlines(*w->Find("Station/Board"));
    ASSERT_EQ(box.size(), 1u);
    ASSERT_EQ(box[0].size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& p : box[0]) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_FLOAT_EQ(minX, 2.0f);
    EXPECT_FLOAT_EQ(maxX, 4.0f);
    EXPECT_FLOAT_EQ(minY, 0.0f);
    EXPECT_FLOAT_EQ(maxY, 2.0f);
    // The pin's circle: radius 0.25 scaled by the larger scale (2), round its world centre (2, 1).
    const auto circle = engine::ColliderOutlines(*w->Find("Station/Board/Pin"));
    ASSERT_EQ(circle.size(), 1u);
    for (const auto& p : circle[0]) EXPECT_NEAR(std::hypot(p.x - 2.0f, p.y - 1.0f), 0.5f, 1e-5f);
    // The mask: its 2 x 1 sprite round (-3, 0).
    const auto mask = engine::MaskOutlines(*w->Find("Mask"));
    ASSERT_EQ(mask.size(), 1u);
    for (const auto& p : mask[0]) {
        EXPECT_FLOAT_EQ(std::abs(p.x + 3.0f), 1.0f);
        EXPECT_FLOAT_EQ(std::abs(p.y), 0.5f);
    }
    EXPECT_TRUE(engine::ColliderOutlines(*w->Find("Mask")).empty());
}

TEST_F(InspectorTest, ThePanelListsRootsAndOpenObjectsAndTheSelectionsParents) {
    Inspector inspector;
    ASSERT_TRUE(inspector.KeyDown(ToolKey::F1, w.world));
    EXPECT_TRUE(inspector.Shown());
    EXPECT_EQ(inspector.Selected(), w->Find("Station")) << "the root with the most fields";
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& row : inspector.Rows()) out.push_back(row.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Station", "Mask", "SoundManager"}));
    inspector.KeyDown(ToolKey::Right, w.world);  // opens Station
    EXPECT_EQ(names(), (std::vector<std::string>{"Station", "Board", "Hidden", "Mask", "SoundManager"}));
    inspector.KeyDown(ToolKey::Right, w.world);  // to Board
    EXPECT_EQ(inspector.Selected(), w->Find("Station/Board"));
    inspector.Select(w->Find("Station/Board/Pin"));  // a selection deep down opens its parents
    EXPECT_EQ(names(), (std::vector<std::string>{"Station", "Board", "Pin", "Hidden", "Mask", "SoundManager"}));
    inspector.KeyDown(ToolKey::Down, w.world);
    EXPECT_EQ(inspector.Selected(), w->Find("Station/Hidden"));
    inspector.KeyDown(ToolKey::PageDown, w.world);
    EXPECT_EQ(inspector.Selected(), keeper) << "ten rows down stops at the last";
    // The selection goes with its object: the next read picks again.
    inspector.Select(w->Find("Station/Board/Pin"));
    w->DestroyImmediate(w->Find("Station/Board/Pin"));
    inspector.Refresh(w.world);
    EXPECT_EQ(inspector.Selected(), w->Find("Station"));
    // Hidden, the arrows are the game's.
    inspector.KeyDown(ToolKey::F1, w.world);
    EXPECT_FALSE(inspector.KeyDown(ToolKey::Down, w.world));
}

// The pointer over a panel is the inspector's; a press that began over the game stays the game's
// to its release, so that a drag across a panel still ends in the game.
TEST_F(InspectorTest, PressesOverThePanelsAreTakenAndTheGamesOwnPressesAreNot) {
    using engine::ToolPointer;
    const engine::Vec2 tree{40, 90}, fields{1300, 100}, scene{680, 400};
    struct Event {
        ToolPointer what;
        engine::Vec2 at;
        bool taken;
    };
    struct Case {
        const char* name;
        bool shown;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"hidden: all the game's", false, {{ToolPointer::Down, tree, false}, {ToolPointer::Move, fields, false}, {ToolPointer::Up, tree, false}}},
        {"a press on the tree", true, {{ToolPointer::Down, tree, true}, {ToolPointer::Move, scene, true}, {ToolPointer::Up, scene, true}}},
        {"a drag from the game across a panel", true,
         {{ToolPointer::Down, scene, false}, {ToolPointer::Move, tree, false}, {ToolPointer::Up, fields, false}}},
        {"hovering", true, {{ToolPointer::Move, fields, true}, {ToolPointer::Move, scene, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inspector inspector;
        inspector.SetShown(c.shown);
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            EXPECT_EQ(inspector.Pointer(e.what, e.at, w.world, 1360, 768), e.taken) << "event " << i;
        }
    }
    // A press on a row selects it: the tree's rows begin under three lines of header.
    Inspector inspector;
    inspector.SetShown(true);
    inspector.Refresh(w.world);
    const float rowTop = 8 + 4 + 18 * 3;
    inspector.Pointer(engine::ToolPointer::Down, {40, rowTop + 18 * 1 + 9}, w.world, 1360, 768);
    EXPECT_EQ(inspector.Selected(), w->Find("Mask"));
}

// Only F2 moves the game, one frame at a time, while paused.
TEST_F(InspectorTest, TheFrameLoopHoldsWhilePausedAndF2LetsOneFrameThrough) {
    Inspector inspector;
    struct Step {
        const char* press;  // "" for none
        std::vector<bool> frames;
    };
    const Step steps[] = {
        {"", {true, true}},           // running
        {"F2", {false, false}},       // F2 while running pauses
        {"F2", {true, false, false}}, // one frame, then held
        {"F2", {true, false}},
        {"F4", {true, true}},         // F4 runs again
        {"F4", {false}},              // and pauses
    };
    int at = 0;
    for (const Step& step : steps) {
        const std::string press = step.press;
        if (!press.empty()) {
            EXPECT_TRUE(inspector.KeyDown(press == "F2" ? ToolKey::F2 : ToolKey::F4, w.world));
        }
        for (bool expected : step.frames) EXPECT_EQ(inspector.StepThisFrame(), expected) << "step " << at << " (" << press << ")";
        ++at;
    }
}

TEST_F(InspectorTest, DrawingReadsTheWorldAndChangesNothing) {
    Inspector inspector;
    inspector.SetShown(true);
    inspector.SetOutlinesAll(true);
    inspector.Select(w->Find("Station"));
    w->GetInput().PointerMove(w->MainCamera().WorldToScreen({1, 1, 0}));
    w.Frames(1);
    const auto before = InspectorTree(w.world);
    const auto fields = InspectorComponents(*w->Find("Station"));
    const uint64_t frame = w->Time().frameCount;
    const double time = w->Time().time;

    RecordingCanvas canvas;
    inspector.Draw(w.world, canvas);
    EXPECT_TRUE(canvas.Said("scene 'Fixture'"));
    const engine::Vec3 at = w->MainCamera().ScreenToWorld(w->GetInput().PointerPosition());
    EXPECT_NEAR(at.x, 1.0f, 1e-4f);
    EXPECT_TRUE(canvas.Said("= (" + engine::detail::PrintNumber(at.x) + ", " + engine::detail::PrintNumber(at.y) + ") world")) << "the pointer's world position";
    EXPECT_TRUE(canvas.Said("Count: 8"));
    EXPECT_TRUE(canvas.Said("Target: Station/Board/Pin"));
    // Outlines: the box (4 edges), the circle (32) and the mask (4); the selection's own again.
    EXPECT_GE(canvas.lines.size(), 40u);

    const auto after = InspectorTree(w.world);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].object, before[i].object);
    const auto fieldsAfter = InspectorComponents(*w->Find("Station"));
    for (size_t c = 0; c < fields.size(); ++c) {
        for (size_t f = 0; f < fields[c].fields.size(); ++f) EXPECT_EQ(fieldsAfter[c].fields[f].value, fields[c].fields[f].value);
    }
    EXPECT_EQ(w->Time().frameCount, frame);
    EXPECT_EQ(w->Time().time, time);
}

}  // namespace
