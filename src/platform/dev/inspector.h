// The inspector: what the game sees, drawn over the window (F1). Its model is plain data built
// from the world, apart from the drawing, so that tests read it headless:
//
//   - the object tree: the current scene's roots and their children depth first, in child order,
//     then the objects kept across loads (the run-long objects);
//   - the selected object's transform and components, each registered field printed as it is
//     now (the reflection's printers, as the script driver reads them);
//   - collider outlines and sprite-mask outlines in world units, and the pointer's world position.
//
// The Inspector reads the world and never writes it. It holds the frame loop when paused (F4;
// F2 pauses or, when paused, lets one frame through) and that is its one effect on the game. Its
// keys: F1 shows and hides it, F2 one frame, F3 every collider and mask outlined, F4 pause,
// Up/Down the selection, Right opens the selected object (then goes to its first child), Left
// closes it (then goes to its parent), PageUp/PageDown ten rows. The panel lists the roots and
// the children of the open objects; the selection's parents are always open.
// Depends on world.h, reflection.h, physics2d.h, render.h, front_end.h (the canvas).
#pragma once

#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace engine {

class SceneObject;
class World;

struct InspectorNode {
    ObjectHandle object;
    int depth = 0;             // 0 for a root
    std::string name;
    bool active = true;        // active in the hierarchy
    bool runLong = false;      // kept across scene loads
};

struct InspectorField {
    std::string name;
    std::string value;         // as the field's printer writes it
};

struct InspectorComponent {
    std::string type;          // the registered name
    bool enabled = true;
    std::vector<InspectorField> fields;
};

// The tree of the current scene, then the run-long objects.
std::vector<InspectorNode> InspectorTree(const World& world);
// The object's transform as a first entry "Transform" (tag, active, local position, rotation,
// scale, world position), then each component with its registered fields in registration order.
// A field whose type cannot be printed reads "(not printable)".
std::vector<InspectorComponent> InspectorComponents(const SceneObject& object);
// The outlines of the object's colliders in world units: a box's four corners, a circle as a
// polygon of 32 points.
std::vector<std::vector<Vec2>> ColliderOutlines(const SceneObject& object);
// The quads of the object's sprite masks in world units.
std::vector<std::vector<Vec2>> MaskOutlines(const SceneObject& object);

class Inspector {
public:
    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }
    bool Paused() const { return paused_; }
    bool OutlinesAll() const { return outlinesAll_; }
    void SetOutlinesAll(bool all) { outlinesAll_ = all; }

    // Reads the world again: the tree, the selection kept by object. With none (or when it went),
    // the root whose components have the most registered fields: the scene's manager, usually.
    void Refresh(const World& world);
    const std::vector<InspectorNode>& Tree() const { return tree_; }
    // The rows the panel lists: the roots and the children of open objects, in tree order.
    std::vector<InspectorNode> Rows() const;
    ObjectHandle Selected() const;
    void Select(ObjectHandle object);
    std::string CurrentScene() const { return scene_; }

    // The keys above; true when taken. F1 is taken while hidden too.
    bool KeyDown(ToolKey key, const World& world);
    // A press over either panel is taken, with the moves and the release that follow it; on the
    // tree it selects its row. A press that began over the game is the game's to its release,
    // wherever the pointer goes meanwhile.
    bool Pointer(ToolPointer what, Vec2 pixels, const World& world, int canvasWidth, int canvasHeight);
    // False while paused, except once after F2.
    bool StepThisFrame();

    void Draw(World& world, OverlayCanvas& canvas);

private:
    int RowAt(Vec2 pixels, int canvasWidth, int canvasHeight) const;
    bool OverPanel(Vec2 pixels, int canvasWidth) const;
    void MoveSelection(int rows);
    bool Open(const ObjectHandle& object) const;

    bool shown_ = false;
    bool paused_ = false;
    bool stepOnce_ = false;
    bool outlinesAll_ = false;
    bool pressTaken_ = false;   // the pointer went down over a panel and is not up yet
    bool pressOfGame_ = false;  // it went down over the game
    std::vector<InspectorNode> tree_;
    ObjectHandle selected_;
    std::vector<ObjectHandle> open_;
    int firstRow_ = 0;  // the tree's scroll
    std::string scene_;
};

}  // namespace engine
