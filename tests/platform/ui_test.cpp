// The UI: rect layout on the letterboxed canvas, click delivery and its order, scene bindings
// and their refusals, hit order, press claiming, and fill amount clamping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/data_file.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/test_world.h"

using engine::Button;
using engine::Canvas;
using engine::DataValue;
using engine::Image;
using engine::ObjectHandle;
using engine::RectTransform;
using engine::Ref;
using engine::UiRect;
using engine::Vec2;
using testing_support::TestWorld;

namespace {

// The target of scene bindings: notes each call in a journal.
class UiProbe : public engine::Component {
public:
    // Borrowed from the test and not owned. It must be set before an operation is called, since
    // the methods below use it unchecked, and the vector must live as long as clicks can arrive.
    std::vector<std::string>* journal = nullptr;
    void Note() { journal->push_back("Note"); }
    void NoteInt(int v) { journal->push_back("Int:" + std::to_string(v)); }
    void NoteObject(ObjectHandle o) { journal->push_back("Object:" + (o ? o->Name() : std::string("none"))); }
};

void RegisterOnce() {
    // A static local is initialised once per process, so the registration happens on the first
    // call although SetUp runs for each test.
    static const bool done = [] {
        engine::RegisterUiTypes();
        engine::TypeRegistry::Global()
            .Add<UiProbe>("UiProbe")
            .Operation("Note", &UiProbe::Note)
            .Operation("NoteInt", &UiProbe::NoteInt)
            .Operation("NoteObject", &UiProbe::NoteObject);
        return true;
    }();
    (void)done;
}

// Resolves paths in the world, as the scene loader does.
class WorldPaths : public engine::FieldContext {
public:
    // Keeps a reference, so the world has to outlive this object. The tests make one on the stack
    // next to a fixture that owns the world.
    explicit WorldPaths(engine::World& world) : world_(world) {}
    ObjectHandle ResolveObject(std::string_view path, std::string& error) override {
        ObjectHandle o = world_.Find(path);
        // On failure the caller gets an empty handle together with the reason; on success the
        // error text is left untouched.
        if (!o) error = "no object '" + std::string(path) + "'";
        return o;
    }

private:
    engine::World& world_;
};

DataValue Parse(const std::string& text) {
    DataValue v;
    std::string error;
    // A malformed text marks the test as failed but does not end it, so the value is still
    // returned as the parser left it.
    EXPECT_TRUE(engine::ParseDataText(text, "test", v, error)) << error;
    return v;
}

// Sets the registered field `field` of `component` from JSON text.
bool SetField(engine::Component& component, const std::string& field, const std::string& json, engine::FieldContext& context,
              std::string& error) {
    // The lookup goes from the component to its registered type and from there to the field by
    // name, the route that lets scene data set fields without knowing the class.
    const engine::TypeInfo* type = engine::FindTypeOf(component);
    // The comma expression stores the reason and then yields false, so the error is filled in on
    // the refusing paths of this helper too.
    if (!type) return error = "unregistered", false;
    const engine::FieldInfo* info = type->FindField(field);
    if (!info) return error = "no field " + field, false;
    // The field's own assign function converts and checks the value. The context is passed along
    // for fields that name scene objects, such as the targets of click bindings.
    return info->assign(&component, Parse(json), context, error);
}

// GoogleTest builds a new fixture for each test, so the world, the canvas and the counters start
// out fresh. The world is declared first and therefore destroyed last, after the references and
// counters that belong to it.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        canvas = w->CreateObject("Canvas")->AddComponent<Canvas>();
    }

    // A button element: RectTransform + Image + Button under `parent` (the canvas by default).
    Ref<Button> MakeButton(const std::string& name, Vec2 position, Vec2 size, ObjectHandle parent = {}) {
        // The anchors are left at their defaults, which sit at the parent's centre. The position
        // is thus an offset from that centre: {-200, 0} on a canvas 1360 wide puts the button's
        // middle at x = 480.
        ObjectHandle o = w->CreateObject(name, parent ? parent : canvas->ObjectRef());
        auto rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }

    // The screen point at the centre of an element.
    static Vec2 Centre(const engine::Component& c) {
        // The result is in screen pixels, the unit of the pointer calls, and holds for the layout
        // of this moment. The component must sit on an object that has a RectTransform.
        const engine::ScreenRect r = c.GetComponent<RectTransform>()->ScreenRectPixels();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // The frame in between lets the press be handled on its own, and the second frame delivers the
    // release. When Tap returns, the click listeners have already run.
    void Tap(Vec2 at) {
        w->GetInput().PointerDown(at);
        w.Frames(1);
        w->GetInput().PointerUp(at);
        w.Frames(1);
    }

    int CountClicks(const Ref<Button>& b) {
        // The listener holds its own share of the number. Callers keep an index into counters and
        // not a reference, because a later push_back may move the elements.
        auto counter = std::make_shared<int>(0);
        b->AddListener([counter] { ++*counter; });
        counters.push_back(counter);
        return static_cast<int>(counters.size()) - 1;
    }

    TestWorld w;
    Ref<Canvas> canvas;
    std::vector<std::shared_ptr<int>> counters;
};

