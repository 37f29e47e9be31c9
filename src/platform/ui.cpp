// The UI: rect layout, click bindings, hit testing and click delivery. See ui.h for the rules.
#include "platform/ui.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/physics2d.h"
#include "platform/tween.h"

namespace engine {
namespace {

// Maps an element's content units to canvas units: canvas = offset + scale * content. `rect` is
// the element's rect in its content units (its children are laid out inside it).
struct Frame {
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    // In the element's own content units, before its scale: anchors of children are fractions of
    // this rect, and the scale only takes effect through Apply.
    UiRect rect;
};

Vec2 Apply(const Frame& f, Vec2 p) { return {f.offset.x + f.scale.x * p.x, f.offset.y + f.scale.y * p.y}; }

// Maps two opposite corners instead of all four, which is enough because frames scale and shift
// but never rotate.
UiRect CanvasRectOf(const Frame& f) {
    const Vec2 a = Apply(f, f.rect.Min());
    const Vec2 b = Apply(f, f.rect.Max());
    // A negative scale mirrors the rect; keep it well formed for hit tests.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The frame of `object` inside its parent's frame: a RectTransform lays out a new rect and
// scales about its pivot point; any other object passes the parent's frame on.
Frame ChildFrame(const Frame& parent, const SceneObject& object) {
    const Ref<RectTransform> rt = object.GetComponent<RectTransform>();
    if (!rt) return parent;
    Frame f;
    f.rect = ComputeRect(parent.rect, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
    // The pivot point in the parent's content units. A rect at x 100 with width 200 and pivot 0.5
    // gives q.x = 200.
    const Vec2 q{f.rect.x + f.rect.width * rt->pivot.x, f.rect.y + f.rect.height * rt->pivot.y};
    const Vec3 local = object.LocalScale();
    const Vec2 s{local.x, local.y};
    // parent ∘ (p -> q + (p - q) * s)
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // The constant part of that mapping is q * (1 - s), carried through the parent. With q.x =
    // 200, s.x = 0.5 and an unscaled parent at 0, the offset is 100: content x 200 stays at 200,
    // and content x 100 moves to 150.
    f.offset = Apply(parent, {q.x * (1 - s.x), q.y * (1 - s.y)});
    return f;
}

// The canvas rect is already in canvas units, so the walk starts from the identity mapping. The
// canvas object's own scale plays no part.
Frame RootFrame(const Canvas& canvas) { return Frame{{1, 1}, {0, 0}, canvas.Rect()}; }

// The frame of `object` found by walking up to its canvas; nullopt when it has no canvas.
std::optional<Frame> ResolveFrame(const SceneObject& object, Ref<Canvas>* canvasOut = nullptr) {
    // Tested before the parent, so the nearest canvas wins and a canvas nested in another starts
    // again from its own full rect.
    if (Ref<Canvas> canvas = object.GetComponent<Canvas>()) {
        if (canvasOut) *canvasOut = canvas;
        return RootFrame(*canvas);
    }
    const SceneObject* parent = object.Parent().Get();
    if (!parent) return std::nullopt;
    // The recursion climbs to the canvas first and applies ChildFrame on the way back down,
    // because each rect depends on the finished rect of its parent. canvasOut is filled at the top
    // of the climb.
    std::optional<Frame> pf = ResolveFrame(*parent, canvasOut);
    if (!pf) return std::nullopt;
    return ChildFrame(*pf, object);
}

// All four edges count as inside, so two elements that touch both contain a point on their shared
// edge. The order of the elements in HitTest then decides between them.
bool Contains(const UiRect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// Decides whether an element stops the pointer. An enabled Button does so even when it is not
// interactable, so a greyed button still shields what lies behind it; a Text alone lets the
// pointer through.
bool BlocksRays(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

const char* KindText(OperationKind kind) {
    switch (kind) {
        case OperationKind::NoArgument: return "no argument";
        case OperationKind::Integer: return "a whole number";
        default: return "a scene object";
    }
}

// The first component of `target` whose type has `name` with `kind`; the wrong-kind operation
// seen first goes to `otherKind` for messages.
Component* FindOperationTarget(const SceneObject& target, const std::string& name, OperationKind kind, const OperationInfo** op,
                               const OperationInfo** otherKind, const TypeInfo** otherType) {
    // Components are tried in their order on the object, and the first match ends the search. When
    // several components offer the same operation and kind, only the first is called.
    for (const auto& c : target.Components()) {
        // A component that carries no type of its own is looked up by FindTypeOf; one that neither
        // source knows is passed over.
        const TypeInfo* type = c->Type() ? c->Type() : FindTypeOf(*c);
        if (!type) continue;
        for (const OperationInfo& candidate : type->operations) {
            if (candidate.name != name) continue;
            if (candidate.kind == kind) {
                *op = &candidate;
                return c.get();
            }
            // A name match of the wrong kind does not end the search, since a later component may
            // have the right one. otherKind and otherType are written together, so a caller passes
            // both or neither, as Click does.
            if (otherKind && !*otherKind) {
                *otherKind = &candidate;
                *otherType = type;
            }
        }
    }
    return nullptr;
}

std::string ObjectName(const ObjectHandle& object) { return object ? "'" + object->Path() + "'" : std::string("(none)"); }

constexpr EnumName<FillMethod> kFillMethods[] = {
    {"None", FillMethod::None}, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}};
constexpr EnumName<TextAlignment> kAlignments[] = {
    {"TopLeft", TextAlignment::TopLeft}, {"Top", TextAlignment::Top},       {"TopRight", TextAlignment::TopRight},
    {"Left", TextAlignment::Left},       {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right},
    {"BottomLeft", TextAlignment::BottomLeft}, {"Bottom", TextAlignment::Bottom}, {"BottomRight", TextAlignment::BottomRight}};

}  // namespace

// --- Layout ----------------------------------------------------------------------------------

UiRect ComputeRect(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    // The anchors span a box inside the parent, and sizeDelta is added to the size of that box.
    // Equal anchors make it a point, so sizeDelta is then the whole size; anchors 0 to 1 in a
    // parent 1000 wide with a sizeDelta of -20 give a width of 980.
    const Vec2 boxMin{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    const Vec2 boxMax{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    const Vec2 size{boxMax.x - boxMin.x + sizeDelta.x, boxMax.y - boxMin.y + sizeDelta.y};
    // The pivot sits at the same fraction of the anchor box as of the rect itself, then moves by
    // anchoredPosition. Anchors and pivot at 0.5 in a 1000 by 800 parent, position (0, 100) and
    // size 200 by 50: the pivot is at (500, 500) and the rect starts at (400, 475).
    const Vec2 pivotPoint{boxMin.x + (boxMax.x - boxMin.x) * pivot.x + anchoredPosition.x,
                          boxMin.y + (boxMax.y - boxMin.y) * pivot.y + anchoredPosition.y};
    return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

// Layout and clicks reach a canvas only through this registration. A repeated call does no harm,
// since Register ignores a canvas it already holds.
void Canvas::Awake() { GetWorld().GetSystem<UiSystem>().Register(Self<Canvas>()); }

// Screen pixels per canvas unit, taken from the heights alone: a view 1536 pixels high over a
// reference height of 768 gives 2. A reference height of zero or less falls back to 768, which
// also keeps the division valid.
float Canvas::ScaleFactor() const {
    const float reference = referenceResolution.y > 0 ? referenceResolution.y : 768.0f;
    return GetWorld().MainCamera().View().height / reference;
}

// The height always comes out as the reference height while the width follows the shape of the
// view: 1920 by 1080 over 768 has a scale of 1.40625 and a rect about 1365.3 wide. A view without
// height gives an empty rect instead of a division by zero.
UiRect Canvas::Rect() const {
    const Viewport view = GetWorld().MainCamera().View();
    const float scale = ScaleFactor();
    return {0, 0, scale > 0 ? view.width / scale : 0, scale > 0 ? view.height / scale : 0};
}

// Canvas y grows upwards from the bottom of the view and screen y grows downwards, hence the
// subtraction: canvas y 0 lands on view.y + view.height.
Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    const Viewport view = GetWorld().MainCamera().View();
    const float scale = ScaleFactor();
    return {view.x + p.x * scale, view.y + view.height - p.y * scale};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    const Viewport view = GetWorld().MainCamera().View();
    const float scale = ScaleFactor();
    // Written as a negated test so that a NaN scale is caught along with zero and negative ones.
    if (!(scale > 0)) return {0, 0};
    return {(p.x - view.x) / scale, (view.y + view.height - p.y) / scale};
}

// The result is in the parent's content units, without this element's own scale. With no parent or
// no canvas above, the parent rect is empty and only anchoredPosition, pivot and sizeDelta count.
UiRect RectTransform::RectInParent() const {
    const SceneObject* parent = Object().Parent().Get();
    std::optional<Frame> pf = parent ? ResolveFrame(*parent) : std::nullopt;
    const UiRect parentRect = pf ? pf->rect : UiRect{};
    return ComputeRect(parentRect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

// Unlike RectInParent, this includes the scale of the element and of its parents below the canvas.
// Without a canvas the rect is empty.
UiRect RectTransform::CanvasRect() const {
    std::optional<Frame> f = ResolveFrame(Object());
    return f ? CanvasRectOf(*f) : UiRect{};
}

ScreenRect RectTransform::ScreenRectPixels() const {
    Ref<Canvas> canvas;
    std::optional<Frame> f = ResolveFrame(Object(), &canvas);
    if (!f || !canvas) return {};
    const UiRect r = CanvasRectOf(*f);
    // The top edge in canvas units is y + height, and it becomes the smaller y on the screen,
    // where ScreenRect has its origin.
    const Vec2 topLeft = canvas->CanvasToScreen({r.x, r.y + r.height});
    const float scale = canvas->ScaleFactor();
    return {topLeft.x, topLeft.y, r.width * scale, r.height * scale};
}

// Starts at the object itself, so an element that carries a Canvas is its own owner, in agreement
// with ResolveFrame.
Ref<Canvas> RectTransform::OwnerCanvas() const {
    for (const SceneObject* o = &Object(); o; o = o->Parent().Get()) {
        if (Ref<Canvas> canvas = o->GetComponent<Canvas>()) return canvas;
    }
    return {};
}

// --- Bindings --------------------------------------------------------------------------------

bool ValidateClickBinding(const ClickBinding& binding, std::string& error) {
    // The comma expression stores the message and then returns false; the same form is used for
    // the early failures below.
    if (!binding.target) return error = "a click binding needs a target object", false;
    if (binding.operation.empty()) return error = "a click binding needs an operation", false;
    const OperationInfo* op = nullptr;
    const OperationInfo* other = nullptr;
    const TypeInfo* otherType = nullptr;
    // This is the lookup Click makes again later, so a binding is accepted by the same rule that
    // will call it. The name and the kind of the argument must both match.
    if (FindOperationTarget(*binding.target, binding.operation, binding.argument.kind, &op, &other, &otherType)) return true;
    // An operation of the right name but another kind gets its own message, because the mistake is
    // then in the argument and not in the name.
    if (other) {
        error = "operation '" + binding.operation + "' of " + otherType->name + " on object " + ObjectName(binding.target) + " takes " +
                KindText(other->kind) + ", the binding gives " + KindText(binding.argument.kind);
    } else {
        error = "object " + ObjectName(binding.target) + " has no component with an operation '" + binding.operation + "'";
    }
    return false;
}

// The form of the value picks the kind: null means no argument, a number an Integer, a string the
// path of an Object. That kind later selects which operation of the given name is called. out is
// written only on success.
bool FieldCodec<ClickArgument>::Read(const DataValue& v, FieldContext& context, ClickArgument& out, std::string& error) {
    if (v.IsNull()) return out = ClickArgument{}, true;
    if (v.IsNumber()) {
        ClickArgument a;
        a.kind = OperationKind::Integer;
        if (!FieldCodec<int>::Read(v, context, a.integer, error)) return false;
        out = a;
        return true;
    }
    if (v.IsString()) {
        ClickArgument a;
        a.kind = OperationKind::Object;
        if (!FieldCodec<ObjectHandle>::Read(v, context, a.object, error)) return false;
        out = a;
        return true;
    }
    error = detail::Expected("a whole number or a path to an object", v);
    return false;
}

bool FieldCodec<ClickBinding>::Read(const DataValue& v, FieldContext& context, ClickBinding& out, std::string& error) {
    // The record's fields are read through the registered type, so RegisterUiTypes must have run
    // before any binding is read.
    const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(ClickBinding)));
    if (!info) return error = "the record type ClickBinding is not registered", false;
    if (!v.IsRecord()) return error = detail::Expected("a record {\"target\": ..., \"operation\": ...}", v), false;
    ClickBinding binding;
    // Fields arrive in the order of the record and fill a local binding, so a failure halfway
    // leaves out untouched. An unknown or read-only key fails the whole record.
    for (const auto& [key, member] : v.AsRecord()) {
        const FieldInfo* field = info->FindField(key);
        if (!field) return error = "ClickBinding has no field '" + key + "' (target, operation, argument)", false;
        if (!field->assign) return error = ReadOnlyMessage("ClickBinding", key), false;
        if (!field->assign(&binding, member, context, error)) {
            // The field name is put in front of the message, so that a nested error says where it
            // arose.
            error = key + ": " + error;
            return false;
        }
    }
    // Asks whether the key was given at all, to name it in the message. The argument may be left
    // out and then keeps its default.
    if (!v.Get("target")) return error = "a click binding needs a \"target\"", false;
    if (!v.Get("operation")) return error = "a click binding needs an \"operation\"", false;
    // Has to wait until the loop is over: the check needs target, operation and argument together,
    // and the keys may come in any order.
    if (!ValidateClickBinding(binding, error)) return false;
    out = std::move(binding);
    return true;
}

// --- Button ----------------------------------------------------------------------------------

void Button::AddListener(std::function<void()> handler) {
    // An empty function is dropped here because calling one in Click would throw.
    if (handler) listeners_.push_back(std::move(handler));
}

// The binding is checked before it is stored, so onClick stays unchanged on failure and error
// tells why.
bool Button::AddBinding(ClickBinding binding, std::string& error) {
    if (!ValidateClickBinding(binding, error)) return false;
    onClick.push_back(std::move(binding));
    return true;
}

// A button with no canvas at or above it is pressed through its collider and the pointer methods
// below. One under a canvas is handled by UiSystem::Run instead, so the two paths do not both
// click it.
bool Button::IsWorldButton() const {
    for (const SceneObject* o = &Object(); o; o = o->Parent().Get()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Button::OnPointerDown() {
    // Under a canvas this stays false, which turns OnPointerDrag and the click in OnPointerUp into
    // no-ops.
    worldPressed_ = IsWorldButton() && interactable;
    pressedLook_ = worldPressed_;
}

void Button::OnPointerDrag() {
    // Only the look follows the pointer. worldPressed_ stays set, so sliding off and back before
    // the release still clicks.
    if (worldPressed_) pressedLook_ = PointerOverCollider();
}

bool Button::PointerOverCollider() const {
    World& world = GetWorld();
    const Vec3 at = world.MainCamera().ScreenToWorld(world.GetInput().PointerPosition());
    const ComponentHandle hit = Physics2D::PointQuery(world, {at.x, at.y});
    const Component* collider = hit.Get();
    // The collider found must belong to this very object: one on a child, or another object's
    // collider returned for that point, does not count.
    return collider && collider->ObjectRef() == ObjectRef();
}

void Button::OnPointerUp() {
    pressedLook_ = false;
    if (!worldPressed_) return;
    // The press ends before the checks, so a release that does not click leaves nothing behind.
    // Click comes last because a handler may destroy this button, and no member may be touched
    // after it.
    worldPressed_ = false;
    // Tested again because the button may have been disabled while it was held.
    if (!interactable || !IsActiveAndEnabled()) return;
    if (PointerOverCollider()) Click();
}

// Finds the button whose pressed look applies to an element, so that labels and icons below a
// button change with it. The search starts at the element itself.
const Button* PressedButtonAbove(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent().Get()) {
        for (const Ref<Button>& b : o->GetComponents<Button>()) {
            if (b->IsActiveAndEnabled() && b->PressedLook()) return b.Get();
        }
        // The canvas object's own buttons have been looked at by now; the walk just goes no
        // higher.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void Button::Click() {
    // Copies: a handler may destroy this button (or its scene) or add listeners.
    const std::vector<ClickBinding> bindings = onClick;
    const std::vector<std::function<void()>> listeners = listeners_;
    // Taken now for the error lines below, since Object() may be gone once the first handler has
    // run.
    const std::string path = Object().Path();
    for (const ClickBinding& b : bindings) {
        // Tested in each turn, not once before the loop, because an earlier binding may have
        // destroyed this target. A failed binding is logged and skipped, and the others still run.
        if (!b.target) {
            Log::Error("UI: a click binding of '" + path + "' names an object that is gone ('" + b.operation + "' not called)");
            continue;
        }
        const OperationInfo* op = nullptr;
        // Looked up at each click, because the component may have been removed since the binding
        // was checked.
        Component* target = FindOperationTarget(*b.target, b.operation, b.argument.kind, &op, nullptr, nullptr);
        if (!target) {
            Log::Error("UI: a click binding of '" + path + "': object " + ObjectName(b.target) + " no longer has '" + b.operation + "'");
            continue;
        }
        switch (op->kind) {
            case OperationKind::NoArgument: op->invokeNoArgument(*target); break;
            case OperationKind::Integer: op->invokeInteger(*target, b.argument.integer); break;
            case OperationKind::Object:
                if (!b.argument.object) {
                    Log::Error("UI: a click binding of '" + path + "': the argument of '" + b.operation + "' is an object that is gone");
                    continue;
                }
                op->invokeObject(*target, b.argument.object);
                break;
        }
    }
    // Listeners from code run after all the bindings. One added during this click is not in the
    // copy and first runs at the next click.
    for (const auto& handler : listeners) handler();
}

// --- Codecs ----------------------------------------------------------------------------------

bool FieldCodec<FillMethod>::Read(const DataValue& v, FieldContext&, FillMethod& out, std::string& error) {
    return detail::ReadEnum(v, kFillMethods, "a fill method", out, error);
}

bool FieldCodec<TextAlignment>::Read(const DataValue& v, FieldContext&, TextAlignment& out, std::string& error) {
    return detail::ReadEnum(v, kAlignments, "a text alignment", out, error);
}

std::string FieldCodec<FillMethod>::Print(FillMethod v) { return EnumNameOf(kFillMethods, v); }

std::string FieldCodec<TextAlignment>::Print(TextAlignment v) { return EnumNameOf(kAlignments, v); }

bool FieldCodec<UnitInterval>::Read(const DataValue& v, FieldContext& context, UnitInterval& out, std::string& error) {
    float f = 0;
    if (!FieldCodec<float>::Read(v, context, f, error)) return false;
    // A number outside the range is clamped and accepted, not reported as an error.
    out.value = UnitInterval::Clamp(f);
    return true;
}

// --- UiSystem --------------------------------------------------------------------------------

void UiSystem::Register(Ref<Canvas> canvas) {
    // Empty and repeated references are ignored. The order of registration matters: it settles
    // ties in OrderedCanvases.
    if (canvas && std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

std::vector<Ref<Canvas>> UiSystem::OrderedCanvases() {
    // Destroyed canvases are dropped here, as nothing unregisters them. This must precede the
    // loop, which uses each reference without a test.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& c) { return !c; }), canvases_.end());
    std::vector<Ref<Canvas>> live;
    for (const Ref<Canvas>& c : canvases_) {
        // Inactive or staging canvases are only left out of this result; they stay registered and
        // return once they qualify.
        if (c->IsActiveAndEnabled() && c->Object().Scene() != SceneObject::kStaging) live.push_back(c);
    }
    // Back to front: the highest sortingOrder comes last. The stable sort keeps canvases of equal
    // order in the order they were registered, so they do not swap places between frames.
    std::stable_sort(live.begin(), live.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortingOrder < b->sortingOrder; });
    return live;
}

// Lists the elements in painting order: a parent before its children, and earlier siblings with
// all their descendants before later ones. DrawList reads the list forwards and HitTest backwards,
// so what is drawn on top is also hit first.
void UiSystem::Collect(const Ref<Canvas>& canvas, std::vector<Element>& out) {
    struct Walker {
        const Ref<Canvas>& canvas;
        std::vector<Element>& out;
        void Visit(const SceneObject& object, const Frame& frame) {
            for (int i = 0; i < object.ChildCount(); ++i) {
                const SceneObject* child = object.GetChild(i).Get();
                // Skips the whole subtree. A nested canvas is left out because it is collected in
                // its own right, with its own place in the order.
                if (!child || !child->ActiveSelf() || child->GetComponent<Canvas>()) continue;
                const Frame f = ChildFrame(frame, *child);
                // An object without a RectTransform is no element itself, but its children are
                // still visited, laid out in the frame it passes on.
                if (child->GetComponent<RectTransform>()) out.push_back({child->Handle(), CanvasRectOf(f), canvas});
                Visit(*child, f);
            }
        }
    };
    const Frame root = RootFrame(*canvas);
    // The canvas object comes first and covers the full rect, so an image on it lies behind all
    // its other elements.
    out.push_back({canvas->ObjectRef(), root.rect, canvas});
    Walker{canvas, out}.Visit(canvas->Object(), root);
}

// Returns the frontmost element that blocks the pointer, whether or not it is a button; an empty
// handle means that the point is free.
ObjectHandle UiSystem::HitTest(Vec2 screen) {
    const std::vector<Ref<Canvas>> canvases = OrderedCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Element> elements;
        Collect(*c, elements);
        // Converted for each canvas, since every canvas may have its own scale factor.
        const Vec2 p = (*c)->ScreenToCanvas(screen);
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            const SceneObject* object = e->object.Get();
            if (object && Contains(e->canvasRect, p) && BlocksRays(*object)) return e->object;
        }
    }
    return {};
}

namespace {
// Turns a hit on a label or icon into the button around it. Disabled buttons are passed over, but
// one that is not interactable is returned, so callers must test that themselves.
Ref<Button> NearestButton(ObjectHandle hit) {
    for (const SceneObject* o = hit.Get(); o; o = o->Parent().Get()) {
        for (const Ref<Button>& b : o->GetComponents<Button>()) {
            if (b->IsActiveAndEnabled()) return b;
        }
        if (o->GetComponent<Canvas>()) break;  // clicks do not leave the canvas
    }
    return {};
}
}  // namespace

Ref<Button> UiSystem::ButtonAt(Vec2 screen) { return NearestButton(HitTest(screen)); }

void UiSystem::Run(Phase) {
    Input& input = world_.GetInput();
    // The press is handled before the release, so a press and release within one frame still make
    // a click.
    if (input.PointerPressedThisFrame()) {
        pressed_.Reset();
        const ObjectHandle hit = HitTest(input.PointerPosition());
        if (hit) {
            // Claimed for any blocking element, not just for buttons, so that a plain panel also
            // keeps the press to itself.
            input.ClaimPress();
            Ref<Button> button = NearestButton(hit);
            if (button && button->interactable) pressed_ = button;
        }
    }
    if (input.PointerReleasedThisFrame()) {
        // Moved to a local and cleared before Click, so the press is over whatever a handler does,
        // and the held test at the end does not restore the pressed look.
        const Ref<Button> pressed = pressed_;
        pressed_.Reset();
        if (pressed) pressed->pressedLook_ = false;
        // The release must be over the button that was pressed: pressing A and letting go over B
        // clicks neither. interactable is read again, as it may have changed during the hold.
        if (pressed && pressed->interactable && ButtonAt(input.PointerPosition()) == pressed) pressed->Click();
    }
    // Held on a button: it looks pressed while the pointer stays over it.
    if (pressed_ && input.PointerHeld()) pressed_->pressedLook_ = ButtonAt(input.PointerPosition()) == pressed_;
}

// The reference points into layouts_ and a later call may clear that cache, so the caller must
// finish with one layout before asking for the next, as DrawList does.
const TextLayout& UiSystem::Layout(const std::string& text, float pixels, float minPixels, const ScreenRect& rect, int alignment, TextMeasure& measure) {
    // Texts rarely change between frames: their layouts are kept, and all forgotten now and then.
    LayoutKey key{text, pixels, minPixels, rect.width, rect.height, alignment, &measure};
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    // Bounds the cache at 512 layouts. It runs only after a miss, so layouts already in the cache
    // are found without clearing it.
    if (layouts_.size() >= 512) layouts_.clear();
    // The alignment number holds a column and a row: 5 gives column 5 % 3 = 2 and row 5 / 3 = 1.
    TextLayout layout = LayoutText(text, pixels, minPixels, rect.width, rect.height, alignment % 3, alignment / 3, measure);
    return layouts_.emplace(std::move(key), std::move(layout)).first->second;
}

std::vector<UiDrawItem> UiSystem::DrawList() {
    // Static because its address is part of the layout key: a new object for each call could miss
    // every cached layout.
    static ApproximateMeasure approximate;
    return DrawList(approximate);
}

// Items come out back to front: canvases by their order, elements in the order of Collect, then
// the components of each element in turn. A renderer that keeps this order gets the overlaps
// right.
std::vector<UiDrawItem> UiSystem::DrawList(TextMeasure& measure) {
    std::vector<UiDrawItem> items;
    for (const Ref<Canvas>& canvas : OrderedCanvases()) {
        std::vector<Element> elements;
        Collect(canvas, elements);
        const float scale = canvas->ScaleFactor();
        for (const Element& e : elements) {
            const SceneObject* object = e.object.Get();
            if (!object) continue;
            const Vec2 topLeft = canvas->CanvasToScreen({e.canvasRect.x, e.canvasRect.y + e.canvasRect.height});
            ScreenRect rect{topLeft.x, topLeft.y, e.canvasRect.width * scale, e.canvasRect.height * scale};
            const Button* pressed = PressedButtonAbove(*object);
            if (pressed) {
                // Shrunk about the pressed button's centre, so its label and icons go with it.
                ScreenRect around = rect;
                // Without a RectTransform on the button, each element shrinks about its own centre
                // instead.
                if (auto buttonRect = pressed->Object().GetComponent<RectTransform>()) around = buttonRect->ScreenRectPixels();
                const float cx = around.x + around.width * 0.5f, cy = around.y + around.height * 0.5f;
                // Position and size are scaled alike, so the parts of a button keep their
                // arrangement. With a factor of 0.9 and a centre at 100, a left edge at 80 moves
                // to 82.
                rect = {cx + (rect.x - cx) * kPressedScale, cy + (rect.y - cy) * kPressedScale, rect.width * kPressedScale, rect.height * kPressedScale};
            }
            // Darkens red, green and blue only; alpha is kept, so a pressed element does not turn
            // more transparent.
            auto shade = [pressed](Color c) { return pressed ? Color{c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a} : c; };
            for (const auto& c : object->Components()) {
                if (!c->IsActiveAndEnabled()) continue;
                if (const auto* image = dynamic_cast<const Image*>(c.get())) {
                    UiDrawItem item;
                    item.kind = UiDrawItem::Kind::Image;
                    item.rect = rect;
                    item.color = shade(image->color);
                    item.source = image->Handle();
                    item.sprite = image->sprite;
                    item.fillMethod = image->fillMethod;
                    item.fillAmount = image->FillAmount();
                    item.fillOrigin = image->fillOrigin;
                    item.canvasOrder = canvas->sortingOrder;
                    items.push_back(std::move(item));
                } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                    // Text has to follow every scale its rect follows, the pressed one included. A
                    // font size of 20 with a canvas scale of 2 and an object scale of 1.5 gives 60
                    // pixels; the absolute value keeps a mirrored object's text size positive.
                    const float pixelsPerUnit = scale * std::abs(object->LossyScale().y) * (pressed ? kPressedScale : 1.0f);
                    const float pixels = static_cast<float>(text->fontSize) * pixelsPerUnit;
                    // The lower limit handed to the layout is half the wanted size or
                    // kMinTextCanvasUnits in pixels, whichever is larger.
                    const TextLayout& layout = Layout(text->text, pixels, std::max(pixels * 0.5f, kMinTextCanvasUnits * pixelsPerUnit), rect,
                                                      static_cast<int>(text->alignment), measure);
                    // One item a line, as wide as the rectangle: the renderer places the line in it
                    // by the text's column, centred on the line's own height.
                    const int column = static_cast<int>(text->alignment) % 3;
                    for (const TextLayout::Line& line : layout.lines) {
                        // An empty line needs no item; the other lines keep their places because
                        // each carries its own y.
                        if (line.text.empty()) continue;
                        UiDrawItem item;
                        item.kind = UiDrawItem::Kind::Text;
                        item.rect = {rect.x, rect.y + line.y, rect.width, layout.lineHeight};
                        item.color = shade(text->color);
                        item.source = text->Handle();
                        item.text = line.text;
                        // The size the layout settled on, which need not be the size asked for.
                        item.fontPixels = layout.pixels;
                        // The row is already used up in line.y, so only the column is kept and the
                        // middle row is set: alignment 8 has column 2 and becomes 5.
                        item.alignment = static_cast<TextAlignment>(3 + column);
                        item.canvasOrder = canvas->sortingOrder;
                        items.push_back(std::move(item));
                    }
                }
            }
        }
    }
    return items;
}

// --- Registration ----------------------------------------------------------------------------

bool UiCentre(const SceneObject& o, Vec2& screen) {
    const Ref<RectTransform> rect = o.GetComponent<RectTransform>();
    // screen is left untouched on failure, and TouchPoint then uses the object's world position.
    if (!rect || !rect->OwnerCanvas()) return false;
    const ScreenRect r = rect->ScreenRectPixels();
    screen = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    return true;
}

// Gives one screen point for either sort of object: the centre of the rect for an element under a
// canvas, the projected position for anything else.
Vec2 TouchPoint(World& world, const SceneObject& o) {
    Vec2 screen;
    return UiCentre(o, screen) ? screen : world.MainCamera().WorldToScreen(o.Position());
}

void RegisterUiTypes() {
    auto& r = TypeRegistry::Global();
    // Registered as a record, not a component: FieldCodec<ClickBinding>::Read looks this entry up
    // and fails without it.
    r.AddRecord<ClickBinding>("ClickBinding")
        .Field("target", &ClickBinding::target)
        .Field("operation", &ClickBinding::operation)
        .Field("argument", &ClickBinding::argument);
    r.Add<Canvas>("Canvas").Field("referenceResolution", &Canvas::referenceResolution).Field("sortingOrder", &Canvas::sortingOrder);
    r.Add<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    r.Add<Button>("Button").Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
    r.Add<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("raycastTarget", &Image::raycastTarget);
    r.Add<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
}

namespace {
TweenHandle AnchoredMove(ObjectHandle element, float Vec2::*axis, float to, float seconds, const char* label) {
    Ref<RectTransform> rect = element ? element->GetComponent<RectTransform>() : Ref<RectTransform>();
    // Hands over an empty owner and no accessors on purpose: the tween system refuses them, logs
    // the error under this label and returns an inert handle, so the caller needs no special case.
    if (!rect) return Tweens::To({}, nullptr, nullptr, to, seconds, label);
    // The tween watches the element, but the RectTransform could be removed while the element
    // lives on, so both accessors test the reference. Each touches one axis only, which lets an X
    // and a Y tween run on the same element together.
    return Tweens::To(
        element, [rect, axis] { return rect ? rect->anchoredPosition.*axis : 0.0f; },
        [rect, axis](float v) {
            if (rect) rect->anchoredPosition.*axis = v;
        },
        to, seconds, label);
}
}  // namespace

TweenHandle AnchoredMoveX(ObjectHandle element, float to, float seconds) { return AnchoredMove(element, &Vec2::x, to, seconds, "AnchoredMoveX"); }
TweenHandle AnchoredMoveY(ObjectHandle element, float to, float seconds) { return AnchoredMove(element, &Vec2::y, to, seconds, "AnchoredMoveY"); }

bool Image::OnValidate(std::string&) {
    // An empty name means that no image was asked for, so it is not looked up.
    if (!sprite.empty() && GetWorld().GetAssets().Sprite(sprite).missing)
        Log::Warning("RENDER: '" + Object().Path() + "' asks for the missing image '" + sprite + "'; it is drawn as a placeholder");
    // A missing image is only worth a warning and never makes the component invalid.
    return true;
}

}  // namespace engine
