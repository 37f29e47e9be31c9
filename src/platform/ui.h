// The UI: canvases, rect transforms, buttons, images and texts, and the UiSystem that turns
// pointer presses into clicks.
//
// Canvas space. A Canvas is the root of a UI tree: the objects below it that carry a
// RectTransform. It covers the camera's view (world.MainCamera().View(), the letterboxed 85:48
// stage) and scales with the screen matching height: one canvas unit is View().height /
// referenceResolution.y pixels, so the canvas is always referenceResolution.y (768) units high and
// View().width / scale units wide (1360 on the 85:48 stage). Canvas coordinates have their origin
// at the bottom left of the view with Y up; screen pixels have theirs at the top left with Y down.
//
// Rects. A RectTransform places a rectangle inside its parent's rect (the nearest ancestor with
// a RectTransform, or the canvas): the anchors are fractions of the parent rect, so the corners
// at anchorMin and anchorMax span an anchor box; the rect's size is that box's size plus
// sizeDelta; its pivot point (a fraction of the rect) sits at the anchor box's point at the same
// fraction, moved by anchoredPosition. So with both anchors at the top left (0, 1) and pivot
// (0, 1), anchoredPosition (50, -50) puts the rect's top left corner 50 units right of and 50
// units below the parent's top left corner. The object's local scale (X, Y) scales the rect and
// its subtree about the pivot point; rotation and the object's position are not used by the UI
// (move UI elements through anchoredPosition). Objects without a RectTransform inside a canvas
// pass their parent's rect on to their children. A Canvas below another canvas is a root of its
// own and is skipped by the outer one.
//
// Order. Within a canvas, elements are drawn in tree order, depth first: a later sibling and a
// deeper child are on top. Canvases are drawn by sortingOrder (higher on top), then by creation.
//
// Clicks (Phase::UiEvents, before pointer routing to world colliders). On a press the topmost
// element under the pointer that blocks rays (an enabled Image with raycastTarget, or an enabled
// Button, on an active object) is found; if there is one the press is claimed
// (Input::ClaimPress), so colliders get neither it nor its drag and release. The pressed button
// is the nearest enabled Button on that element's object or its ancestors within the canvas. A
// click happens when the release finds the same button in the same way, and the button is
// interactable, enabled and active both at the press and at the release. A click runs the
// button's scene bindings in order, then the listeners added in code, in order.
//
// Scene bindings ("onClick": [{"target": "Sounds", "operation": "OnOff", "argument": 1}]) are
// resolved when the scene loads: the target object must carry a component whose registered
// type has the operation with the kind the argument gives (no argument, a whole number, or a
// path to an object); a binding that does not resolve refuses the scene with a message. At click
// time the operation is called on the first component of the target object that has it. This
// needs the target's components to exist when fields are read (as component references do).
//
// Depends on: world, reflection, input, camera, animation (ColorTarget). Drawing is the
// renderer's, from UiSystem::DrawList.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/animation.h"
#include "platform/gui.h"
#include "platform/reflection.h"
#include "platform/text_layout.h"
#include "platform/world.h"

namespace engine {

class Canvas;

// A rectangle in canvas units: origin bottom left, Y up.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// The rect that these RectTransform values give inside `parent` (all in the same units).
UiRect ComputeRect(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);

class Canvas : public Component {
public:
    // Scene fields.
    Vec2 referenceResolution{1360, 768};  // canvas units; only the height sets the scale
    int sortingOrder = 0;                 // higher canvases are drawn, and hit, on top

    void Awake() override;

    // Pixels per canvas unit: View().height / referenceResolution.y.
    float ScaleFactor() const;
    // The canvas's own rect in canvas units: (0, 0, view width / scale, referenceResolution.y).
    UiRect Rect() const;
    // Canvas units to screen pixels (top left origin, Y down), and back.
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
};

class RectTransform : public Component {
public:
    // Scene fields.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // canvas units, from the anchor box to the pivot point
    Vec2 sizeDelta{100, 100};     // canvas units added to the anchor box's size