void ExpectRect(const UiRect& r, float x, float y, float width, float height) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, width, 1e-3f);
    EXPECT_NEAR(r.height, height, 1e-3f);
}

// --- Layout ---------------------------------------------------------------------------------

TEST(UiLayout, AnchorsPivotAndSizeDeltaPlaceTheRectInItsParent) {
    const UiRect canvas{0, 0, 1360, 768};
    struct Case {
        const char* name;
        // Canvas coordinates start at the bottom left with y upwards. Size is the span between the
        // anchors plus sizeDelta, and the position moves the pivot away from its place in that
        // span. In the last row the span is 1360 wide, so the pivot lies at 0.25 * 1360 + 40 = 380
        // and the left edge at 380 - 340 = 40. In the second row the top is at 768 - 150 = 618,
        // which puts the lower edge at 518.
        Vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {630, 359, 100, 50}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {50, -150}, {100, 100}, {50, 518, 100, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1340, 748}},
        {"bottom right, pivot at its corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {1150, 10, 200, 100}},
        {"stretched across the top, off centre pivot", {0, 1}, {1, 1}, {0.25f, 1}, {40, 0}, {0, 60}, {40, 708, 1360, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UiRect r = engine::ComputeRect(canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(UiTest, RectsFollowTheLetterboxedViewAtAnyScreenSize) {
    // The settings button's placement: anchored at the top left, 50 right and 50 down.
    ObjectHandle button = w->CreateObject("Settings", canvas->ObjectRef());
    auto rt = button->AddComponent<RectTransform>();
    // Anchor and pivot share the parent's top left corner, so the position reads as a distance
    // from that corner. With y upwards, 50 down is -50: the button's top is at 718 and its lower
    // edge at 618.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {50, -50};
    rt->sizeDelta = {100, 100};
    // A child centred on the button's bottom right corner.
    auto child = w->CreateObject("Badge", button)->AddComponent<RectTransform>();
    // Anchored to the button's lower right corner at (150, 618) with the default centred pivot, so
    // half of the 20 units hangs over each edge: 140 and 608.
    child->anchorMin = child->anchorMax = {1, 0};
    child->sizeDelta = {20, 20};

    struct Case {
        int width, height;
        // The view takes the largest 85:48 area that fits. At 1000 x 1000 the width decides: the
        // view is about 564.7 high, with bars of about 217.6 above and below and a scale of about
        // 0.735. At 2000 x 768 the height decides, leaving 320 free on either side.
        float viewX, viewY, scale;  // the 85:48 view inside the screen, pixels per canvas unit
    } cases[] = {
        {1360, 768, 0, 0, 1},
        {1000, 1000, 0, (1000 - 1000 * 48.0f / 85.0f) / 2, 1000 * 48.0f / 85.0f / 768},  // bars above and below
        {2000, 768, (2000 - 768 * 85.0f / 48.0f) / 2, 0, 1},                              // bars left and right
        {680, 384, 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        w->MainCamera().SetScreenSize(c.width, c.height);
        // The canvas keeps its own size whatever the window is. That is why the rects in canvas
        // units below are the same for all rows, and the screen rects alone differ.
        EXPECT_NEAR(canvas->Rect().height, 768, 1e-3f);
        EXPECT_NEAR(canvas->Rect().width, 1360, 0.1f);  // 768 x 85/48
        ExpectRect(rt->CanvasRect(), 50, 618, 100, 100);
        ExpectRect(child->CanvasRect(), 140, 608, 20, 20);
        // No element here is scaled, so the rect before the scales of its ancestors equals the one
        // on the canvas. The next test separates the two.
        ExpectRect(child->RectInParent(), 140, 608, 20, 20);
        const engine::ScreenRect s = rt->ScreenRectPixels();
        // Screen pixels count downwards from the top, canvas units upwards from the bottom. For
        // 1000 x 1000 the button starts at about 36.8 from the left and 217.6 + 36.8 = 254.4 from
        // the top.
        EXPECT_NEAR(s.x, c.viewX + 50 * c.scale, 0.05f);
        EXPECT_NEAR(s.y, c.viewY + 50 * c.scale, 0.05f);  // 768 - 718 units below the top
        EXPECT_NEAR(s.width, 100 * c.scale, 0.05f);
        EXPECT_NEAR(s.height, 100 * c.scale, 0.05f);
    }
}

TEST_F(UiTest, LocalScaleScalesTheSubtreeAboutThePivot) {
    ObjectHandle panel = w->CreateObject("Panel", canvas->ObjectRef());
    auto rt = panel->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};  // centred: (580, 334) to (780, 434), pivot at (680, 384)
    auto child = w->CreateObject("Corner", panel)->AddComponent<RectTransform>();
    child->anchorMin = child->anchorMax = child->pivot = {0, 0};
    child->sizeDelta = {10, 10};
    // An object without a RectTransform passes the panel's rect through to its child.
    ObjectHandle group = w->CreateObject("Group", panel);
    auto grandchild = w->CreateObject("Inner", group)->AddComponent<RectTransform>();
    grandchild->anchorMin = grandchild->anchorMax = grandchild->pivot = {1, 1};
    grandchild->sizeDelta = {10, 10};

    panel->SetLocalScale({2, 0.5f, 1});
    // Scaling keeps the pivot at (680, 384) fixed: 200 x 100 becomes 400 x 50, so the corner moves
    // to 680 - 200 = 480 and 384 - 25 = 359.
    ExpectRect(rt->CanvasRect(), 480, 359, 400, 50);
    ExpectRect(child->CanvasRect(), 480, 359, 20, 5);
    // Before scaling this rect starts at (770, 424). Its distance from the panel's pivot is scaled
    // as well: 680 + 90 * 2 = 860 and 384 + 40 * 0.5 = 404. The scale is applied once, although
    // the group stands in between.
    ExpectRect(grandchild->CanvasRect(), 860, 404, 20, 5);
    ExpectRect(child->RectInParent(), 580, 334, 10, 10);  // unscaled, in the panel's own units
}

// --- Clicks ---------------------------------------------------------------------------------

TEST_F(UiTest, SceneBindingsRunBeforeCodeListenersInOrder) {
    std::vector<std::string> journal;
    ObjectHandle target = w->CreateObject("Target");
    target->AddComponent<UiProbe>()->journal = &journal;
    Ref<Button> b = MakeButton("Play", {0, 0}, {200, 80});
    // Listeners added first still run after the bindings.
    b->AddListener([&] { journal.push_back("code1"); });
    b->AddListener([&] { journal.push_back("code2"); });
    // Paths in the bindings are resolved through this while the field is assigned, so the objects
    // have to exist before the call to SetField below.
    WorldPaths paths(*w);
    std::string error;
    // The form of the argument selects the kind of operation: none, a whole number, or a string
    // taken as an object path. The last binding repeats an operation with another number, which
    // shows that order and arguments belong to the single binding.
    ASSERT_TRUE(SetField(*b, "onClick",
                         R"([{"target": "Target", "operation": "Note"},
                             {"target": "Target", "operation": "NoteInt", "argument": 2},
                             {"target": "Target", "operation": "NoteObject", "argument": "Canvas/Play"},
                             {"target": "Target", "operation": "NoteInt", "argument": -7}])",
                         paths, error))
        << error;

    Tap(Centre(*b));
    // One tap runs the whole list. The object argument appears as "Play", the name of the object
    // that the path "Canvas/Play" led to.
    EXPECT_EQ(journal, (std::vector<std::string>{"Note", "Int:2", "Object:Play", "Int:-7", "code1", "code2"}));
}

TEST_F(UiTest, BadBindingsAreRefusedWithAReason) {
    std::vector<std::string> journal;
    w->CreateObject("Target")->AddComponent<UiProbe>()->journal = &journal;
    w->CreateObject("Empty");
    Ref<Button> b = MakeButton("B", {0, 0}, {10, 10});
    WorldPaths paths(*w);
    struct Case {
        // The rows go through the ways a binding can fail: unknown operation, argument missing,
        // superfluous or of the wrong kind, unknown object, missing or unknown keys, and an entry
        // that is no record. The reason is matched as part of the message, so the text around it
        // may vary.
        const char* binding;
        const char* reason;
    } cases[] = {
        {R"({"target": "Target", "operation": "Nope"})", "object 'Target' has no component with an operation 'Nope'"},
        {R"({"target": "Empty", "operation": "Note"})", "object 'Empty' has no component with an operation 'Note'"},
        {R"({"target": "Target", "operation": "Note", "argument": 3})", "takes no argument, the binding gives a whole number"},
        {R"({"target": "Target", "operation": "NoteInt"})", "takes a whole number, the binding gives no argument"},
        {R"({"target": "Target", "operation": "NoteInt", "argument": "Target"})", "takes a whole number, the binding gives a scene object"},
        {R"({"target": "Target", "operation": "NoteObject", "argument": 1})", "takes a scene object, the binding gives a whole number"},
        {R"({"target": "Target", "operation": "NoteInt", "argument": 1.5})", "argument: expected a whole number"},
        {R"({"target": "Target", "operation": "NoteObject", "argument": "Missing"})", "argument: no object 'Missing'"},
        {R"({"target": "Target", "operation": "NoteInt", "argument": true})", "expected a whole number or a path to an object"},
        {R"({"target": "Nowhere", "operation": "Note"})", "target: no object 'Nowhere'"},
        {R"({"operation": "Note"})", "needs a \"target\""},
        {R"({"target": "Target"})", "needs an \"operation\""},
        {R"({"target": "Target", "operation": "Note", "arg": 1})", "ClickBinding has no field 'arg'"},
        {R"("Target.Note")", "expected a record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        std::string error;
        // The binding is wrapped in a list of one, because the field holds a list. That is also
        // why the message counts the bad entry as item 0.
        EXPECT_FALSE(SetField(*b, "onClick", std::string("[") + c.binding + "]", paths, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // rfind with position 0 can match only at the start of the text, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("item 0: ", 0), 0u) << error;  // the list names the bad entry
    }
    // None of the refused entries may be left behind in the list, not even partly filled in.
    EXPECT_TRUE(b->onClick.empty());
    // The same check guards bindings made in code.
    std::string error;
    EXPECT_FALSE(b->AddBinding({w->Find("Target"), "Nope", {}}, error));
    EXPECT_TRUE(b->onClick.empty());
}

TEST_F(UiTest, OnlyAnInteractableActiveButtonIsClicked) {
    Ref<Button> b = MakeButton("B", {0, 0}, {200, 80});
    const int clicks = CountClicks(b);
    // Taken once while the button is active and reused below. The button does not move, so the
    // taps differ only in its state.
    const Vec2 at = Centre(*b);

    b->interactable = false;
    Tap(at);
    EXPECT_EQ(*counters[clicks], 0);

    // Made interactable between press and release: the press did not count.
    w->GetInput().PointerDown(at);
    w.Frames(1);
    // Whether a click can happen is settled at the press. Reading the flag at the release alone
    // would count this one.
    b->interactable = true;
    w->GetInput().PointerUp(at);
    w.Frames(1);
    EXPECT_EQ(*counters[clicks], 0);

    // Two separate switches are tried: first the component is disabled while its object stays
    // active, then the component is enabled again and the object switched off.
    b->SetEnabled(false);
    Tap(at);
    EXPECT_EQ(*counters[clicks], 0);
    b->SetEnabled(true);
    b->Object().SetActive(false);
    Tap(at);
    EXPECT_EQ(*counters[clicks], 0);

    b->Object().SetActive(true);
    Tap(at);
    EXPECT_EQ(*counters[clicks], 1);
    // Press and release latched in one frame are a click too.
    w->GetInput().PointerDown(at);
    w->GetInput().PointerUp(at);
    // Both events reach the same frame, so the system has to handle the press before the release.
    // Otherwise quick taps on slow frames would be lost.
    w.Frames(1);
    EXPECT_EQ(*counters[clicks], 2);
}

TEST_F(UiTest, PressAndReleaseMustBeOnTheSameButton) {
    Ref<Button> a = MakeButton("A", {-200, 0}, {100, 100});
    Ref<Button> b = MakeButton("B", {200, 0}, {100, 100});
    const int ca = CountClicks(a), cb = CountClicks(b);

    // The click needs press and release on one button. Neither the button that was pressed nor the
    // one under the release may fire.
    w->GetInput().PointerDown(Centre(*a));
    w.Frames(1);
    w->GetInput().PointerUp(Centre(*b));
    w.Frames(1);
    EXPECT_EQ(*counters[ca], 0);
    EXPECT_EQ(*counters[cb], 0);

    // Wandering off and back before the release still clicks.
    w->GetInput().PointerDown(Centre(*a));
    w.Frames(1);
    // The pressed button is remembered while the pointer is over another one. Leaving it does not
    // cancel the press; the place of the release decides.
    w->GetInput().PointerMove(Centre(*b));
    w.Frames(1);
    w->GetInput().PointerUp(Centre(*a));
    w.Frames(1);
    EXPECT_EQ(*counters[ca], 1);
    EXPECT_EQ(*counters[cb], 0);
}

TEST_F(UiTest, TheTopmostElementTakesThePress) {
    // Two overlapping siblings: the later one is on top.
    Ref<Button> under = MakeButton("Under", {0, 0}, {300, 300});
    // Both share a centre, so a tap there hits the two rects and the order among siblings has to
    // settle it. The creation order is the sibling order here.
    Ref<Button> over = MakeButton("Over", {0, 0}, {100, 100});
    // A lock on a locked choice: a child button over a parent that is not interactable.
    Ref<Button> choice = MakeButton("Choice", {400, 0}, {100, 100});
    choice->interactable = false;
    // The offset is relative to the choice, so the lock covers its middle. The lock takes the tap
    // itself and stays clickable, although its parent is not interactable.
    Ref<Button> lock = MakeButton("Lock", {0, 0}, {40, 40}, choice->ObjectRef());
    // An icon without a button on a button passes the click to it.
    Ref<Button> play = MakeButton("Play", {-400, 0}, {100, 100});
    ObjectHandle icon = w->CreateObject("Icon", play->ObjectRef());
    icon->AddComponent<RectTransform>()->sizeDelta = {50, 50};
    // The icon's image is what the pointer hits. It has no button, so the click goes up to the
    // button on its parent.
    icon->AddComponent<Image>();
    const int cUnder = CountClicks(under), cOver = CountClicks(over), cChoice = CountClicks(choice), cLock = CountClicks(lock),
              cPlay = CountClicks(play);

    Tap(Centre(*over));
    Tap(Centre(*lock));
    Tap(Centre(*play));
    EXPECT_EQ(*counters[cUnder], 0);
    EXPECT_EQ(*counters[cOver], 1);
    EXPECT_EQ(*counters[cChoice], 0);
    EXPECT_EQ(*counters[cLock], 1);
    EXPECT_EQ(*counters[cPlay], 1);

    // Hidden, the overlay lets the press through to what lies under it.
    over->Object().SetActive(false);
    lock->Object().SetActive(false);
    // The rect of a hidden element can still be computed, so its centre serves as the place to
    // tap. Under the overlay lies the larger button, which now gets its first click.
    Tap(Centre(*over));
    EXPECT_EQ(*counters[cUnder], 1);
    choice->interactable = true;
    // With the lock hidden and the flag set, the same spot reaches the choice. Its count was zero
    // until now, which shows that the earlier tap did not leak through the lock.
    Tap(Centre(*choice));
    EXPECT_EQ(*counters[cChoice], 1);
}

TEST_F(UiTest, APressOnARayBlockingElementIsClaimed) {
    Ref<Button> b = MakeButton("B", {-300, 0}, {100, 100});
    b->interactable = false;  // blocks although it does not click
    ObjectHandle picture = w->CreateObject("Picture", canvas->ObjectRef());
    picture->AddComponent<RectTransform>()->anchoredPosition = {0, 0};
    auto pictureImage = picture->AddComponent<Image>();
    ObjectHandle label = w->CreateObject("Label", canvas->ObjectRef());
    label->AddComponent<RectTransform>()->anchoredPosition = {300, 0};
    label->AddComponent<engine::Text>();
    // Both graphics on this object let the press through: the text without further settings, the
    // image because its flag is cleared. With the flag left at its default the image would claim
    // the press, as the plain picture does.
    label->AddComponent<Image>()->raycastTarget = false;

    struct Case {
        const char* name;
        Vec2 at;
        // The last two points are written in pixels and rely on a screen of 1360 x 768, where a
        // pixel is one canvas unit: 680 + 300 is the label's centre. The canvas alone does not
        // claim a press.
        bool claimed;
    } cases[] = {
        {"button not interactable", Centre(*b), true},
        {"plain image", Centre(*pictureImage), true},
        {"text and image that let rays through", {680 + 300, 384}, false},
        {"empty canvas", {100, 700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->GetInput().PointerDown(c.at);
        w.Frames(1);
        EXPECT_EQ(w->GetInput().PressClaimed(), c.claimed);
        w->GetInput().PointerUp(c.at);
        w.Frames(1);
        // The first frame handles the release and this one follows it. Whether the claim still
        // holds during the release frame is left open by this test.
        w.Frames(1);
        EXPECT_FALSE(w->GetInput().PressClaimed());  // the claim ends with the release
    }
}

// --- Images, texts, drawing -----------------------------------------------------------------

TEST_F(UiTest, FillAmountIsClampedToZeroOne) {
    Ref<Image> image = MakeButton("Bar", {0, 0}, {100, 10})->GetComponent<Image>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}, {2, 1}, {nan, 0}, {inf, 1}, {-inf, 0}, {0.995f, 0.995f}};
    for (const Case& c : cases) {
        // The value 0.3 is no expected result, so a setter that ignored its input would be
        // noticed. NaN must come out as 0, since it would otherwise pass through comparisons and
        // end up in the drawing.
        image->SetFillAmount(0.3f);
        image->SetFillAmount(c.in);
        EXPECT_EQ(image->FillAmount(), c.out) << "from " << c.in;
    }
    WorldPaths paths(*w);
    std::string error;
    // A value out of range in scene data is accepted and clamped, not refused: the assignment
    // reports success and the result is the nearest limit. It has to go through the same rule as
    // the setter.
    ASSERT_TRUE(SetField(*image, "fillAmount", "2", paths, error)) << error;
    EXPECT_EQ(image->FillAmount(), 1.0f);
    ASSERT_TRUE(SetField(*image, "fillAmount", "-0.5", paths, error)) << error;
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

TEST_F(UiTest, SceneFieldsReachImagesTextsAndRects) {
    ObjectHandle o = w->CreateObject("Loading", canvas->ObjectRef());
    auto rt = o->AddComponent<RectTransform>();
    auto image = o->AddComponent<Image>();
    auto text = w->CreateObject("Percent", o)->AddComponent<engine::Text>();
    WorldPaths paths(*w);
    std::string error;
    // Each entry pairs a component with a field name and its JSON text. Colours are given in both
    // forms, as a hex string with alpha and as a list of three numbers.
    const std::pair<engine::Component*, std::pair<const char*, const char*>> fields[] = {
        {rt.Get(), {"anchorMin", "[0, 1]"}},
        {rt.Get(), {"anchorMax", "[1, 1]"}},
        {rt.Get(), {"pivot", "[0.5, 1]"}},
        {rt.Get(), {"anchoredPosition", "[0, -20]"}},
        {rt.Get(), {"sizeDelta", "[-40, 30]"}},
        {image.Get(), {"sprite", "\"art/loading_bar_fill.svg\""}},
        {image.Get(), {"color", "\"#FF000080\""}},
        {image.Get(), {"fillMethod", "\"Horizontal\""}},
        {image.Get(), {"fillOrigin", "1"}},
        {image.Get(), {"fillAmount", "0.25"}},
        {image.Get(), {"raycastTarget", "false"}},
        {text.Get(), {"text", "\"0%\""}},
        {text.Get(), {"fontSize", "40"}},
        {text.Get(), {"color", "[1, 1, 1]"}},
        {text.Get(), {"alignment", "\"Right\""}},
    };
    for (const auto& [component, field] : fields) {
        EXPECT_TRUE(SetField(*component, field.first, field.second, paths, error)) << field.first << ": " << error;
    }
    // The anchors span the top edge, so the width is 1360 - 40 = 1320, centred from x = 20. The
    // pivot at the top sits at 768 - 20 = 748, and a height of 30 puts the lower edge at 718.
    ExpectRect(rt->CanvasRect(), 20, 718, 1320, 30);
    EXPECT_EQ(image->sprite, "art/loading_bar_fill.svg");
    EXPECT_EQ(image->fillMethod, engine::FillMethod::Horizontal);
    EXPECT_EQ(image->fillOrigin, 1);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FALSE(image->raycastTarget);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(image->color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(text->text, "0%");
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_EQ(text->alignment, engine::TextAlignment::Right);

    // Enumerations are written by name in scene data. An unknown name is answered with the list of
    // valid ones, and a number, as in the next check, is refused as well.
    EXPECT_FALSE(SetField(*image, "fillMethod", "\"Diagonal\"", paths, error));
    EXPECT_NE(error.find("expected a fill method (\"None\", \"Horizontal\", \"Vertical\", \"Radial360\"), found \"Diagonal\""), std::string::npos)
        << error;
    EXPECT_FALSE(SetField(*text, "alignment", "3", paths, error));
    EXPECT_NE(error.find("expected a text alignment"), std::string::npos) << error;
}

TEST_F(UiTest, TheDrawListIsBackToFrontInTreeOrder) {
    w->MainCamera().SetScreenSize(680, 384);  // half size: half the pixels per canvas unit
    Ref<Button> back = MakeButton("Back", {0, 0}, {400, 400});
    ObjectHandle label = w->CreateObject("Label", back->ObjectRef());
    label->AddComponent<RectTransform>();
    auto text = label->AddComponent<engine::Text>();
    text->text = "100%";
    text->fontSize = 40;
    Ref<Button> front = MakeButton("Front", {0, 0}, {100, 100});
    Ref<Button> hidden = MakeButton("Hidden", {0, 0}, {100, 100});
    hidden->Object().SetActive(false);
    front->GetComponent<Image>()->SetFillAmount(0.5f);

    // A second canvas sorted above the first draws after it, whatever the creation order.
    ObjectHandle overlay = w->CreateObject("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    ObjectHandle fader = w->CreateObject("Fader", overlay);
    auto faderRect = fader->AddComponent<RectTransform>();
    faderRect->anchorMin = {0, 0};
    faderRect->anchorMax = {1, 1};
    faderRect->sizeDelta = {0, 0};
    fader->AddComponent<Image>();
    // The first canvas is raised to 1 and still lies below the overlay's 5, so the numbers decide
    // and not merely a value that differs from the default.
    canvas->sortingOrder = 1;

    const auto items = w->GetSystem<engine::UiSystem>().DrawList();
    std::vector<std::string> order;
    for (const auto& item : items) order.push_back(item.source.Get()->Object().Name());
    // A parent comes before its children and an earlier sibling before a later one, so Label is
    // drawn over Back but under Front. The inactive button has no entry at all.
    EXPECT_EQ(order, (std::vector<std::string>{"Back", "Label", "Front", "Fader"}));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].kind, engine::UiDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text, "100%");
    // At 680 x 384 a canvas unit is half a pixel, so a font size of 40 becomes 20 pixels.
    EXPECT_FLOAT_EQ(items[1].fontPixels, 20);
    EXPECT_FLOAT_EQ(items[2].fillAmount, 0.5f);
    // The rect stays whole although the image is half filled: Front starts at 630 units, or 315
    // pixels, and is 50 pixels wide. The fill amount travels separately, and cutting the picture
    // is left to whoever draws the item.
    EXPECT_NEAR(items[2].rect.x, (1360 - 100) / 2 * 0.5f, 1e-3f);
    EXPECT_NEAR(items[2].rect.width, 50, 1e-3f);

    // And the overlay, being on top, takes the press.
    EXPECT_EQ(w->GetSystem<engine::UiSystem>().HitTest(Centre(*front)), fader);
}

// A button outside any canvas: a world object whose collider takes the press.
TEST(UiWorldButton, ClicksWhenPressedAndReleasedOnItsCollider) {
    struct Case {
        const char* what;
        // The box is 2.2 x 1 around (0, -2.7), so it reaches from -1.1 to 1.1 in x and from -3.2
        // to -2.2 in y. The points near x = 0.2 lie inside, and (4, 3) lies outside.
        Vec2 pressAt, releaseAt;  // world units
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", {0.2f, -2.7f}, {0.1f, -2.6f}, true, 1},
        {"released elsewhere", {0.2f, -2.7f}, {4, 3}, true, 0},
        {"pressed elsewhere", {4, 3}, {0.2f, -2.7f}, true, 0},
        {"not interactable", {0.2f, -2.7f}, {0.2f, -2.7f}, false, 0},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle next = w->CreateObject("Nextbtn");
        next->SetLocalPosition({0, -2.7f, 0});
        next->AddComponent<engine::BoxCollider2D>()->size = {2.2f, 1};
        auto button = next->AddComponent<Button>();
        button->interactable = c.interactable;
        int clicks = 0;
        button->AddListener([&] { ++clicks; });
        engine::Input& in = w->GetInput();
        // Pointer input is in screen pixels, so world points have to pass through the camera
        // first.
        auto screen = [&](Vec2 p) { return w->MainCamera().WorldToScreen({p.x, p.y, 0}); };
        in.PointerDown(screen(c.pressAt));
        w.Frames(2);
        in.PointerUp(screen(c.releaseAt));
        w.Frames(1);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // The button has no canvas above it, so it is treated as a world button and needs a
        // collider to be hit.
        EXPECT_TRUE(button->IsWorldButton());
    }
}

// The pressed look follows the pointer: held on the button it is drawn darker and smaller (its
// label with it); wandering off lets go of the look, coming back takes it again; a release ends it.
TEST_F(UiTest, AButtonLooksPressedWhileHeldUnderThePointer) {
    Ref<Button> play = MakeButton("Play", {0, 0}, {200, 100});
    ObjectHandle label = w->CreateObject("Label", play->ObjectRef());
    label->AddComponent<RectTransform>()->sizeDelta = {100, 40};
    label->AddComponent<engine::Text>()->text = "Play";
    Ref<Button> other = MakeButton("Other", {400, 0}, {100, 100});
    auto drawn = [&](const std::string& name) {
        // The draw list is rebuilt for each call and the matching item is returned by value, so
        // the copies taken before a step stay valid for comparison after it. A missing name fails
        // the test and yields an empty item to carry on with.
        for (const engine::UiDrawItem& item : w->GetSystem<engine::UiSystem>().DrawList()) {
            if (item.source.Get()->Object().Name() == name) return item;
        }
        ADD_FAILURE() << name << " is not drawn";
        return engine::UiDrawItem{};
    };
    w.Frames(1);
    // The look at rest, taken before any press. Later shades and sizes are measured against it, so
    // they can't build up from step to step.
    const engine::UiDrawItem up = drawn("Play"), labelUp = drawn("Label");
    struct Step {
        const char* what;
        std::function<void()> input;
        bool pressed;
    };
    // The steps build on one another, since the press from the first is still held in the second
    // and third. Their order matters.
    const Step steps[] = {
        {"held on it", [&] { w->GetInput().PointerDown(Centre(*play)); }, true},
        {"moved off", [&] { w->GetInput().PointerMove(Centre(*other)); }, false},
        {"moved back", [&] { w->GetInput().PointerMove(Centre(*play)); }, true},
        {"released", [&] { w->GetInput().PointerUp(Centre(*play)); }, false},
    };
    for (const Step& step : steps) {
        step.input();
        w.Frames(1);
        const engine::UiDrawItem now = drawn("Play"), labelNow = drawn("Label");
        EXPECT_EQ(play->PressedLook(), step.pressed) << step.what;
        const float shade = step.pressed ? engine::kPressedShade : 1.0f;
        const float size = step.pressed ? engine::kPressedScale : 1.0f;
        EXPECT_NEAR(now.color.r, up.color.r * shade, 1e-5f) << step.what;
        // The darker shade applies to the colour channels and leaves alpha alone, so a pressed
        // button does not become more transparent.
        EXPECT_FLOAT_EQ(now.color.a, up.color.a) << step.what;
        EXPECT_NEAR(now.rect.width, up.rect.width * size, 1e-3f) << step.what;
        EXPECT_NEAR(labelNow.rect.width, labelUp.rect.width * size, 1e-3f) << step.what << ": the label goes with its button";
        // The label sits at the centre of its button, the point the shrinking is done about. Its
        // size changes while its middle has to stay in place.
        EXPECT_NEAR(labelNow.rect.x + labelNow.rect.width / 2, labelUp.rect.x + labelUp.rect.width / 2, 1e-3f) << step.what << ": about the centre";
        // In the second step the pointer, still pressed, is over this button. It must not take on
        // the look, because the press began elsewhere.
        EXPECT_FALSE(other->PressedLook()) << step.what;
    }
}

TEST(UiWorldButton, LooksPressedInTheRenderListWhileHeldOnItsCollider) {
    TestWorld w;
    // This test does without the fixture, so it registers the UI types itself.
    engine::RegisterUiTypes();
    ObjectHandle next = w->CreateObject("Nextbtn");
    next->SetLocalPosition({1, -2.7f, 0});
    next->AddComponent<engine::BoxCollider2D>()->size = {2.2f, 1};
    next->AddComponent<engine::SpriteRenderer>()->sprite.naturalSize = {2.2f, 1};
    auto button = next->AddComponent<Button>();
    auto screen = [&](Vec2 p) { return w->MainCamera().WorldToScreen({p.x, p.y, 0}); };
    auto quadWidth = [&] {
        for (const engine::DrawItem& item : engine::BuildRenderList(*w)) {
            // The first two corners of the quad are taken as the ends of one horizontal edge. The
            // absolute value keeps the result positive if they run from right to left, which
            // leaves -1 free to mean that the button is not drawn.
            if (item.source.Get()->ObjectRef() == next) return std::fabs(item.quad[1].x - item.quad[0].x);
        }
        return -1.0f;
    };
    next->GetComponent<engine::SpriteRenderer>()->sprite.path = "art/button_next.svg";
    w.Frames(1);
    const float upWidth = quadWidth();
    ASSERT_GT(upWidth, 0) << "the button is drawn";
    w->GetInput().PointerDown(screen({1, -2.7f}));
    w.Frames(2);
    EXPECT_TRUE(button->PressedLook());
    EXPECT_NEAR(quadWidth(), upWidth * engine::kPressedScale, 1e-4f);
    // The box around (1, -2.7) ends at x = 2.1, so (6, 3) is well off it. The press is still held,
    // yet both the flag and the drawn width must return to rest.
    w->GetInput().PointerMove(screen({6, 3}));
    w.Frames(1);
    EXPECT_FALSE(button->PressedLook()) << "the pointer left it";
    EXPECT_NEAR(quadWidth(), upWidth, 1e-4f);
    w->GetInput().PointerUp(screen({6, 3}));
    w.Frames(1);
    EXPECT_FALSE(button->PressedLook());
}

TEST(UiTween, AnchoredMovesRunInCanvasUnits) {
    TestWorld w;
    ObjectHandle canvas = w->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    ObjectHandle panel = w->CreateObject("Panel", canvas);
    auto rect = panel->AddComponent<RectTransform>();
    rect->anchoredPosition = {0, -500};
    engine::AnchoredMoveY(panel, 0, 1.0f).SetEase(engine::Ease::Linear);
    w.Seconds(0.5);
    // Half of the way from -500 to 0. One frame moves the panel by about 8.3 units, so a tolerance
    // of 10 allows for being one frame off.
    EXPECT_NEAR(rect->anchoredPosition.y, -250, 10);
    // The extra 0.05 s takes the total past the duration, so the end value is in place however the
    // half seconds were split into frames.
    w.Seconds(0.55);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0);
}

}  // namespace
