// The inspector's model and its drawing. See inspector.h.
#include "platform/dev/inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/world.h"

namespace engine {
namespace {

// Flattens the world's object tree into rows, lets keys and the pointer move a selection through
// them, and draws the rows, the selected object's fields and collider outlines over the picture.
// Refresh retakes the tree from the world, and Rows then hides what lies under closed objects.
// Keys, clicks and drawing all go through Rows, so a row index means the same to each. Draw
// settles the scroll position in firstRow_, which RowAt later uses to turn a click into a row.
// Pausing only sets flags, which StepThisFrame answers from.
constexpr int kTextPixels = 14;
constexpr float kRow = 18;
constexpr float kMargin = 8;
// Must equal the number of text lines Draw puts above the tree, because RowAt uses it to find
// where the first row begins.
constexpr int kHeaderRows = 3;

const Color kPanel{0.08f, 0.06f, 0.10f, 0.82f};
const Color kText{0.93f, 0.93f, 0.90f, 1};
const Color kDim{0.60f, 0.60f, 0.62f, 1};
const Color kAccent{1.0f, 0.80f, 0.25f, 1};
const Color kSelectedRow{0.35f, 0.28f, 0.10f, 0.9f};
const Color kCollider{0.30f, 1.0f, 0.45f, 1};
const Color kMask{1.0f, 0.40f, 1.0f, 1};

std::string Number(float v) { return detail::PrintNumber(v); }

std::string Pair(Vec2 v) { return "(" + Number(v.x) + ", " + Number(v.y) + ")"; }

// Appends a parent directly before its descendants, each one level deeper. Rows depends on this
// order to skip a closed subtree by depth alone. The run-long flag is handed down unchanged from
// the root.
void AddSubtree(const SceneObject& object, int depth, bool runLong, std::vector<InspectorNode>& out) {
    out.push_back({object.Handle(), depth, object.Name(), object.ActiveInHierarchy(), runLong});
    for (int i = 0; i < object.ChildCount(); ++i) {
        if (SceneObject* child = object.GetChild(i).Get()) AddSubtree(*child, depth + 1, runLong, out);
    }
}

// 27% of the canvas, held between 220 and 420 pixels: 1280 gives about 346, 800 gives 220 and 1920
// gives 420.
float PanelWidth(int canvasWidth) { return std::min(420.0f, std::max(220.0f, static_cast<float>(canvasWidth) * 0.27f)); }

void Outline(OverlayCanvas& canvas, const Camera& camera, const std::vector<Vec2>& points, Color color) {
    for (size_t i = 0; i < points.size(); ++i) {
        // The modulo joins the last point back to the first, so outlines are passed in without
        // repeating their starting point.
        const Vec2 a = points[i], b = points[(i + 1) % points.size()];
        canvas.Line(camera.WorldToScreen({a.x, a.y, 0}), camera.WorldToScreen({b.x, b.y, 0}), color);
    }
}

void OutlineObject(OverlayCanvas& canvas, const Camera& camera, const SceneObject& object, bool masks, Color color) {
    for (const auto& outline : ColliderOutlines(object)) Outline(canvas, camera, outline, color);
    if (masks) {
        for (const auto& outline : MaskOutlines(object)) Outline(canvas, camera, outline, kMask);
    }
}

void OutlineSubtree(OverlayCanvas& canvas, const Camera& camera, const SceneObject& object) {
    // An inactive object ends the walk here, so nothing below it is outlined either. The selected
    // object does not come through here and is outlined even when inactive.
    if (!object.ActiveInHierarchy()) return;
    OutlineObject(canvas, camera, object, true, kCollider);
    for (int i = 0; i < object.ChildCount(); ++i) {
        if (SceneObject* child = object.GetChild(i).Get()) OutlineSubtree(canvas, camera, *child);
    }
}

}  // namespace

// --- The model --------------------------------------------------------------------------------

std::vector<InspectorNode> InspectorTree(const World& world) {
    std::vector<InspectorNode> out;
    const std::vector<ObjectHandle> roots = world.RootObjects();
    // Two passes over the same roots put the run-long ones after all the others. Refresh and the
    // "(run-long)" mark in Draw both count on that grouping.
    for (bool runLong : {false, true}) {
        for (const ObjectHandle& root : roots) {
            const SceneObject* o = root.Get();
            if (o && (o->Scene() == SceneObject::kPersistent) == runLong) AddSubtree(*o, 0, runLong, out);
        }
    }
    return out;
}

std::vector<InspectorComponent> InspectorComponents(const SceneObject& object) {
    std::vector<InspectorComponent> out;
    const Vec3 p = object.LocalPosition(), r = object.LocalRotation(), s = object.LocalScale(), w = object.Position();
    out.push_back({"Transform",
                   true,
                   {{"tag", object.Tag()},
                    {"active", object.ActiveSelf() ? "true" : "false"},
                    {"position", FieldCodec<Vec3>::Print(p)},
                    {"rotation", FieldCodec<Vec3>::Print(r)},
                    {"scale", FieldCodec<Vec3>::Print(s)},
                    {"world position", FieldCodec<Vec3>::Print(w)}}});
    for (const auto& component : object.Components()) {
        const TypeInfo* info = FindTypeOf(*component);
        // A component whose type is not registered still gets an entry, so its presence and
        // enabled state show, but it has no fields to list.
        InspectorComponent view{info ? info->name : std::string("(unregistered type)"), component->Enabled(), {}};
        if (info) {
            for (const FieldInfo& field : info->fields) {
                view.fields.push_back({field.name, field.print ? field.print(static_cast<const Component*>(component.get())) : "(not printable)"});
            }
        }
        out.push_back(std::move(view));
    }
    return out;
}

std::vector<std::vector<Vec2>> ColliderOutlines(const SceneObject& object) {
    std::vector<std::vector<Vec2>> out;
    for (const auto& box : object.GetComponents<BoxCollider2D>()) {
        const auto corners = box->Corners();
        out.emplace_back(corners.begin(), corners.end());
    }
    for (const auto& circle : object.GetComponents<CircleCollider2D>()) {
        const Vec2 c = circle->WorldCenter();
        const float radius = circle->WorldRadius();
        std::vector<Vec2> points;
        // 32 points, 11.25 degrees apart. The point at the full turn is left out because Outline
        // closes the loop itself.
        for (int i = 0; i < 32; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 32.0f;
            points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
        }
        out.push_back(std::move(points));
    }
    return out;
}

std::vector<std::vector<Vec2>> MaskOutlines(const SceneObject& object) {
    std::vector<std::vector<Vec2>> out;
    for (const auto& mask : object.GetComponents<SpriteMask>()) {
        const auto quad = PictureQuad(object.Position(), object.RotationZ(), object.LossyScale(), mask->sprite.naturalSize, mask->sprite.pivot, false, false);
        out.emplace_back(quad.begin(), quad.end());
    }
    return out;
}

// --- The inspector ----------------------------------------------------------------------------

void Inspector::Refresh(const World& world) {
    tree_ = InspectorTree(world);
    scene_ = world.CurrentSceneName();
    // Drops handles that have gone empty, so open_ does not collect objects that no longer exist.
    std::erase_if(open_, [](const ObjectHandle& o) { return !o; });
    // The selection survives a refresh as long as its object is in the new tree; a new one is
    // chosen only when it is gone or was never set.
    if (selected_ && std::any_of(tree_.begin(), tree_.end(), [&](const InspectorNode& n) { return n.object == selected_; })) return;
    selected_ = {};
    size_t most = 0;
    for (const InspectorNode& node : tree_) {
        // Only roots compete. Run-long roots come last in the tree, so one is considered only if
        // nothing has been selected before it, and then the first of them wins.
        if (node.depth != 0 || (node.runLong && selected_)) continue;
        size_t fields = 0;
        for (const auto& component : node.object->Components()) {
            if (const TypeInfo* info = FindTypeOf(*component)) fields += info->fields.size();
        }
        // The root with the most registered fields wins, and a tie keeps the earlier one: counts
        // of 3, 9 and 9 select the second. With an empty tree the selection stays empty.
        if (!selected_ || fields > most) {
            selected_ = node.object;
            most = fields;
        }
    }
}

// An object counts as open if it was opened by hand or is an ancestor of the selection. The second
// case keeps the selected row from being hidden under a closed parent, without adding anything to
// open_.
bool Inspector::Open(const ObjectHandle& object) const {
    if (std::find(open_.begin(), open_.end(), object) != open_.end()) return true;
    // The selection's parents are open.
    for (const SceneObject* o = selected_.Get(); o; o = o->Parent().Get()) {
        if (o->Parent() == object) return true;
    }
    return false;
}

std::vector<InspectorNode> Inspector::Rows() const {
    std::vector<InspectorNode> rows;
    int closedBelow = -1;  // the depth of a closed object whose subtree is being skipped
    for (const InspectorNode& node : tree_) {
        // Deeper nodes are skipped until one at the closed object's depth or above turns up. With
        // depths 0, 1, 2, 1 and the first depth-1 object closed, the depth-2 node is dropped and
        // the last one is shown.
        if (closedBelow >= 0 && node.depth > closedBelow) continue;
        closedBelow = -1;
        rows.push_back(node);
        if (!Open(node.object)) closedBelow = node.depth;
    }
    return rows;
}

ObjectHandle Inspector::Selected() const { return selected_; }

void Inspector::Select(ObjectHandle object) { selected_ = object; }

void Inspector::MoveSelection(int rows) {
    const std::vector<InspectorNode> list = Rows();
    if (list.empty()) return;
    auto it = std::find_if(list.begin(), list.end(), [&](const InspectorNode& n) { return n.object == selected_; });
    // A selection that is not among the rows counts as row 0. The result is clamped to the list,
    // so moving 10 down from row 3 of 5 lands on row 4.
    const int at = it == list.end() ? 0 : static_cast<int>(it - list.begin());
    selected_ = list[static_cast<size_t>(std::clamp(at + rows, 0, static_cast<int>(list.size()) - 1))].object;
}

// The F keys work even while the panels are hidden; the navigation keys are handled only while
// they are shown. True means the key was used here.
bool Inspector::KeyDown(ToolKey key, const World& world) {
    switch (key) {
        case ToolKey::F1:
            shown_ = !shown_;
            if (shown_) Refresh(world);
            return true;
        case ToolKey::F2:
            // Tested before paused_ is set, so the first press only pauses and each later press
            // asks for one frame.
            if (paused_) stepOnce_ = true;
            paused_ = true;
            return true;
        case ToolKey::F3: outlinesAll_ = !outlinesAll_; return true;
        case ToolKey::F4:
            paused_ = !paused_;
            // Drops a step still waiting from F2, so it cannot fire in a later pause.
            stepOnce_ = false;
            return true;
        default: break;
    }
    if (!shown_) return false;
    // Brings the tree and selection up to date first, so the move does not start from an object
    // that has since gone.
    Refresh(world);
    switch (key) {
        case ToolKey::Up: MoveSelection(-1); break;
        case ToolKey::Down: MoveSelection(1); break;
        case ToolKey::PageUp: MoveSelection(-10); break;
        case ToolKey::PageDown: MoveSelection(10); break;
        case ToolKey::Left:
            // An object opened by hand is closed in place. Otherwise the selection moves to the
            // parent, which is also taken out of open_; as it is no longer an ancestor of the
            // selection, it folds at once.
            if (auto it = std::find(open_.begin(), open_.end(), selected_); it != open_.end()) {
                open_.erase(it);
            } else if (const SceneObject* o = selected_.Get(); o && o->Parent()) {
                selected_ = o->Parent();
                std::erase(open_, selected_);
            }
            break;
        case ToolKey::Right:
            if (const SceneObject* o = selected_.Get(); o && o->ChildCount() > 0) {
                // The first press opens the object and the next one steps to its first child.
                // Objects without children ignore the key.
                if (std::find(open_.begin(), open_.end(), selected_) == open_.end()) {
                    open_.push_back(selected_);
                } else {
                    selected_ = o->GetChild(0);
                }
            }
            break;
        default: return false;
    }
    return true;
}

// Asking uses up the pending step: after F2 in a pause this returns true once and then false. It
// must therefore be asked only once per frame, or the step is lost.
bool Inspector::StepThisFrame() {
    if (!paused_) return true;
    const bool once = stepOnce_;
    stepOnce_ = false;
    return once;
}

int Inspector::RowAt(Vec2 pixels, int canvasWidth, int) const {
    const float width = PanelWidth(canvasWidth);
    if (pixels.x < kMargin || pixels.x > kMargin + width) return -1;
    const float top = kMargin + 4 + kRow * kHeaderRows;
    // Checked before the division, because the cast truncates toward zero: a point 6 pixels above
    // the first row would give -0.33 and count as row 0.
    if (pixels.y < top) return -1;
    // The rows begin at y = 66, so a click at y = 100 is 34 / 18, the second visible row, to which
    // the scroll offset is added.
    const int row = firstRow_ + static_cast<int>((pixels.y - top) / kRow);
    return row < static_cast<int>(Rows().size()) ? row : -1;
}

bool Inspector::Pointer(ToolPointer what, Vec2 pixels, const World& world, int canvasWidth, int canvasHeight) {
    if (what != ToolPointer::Down) {
        // Whoever received the press keeps the moves and the release. A drag begun in the game
        // stays with the game even across a panel, and one begun on a panel stays here after
        // leaving it. With no press under way, position alone decides.
        const bool taken = pressTaken_ || (!pressOfGame_ && shown_ && OverPanel(pixels, canvasWidth));
        // Cleared only after `taken` is worked out, so the release itself still goes to the owner
        // of the press.
        if (what == ToolPointer::Up) pressTaken_ = pressOfGame_ = false;
        return taken;
    }
    pressTaken_ = shown_ && OverPanel(pixels, canvasWidth);
    pressOfGame_ = !pressTaken_;
    if (pressTaken_) {
        Refresh(world);
        const int row = RowAt(pixels, canvasWidth, canvasHeight);
        // RowAt gave an index into Rows, and nothing has changed the tree since, so the same index
        // is valid here.
        if (row >= 0) selected_ = Rows()[static_cast<size_t>(row)].object;
    }
    return pressTaken_;
}

bool Inspector::OverPanel(Vec2 pixels, int canvasWidth) const {
    const float width = PanelWidth(canvasWidth);
    // Covers both side columns over their full height, margins included, however short the right
    // panel is drawn. On a canvas 1280 wide that is x up to about 354 and from about 926.
    return pixels.x <= kMargin + width || pixels.x >= static_cast<float>(canvasWidth) - kMargin - width;
}

void Inspector::Draw(World& world, OverlayCanvas& canvas) {
    const Camera& camera = world.MainCamera();
    // Stands before the check of shown_, so F3 outlines appear with the panels hidden. The
    // selection's outline and the panels are drawn later and lie on top.
    if (outlinesAll_) {
        for (const ObjectHandle& root : world.RootObjects()) {
            if (const SceneObject* o = root.Get()) OutlineSubtree(canvas, camera, *o);
        }
    }
    if (!shown_) return;
    // Must come before selected_ is resolved and the rows are built, since objects may have come
    // or gone since the last frame.
    Refresh(world);
    const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    const float panel = PanelWidth(canvas.Width());
    const SceneObject* selected = selected_.Get();
    if (selected) OutlineObject(canvas, camera, *selected, true, kAccent);

    // The tree, on the left.
    canvas.FillRect({kMargin, kMargin}, {panel, h - 2 * kMargin}, kPanel);
    float y = kMargin + 4;
    const float x = kMargin + 6;
    canvas.Text({x, y}, "scene '" + scene_ + "'  frame " + std::to_string(world.Time().frameCount) + (paused_ ? "  PAUSED" : ""), kTextPixels,
                paused_ ? kAccent : kText);
    y += kRow;
    const Vec2 pointer = world.GetInput().PointerPosition();
    const Vec3 at = camera.ScreenToWorld(pointer);
    canvas.Text({x, y}, "pointer " + Pair(pointer) + " px = " + Pair({at.x, at.y}) + " world", kTextPixels, kText);
    y += kRow;
    canvas.Text({x, y}, std::string("F1 hide  F2 step  F3 outlines ") + (outlinesAll_ ? "on" : "off") + "  F4 pause", kTextPixels, kDim);
    y += kRow;
    const std::vector<InspectorNode> rows = Rows();
    // A canvas 720 high leaves (720 - 66 - 8) / 18, or 35 whole rows. At least one is kept on a
    // tiny canvas.
    const int visible = std::max(1, static_cast<int>((h - y - kMargin) / kRow));
    int selectedRow = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].object == selected_) selectedRow = static_cast<int>(i);
    }
    // Scrolls just far enough to show the selection: with 35 visible rows and row 40 selected, the
    // list starts at row 6. The final clamp pulls the list back when it has become shorter.
    if (selectedRow < firstRow_) firstRow_ = selectedRow;
    if (selectedRow >= firstRow_ + visible) firstRow_ = selectedRow - visible + 1;
    firstRow_ = std::clamp(firstRow_, 0, std::max(0, static_cast<int>(rows.size()) - visible));
    for (int i = firstRow_; i < static_cast<int>(rows.size()) && i < firstRow_ + visible; ++i) {
        const InspectorNode& node = rows[static_cast<size_t>(i)];
        if (node.object == selected_) canvas.FillRect({kMargin, y}, {panel, kRow}, kSelectedRow);
        // Run-long rows form one block at the end, so only the first of them, whose predecessor is
        // not run-long, gets the mark.
        const bool firstRunLong = node.runLong && (i == 0 || !rows[static_cast<size_t>(i - 1)].runLong);
        const SceneObject* o = node.object.Get();
        const std::string fold = o && o->ChildCount() > 0 ? (Open(node.object) ? "- " : "+ ") : "  ";
        const std::string mark = firstRunLong ? "   (run-long)" : "";
        canvas.Text({x + 12.0f * static_cast<float>(node.depth), y}, fold + node.name + mark, kTextPixels, node.active ? kText : kDim);
        y += kRow;
    }

    // The selected object, on the right.
    if (!selected) return;
    const float right = w - kMargin - panel;
    const std::vector<InspectorComponent> components = InspectorComponents(*selected);
    // One line for the path, then one per component and one per field. The panel takes its height
    // from this count, limited to the canvas.
    size_t lines = 1;
    for (const InspectorComponent& component : components) lines += 1 + component.fields.size();
    canvas.FillRect({right, kMargin}, {panel, std::min(h - 2 * kMargin, 8 + kRow * static_cast<float>(lines))}, kPanel);
    y = kMargin + 4;
    canvas.Text({right + 6, y}, selected->Path(), kTextPixels, kAccent);
    y += kRow;
    for (const InspectorComponent& component : components) {
        if (y > h - kMargin - kRow) break;
        canvas.Text({right + 6, y}, component.type + (component.enabled ? "" : "  (disabled)"), kTextPixels, component.enabled ? kAccent : kDim);
        y += kRow;
        for (const InspectorField& field : component.fields) {
            // Leaves only the field loop. As y has not moved, the same test ends the component
            // loop on its next turn.
            if (y > h - kMargin - kRow) break;
            // About 8.5 pixels a character: cut what would run off the panel.
            std::string line = field.name + ": " + field.value;
            // A panel of 345.6 pixels fits 37 characters, so a longer line keeps 34 and gains
            // three dots. The minimum of 8 keeps `fits - 3` from wrapping below zero.
            const size_t fits = static_cast<size_t>(std::max(8.0f, (panel - 28) / 8.5f));
            if (line.size() > fits) line = line.substr(0, fits - 3) + "...";
            canvas.Text({right + 18, y}, line, kTextPixels, kText);
            y += kRow;
        }
    }
}

}  // namespace engine