    // The rect inside the parent's rect, in the parent's unscaled canvas units.
    UiRect RectInParent() const;
    // Where the rect is on the canvas, with the local scales of it and its ancestors applied.
    UiRect CanvasRect() const;
    // The same in screen pixels (top left origin, Y down). Zero when not under a canvas.
    ScreenRect ScreenRectPixels() const;
    // The canvas this element belongs to (the nearest Canvas on it or an ancestor), or none.
    Ref<Canvas> OwnerCanvas() const;
};

// The argument of a scene binding: none, a whole number, or a scene object.
struct ClickArgument {
    OperationKind kind = OperationKind::NoArgument;
    int integer = 0;
    ObjectHandle object;
};

// One scene binding of a button's click. Registered as the record "ClickBinding".
struct ClickBinding {
    ObjectHandle target;
    std::string operation;
    ClickArgument argument;
};

// Checks that `target` has a component with `operation` of the argument's kind. False with a
// message otherwise ("object 'Sounds' has no operation 'OnOf' on any component").
bool ValidateClickBinding(const ClickBinding& binding, std::string& error);

template <>
struct FieldCodec<ClickArgument> {
    static const char* Name() { return "click argument"; }
    static bool Read(const DataValue& v, FieldContext& context, ClickArgument& out, std::string& error);
};

// Reads the registered fields, then validates: a binding that would not run refuses the load.
template <>
struct FieldCodec<ClickBinding> {
    static const char* Name() { return "record ClickBinding"; }
    static bool Read(const DataValue& v, FieldContext& context, ClickBinding& out, std::string& error);
};

class Button : public Component {
public:
    // Scene fields.
    bool interactable = true;
    std::vector<ClickBinding> onClick;  // run first, in order

    // Adds a handler run after the scene bindings and the handlers added before it.
    void AddListener(std::function<void()> handler);
    void RemoveAllListeners() { listeners_.clear(); }
    // Whether a click does anything: a scene binding or a handler added in code.
    bool HasHandlers() const { return !onClick.empty() || !listeners_.empty(); }
    // Adds a binding in code, validated like a scene binding. False with a message if it does
    // not resolve (nothing is added).
    bool AddBinding(ClickBinding binding, std::string& error);
    // Runs the bindings and listeners as a click does (also when not interactable: the UiSystem
    // checks that). Handlers may destroy the button or load scenes.
    void Click();

    // A button outside any canvas is a world button: its object's 2D collider takes the press,
    // and a release over the same collider is the click (see Physics2D's pointer routing).
    bool IsWorldButton() const;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    // Held down by the pointer, which is still over it: the button is drawn pressed (darker and
    // a little smaller, its children with it), and lets go of that look when the pointer leaves.
    bool PressedLook() const { return pressedLook_ && interactable; }

private:
    friend class UiSystem;
    bool PointerOverCollider() const;
    std::vector<std::function<void()>> listeners_;
    bool worldPressed_ = false;
    bool pressedLook_ = false;
};

// How a pressed button looks: its colour times kPressedShade (alpha kept), its size times
// kPressedScale about its own centre.
inline constexpr float kPressedShade = 0.8f;
inline constexpr float kPressedScale = 0.93f;
// The pressed button at or above `object` (a UI button stops at its canvas), or null.
const Button* PressedButtonAbove(const SceneObject& object);

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

// A value clamped to 0..1 on every write; NaN becomes 0.
struct UnitInterval {
    float value = 1;
    static float Clamp(float v) { return std::isnan(v) ? 0.0f : Clamp01(v); }
};

class Image : public Component, public ColorTarget {
public:
    // Names the object of a scene that asks for a missing picture (the picture shows as a placeholder).
    bool OnValidate(std::string& error) override;
    // Scene fields.
    std::string sprite;       // an SVG under the content folder ("art/button_play.svg"); empty: a flat rect
    Color color{1, 1, 1, 1};
    FillMethod fillMethod = FillMethod::None;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left, filling clockwise.
    int fillOrigin = 0;
    bool raycastTarget = true;

    void SetAnimatedColor(Color c) override { color = c; }

    // The visible share 0..1 with the fill method. Writes are clamped: below 0 gives 0, above 1
    // gives 1, NaN gives 0.
    float FillAmount() const { return fillAmount_.value; }
    void SetFillAmount(float amount) { fillAmount_.value = UnitInterval::Clamp(amount); }

private:
    friend void RegisterUiTypes();
    UnitInterval fillAmount_;
};

enum class TextAlignment : uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Data gives these as their names: "None", "Horizontal", "Vertical", "Radial360"; "TopLeft",
// "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight". A fill
// amount is a number, clamped like SetFillAmount.
template <>
struct FieldCodec<FillMethod> {
    static const char* Name() { return "fill method"; }
    static bool Read(const DataValue& v, FieldContext& context, FillMethod& out, std::string& error);
    static std::string Print(FillMethod v);
};
template <>
struct FieldCodec<TextAlignment> {
    static const char* Name() { return "text alignment"; }
    static bool Read(const DataValue& v, FieldContext& context, TextAlignment& out, std::string& error);
    static std::string Print(TextAlignment v);
};
template <>
struct FieldCodec<UnitInterval> {
    static const char* Name() { return "number 0..1"; }
    static bool Read(const DataValue& v, FieldContext& context, UnitInterval& out, std::string& error);
    static std::string Print(UnitInterval v) { return detail::PrintNumber(v.value); }
};

// A UI text, laid out in its rectangle when drawn (text_layout.h): "\n" breaks a line, a long
// line wraps at spaces, and a text too large for its rectangle shrinks to fit, down to half its
// fontSize (never below kMinTextCanvasUnits); `alignment` places each line and the block.
class Text : public Component, public ColorTarget {
public:
    // Scene fields.
    std::string text;
    int fontSize = 32;  // canvas units (pixels = fontSize x the canvas scale factor)
    Color color{0, 0, 0, 1};
    TextAlignment alignment = TextAlignment::Center;

    void SetAnimatedColor(Color c) override { color = c; }
};

// One thing for the renderer to draw, back to front.
struct UiDrawItem {
    enum class Kind : uint8_t { Image, Text } kind = Kind::Image;
    ScreenRect rect;          // pixels
    Color color;
    ComponentHandle source;   // the Image or Text
    int canvasOrder = 0;      // its canvas's sorting order (kOverlayCanvasOrder and up: over the GUI pass)
    // Images.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    // Texts.
    std::string text;
    float fontPixels = 0;
    TextAlignment alignment = TextAlignment::Center;
};

// Canvases at this sorting order or above are overlays (the ad stand-in's cards): they are drawn
// after the immediate-mode GUI pass, so even an opaque scene fader does not hide them.
constexpr int kOverlayCanvasOrder = 30000;

class UiSystem final : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::UiEvents);
    explicit UiSystem(World& world) : world_(world) {}
    void Run(Phase phase) override;

    void Register(Ref<Canvas> canvas);
    // Every enabled image and text of every active canvas, back to front (see the banner). A text
    // is laid out in its rectangle (text_layout.h) through `measure`, the font drawn with, and
    // gives one item a line; without a measure, through ApproximateMeasure.
    std::vector<UiDrawItem> DrawList(TextMeasure& measure);
    std::vector<UiDrawItem> DrawList();
    // The topmost element that blocks rays at `screen` (pixels), as its object; none if no hit.
    ObjectHandle HitTest(Vec2 screen);
    // The button a press at `screen` would reach, or none.
    Ref<Button> ButtonAt(Vec2 screen);
    size_t CanvasCount() const { return canvases_.size(); }

private:
    struct Element {
        ObjectHandle object;
        UiRect canvasRect;
        Ref<Canvas> canvas;
    };
    // Active canvases in drawing order (back to front).
    std::vector<Ref<Canvas>> OrderedCanvases();
    void Collect(const Ref<Canvas>& canvas, std::vector<Element>& out);

    struct LayoutKey {
        std::string text;
        float pixels, minPixels, width, height;
        int alignment;
        const TextMeasure* measure;
        // Spelled out: the browser's standard library has no three-way comparison of strings.
        bool operator<(const LayoutKey& other) const {
            return std::tie(text, pixels, minPixels, width, height, alignment, measure) <
                   std::tie(other.text, other.pixels, other.minPixels, other.width, other.height, other.alignment, other.measure);
        }
    };
    const TextLayout& Layout(const std::string& text, float pixels, float minPixels, const ScreenRect& rect, int alignment, TextMeasure& measure);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    Ref<Button> pressed_;
    std::map<LayoutKey, TextLayout> layouts_;
};


// Tweens of a UI element's anchored position (canvas units), through the tween module: the
// local moves of UI elements. An object without a RectTransform gets an inert tween and a log line.
class TweenHandle;
TweenHandle AnchoredMoveX(ObjectHandle element, float to, float seconds);
TweenHandle AnchoredMoveY(ObjectHandle element, float to, float seconds);

// The centre of a UI element's rectangle on the screen, in pixels: false when `o` is not on a
// canvas.
bool UiCentre(const SceneObject& o, Vec2& screen);
// Where a player touches an object, in the picture's pixels: the centre of a UI element, or the
// screen point of a world object's position.
Vec2 TouchPoint(World& world, const SceneObject& o);

// Registers "Canvas", "RectTransform", "Button", "Image", "Text" and the record "ClickBinding".
void RegisterUiTypes();

}  // namespace engine
