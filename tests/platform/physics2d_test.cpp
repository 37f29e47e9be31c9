// 2D physics: the overlap test, collider bounds, point and ray queries, trigger-enter contacts and
// pointer routing, all driven through a headless world.
#include "platform/physics2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/reflection.h"
#include "support/test_world.h"

using engine::Bounds;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::ComponentHandle;
using engine::ObjectHandle;
using engine::Physics2D;
using engine::Vec2;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// Writes "<object>:<call>@<frame>" for each pointer and trigger call it receives.
class Probe : public engine::Component {
public:
    explicit Probe(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown() override { Note("Down"); }
    void OnPointerDrag() override { Note("Drag"); }
    void OnPointerUp() override { Note("Up"); }
    // The argument is the collider on the far side of the contact, so Part logs Enter(Target). Its
    // name is read here, during the call, while the handle still resolves.
    void OnTriggerEnter(ComponentHandle other) override {
        ++enters;
        Note("Enter(" + other.Get()->Object().Name() + ")");
    }
    int enters = 0;

private:
    // The frame is the one being run when the call arrives, so the logs pin down the timing as
    // well as the order. The probes of a test share one list, which keeps the order across
    // objects.
    void Note(const std::string& what) {
        log_->push_back(Object().Name() + ":" + what + "@" + std::to_string(GetWorld().Time().frameCount));
    }
    std::vector<std::string>* log_;
};

// The size and trigger flag are set after the component is added; no frame runs in between, so
// contacts are first looked for with the final values.
ObjectHandle BoxObject(engine::World& w, const std::string& name, Vec3 position, Vec2 size, bool trigger = false) {
    ObjectHandle o = w.CreateObject(name);
    o->SetPosition(position);
    auto box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
}

// An empty handle becomes "(none)", so a table row can expect a miss the same way as a hit.
std::string NameOf(ComponentHandle collider) { return collider ? collider.Get()->Object().Name() : std::string("(none)"); }

// Input takes screen positions. Going through the camera lets a test aim in world units, on the z
// 0 plane.
Vec2 ScreenOf(engine::World& w, Vec2 world) { return w.MainCamera().WorldToScreen({world.x, world.y, 0}); }

void ExpectBounds(const Bounds& got, const Bounds& want, const std::string& label) {
    constexpr float kTol = 1e-4f;
    EXPECT_NEAR(got.min.x, want.min.x, kTol) << label;
    EXPECT_NEAR(got.min.y, want.min.y, kTol) << label;
    EXPECT_NEAR(got.min.z, want.min.z, kTol) << label;
    EXPECT_NEAR(got.max.x, want.max.x, kTol) << label;
    EXPECT_NEAR(got.max.y, want.max.y, kTol) << label;
    EXPECT_NEAR(got.max.z, want.max.z, kTol) << label;
}

// --- Overlap test ------------------------------------------------------------------------------

TEST(Physics2DOverlap, TouchingCountsAndDifferentDepthsNeverMeet) {
    // A 2D collider is flat, with min.z equal to max.z, so two of them share depth only at the
    // same z. The row with a Z range from -1 to 0 shows that the test still compares intervals on
    // all three axes.
    const Bounds unit{{0, 0, 0}, {1, 1, 0}};
    // The smallest float above 1, so the overlap test has to compare exactly: even a small
    // tolerance would turn this gap into a touch.
    const float justPastOne = std::nextafter(1.0f, 2.0f);
    struct Case {
        const char* name;
        Bounds other;
        bool overlaps;
    };
    const Case cases[] = {
        {"separate on X", {{2, 0, 0}, {3, 1, 0}}, false},
        {"separate on Y only", {{0, 1.5f, 0}, {1, 2, 0}}, false},
        {"a hair apart", {{justPastOne, 0, 0}, {2, 1, 0}}, false},
        {"touching on an edge", {{1, 0, 0}, {2, 1, 0}}, true},
        {"touching at a corner", {{1, 1, 0}, {2, 2, 0}}, true},
        {"overlapping", {{0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}}, true},
        {"contained", {{0.25f, 0.25f, 0}, {0.75f, 0.75f, 0}}, true},
        {"same square, different Z", {{0, 0, 1}, {1, 1, 1}}, false},
        {"same square, Z range reaching the other", {{0, 0, -1}, {1, 1, 0}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Overlaps(unit, c.other), c.overlaps) << c.name;
        EXPECT_EQ(engine::Overlaps(c.other, unit), c.overlaps) << c.name << " (swapped)";
    }
}

// --- Bounds ------------------------------------------------------------------------------------

TEST(Physics2DBounds, FollowScaleOffsetRotationAndParent) {
    struct Case {
        const char* name;
        Vec3 parentPosition, parentScale;
        Vec3 position, scale;
        float rotationZ;
        bool circle;
        Vec2 size;  // box
        float radius;
        Vec2 offset;
        Bounds expected;
    };
    const Vec3 one{1, 1, 1}, zero{};
    const Case cases[] = {
        {"plain box at depth", zero, one, {1, 2, 3}, one, 0, false, {2, 1}, 0, {}, {{0, 1.5f, 3}, {2, 2.5f, 3}}},
        {"offset is scaled with the box", zero, one, zero, {2, 3, 1}, 0, false, {2, 1}, 0, {1, 0}, {{0, -1.5f, 0}, {4, 1.5f, 0}}},
        {"turned 45 degrees: box around the diamond", zero, one, zero, one, 45, false, {2, 2}, 0, {}, {{-1.41421f, -1.41421f, 0}, {1.41421f, 1.41421f, 0}}},
        {"turned 90 degrees: offset turns too", zero, one, zero, one, 90, false, {2, 1}, 0, {1, 0}, {{-0.5f, 0, 0}, {0.5f, 2, 0}}},
        {"parent scale and position", {10, 0, 0}, {2, 2, 1}, {1, 0, 0}, one, 0, false, {2, 2}, 0, {}, {{10, -2, 0}, {14, 2, 0}}},
        {"negative size is its magnitude", zero, one, zero, one, 0, false, {-2, -2}, 0, {}, {{-1, -1, 0}, {1, 1, 0}}},
        {"circle: the larger scale axis", zero, one, {0, 0, 2}, {1, 3, 1}, 0, true, {}, 0.5f, {1, 0}, {{-0.5f, -1.5f, 2}, {2.5f, 1.5f, 2}}},
        {"circle: offset turns with the object", zero, one, zero, one, 90, true, {}, 0.5f, {1, 0}, {{-0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}}},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ObjectHandle parent = w->CreateObject("Parent");
        parent->SetLocalPosition(c.parentPosition);
        // The parent's scale applies to the child's position as well as its size: x = 10 + 2 x 1 =
        // 12, and a size of 2 becomes 4, which gives 10 to 14.
        parent->SetLocalScale(c.parentScale);
        ObjectHandle o = w->CreateObject("O", parent);
        o->SetLocalPosition(c.position);
        o->SetLocalScale(c.scale);
        // Degrees around Z. In the 90 degree row the offset (1, 0) turns to (0, 1) and the 2 x 1
        // box stands upright, so y runs from 0 to 2 and x from -0.5 to 0.5.
        o->SetLocalRotation({0, 0, c.rotationZ});
        if (c.circle) {
            auto circle = o->AddComponent<CircleCollider2D>();
            // A circle stays a circle under uneven scale: it takes the larger axis. With scale (1,
            // 3) the radius 0.5 becomes 1.5, while the offset uses its own axis and stays at x =
            // 1, so x runs from -0.5 to 2.5.
            circle->radius = c.radius;
            circle->offset = c.offset;
            ExpectBounds(circle->Bounds(), c.expected, c.name);
        } else {
            auto box = o->AddComponent<BoxCollider2D>();
            // With scale (2, 3) the size (2, 1) becomes 4 x 3 and the offset (1, 0) becomes (2,
            // 0), so x runs from 0 to 4 and y from -1.5 to 1.5. A size of -2 gives the same bounds
            // as a size of 2.
            box->size = c.size;
            box->offset = c.offset;
            ExpectBounds(box->Bounds(), c.expected, c.name);
        }
    }
}

TEST(Physics2DBounds, TypesAreRegisteredWithTheirFields) {
    // Find below looks in the global registry, which has to hold the types first.
    engine::RegisterPhysics2DTypes();
    class NoReferences : public engine::FieldContext {
    public:
        ObjectHandle ResolveObject(std::string_view, std::string& error) override { return error = "none", ObjectHandle{}; }
    } context;
    auto number = [](double v) { return engine::DataValue(v, 1); };
    auto pair = [&](double a, double b) { return engine::DataValue(engine::DataValue::List{number(a), number(b)}, 1); };
    std::string error;

    const engine::TypeInfo* boxType = engine::TypeRegistry::Global().Find("BoxCollider2D");
    ASSERT_NE(boxType, nullptr);
    // This component belongs to no world; boxComponent owns it, and box is a plain view of it for
    // the typed checks.
    auto boxComponent = boxType->create();
    auto* box = dynamic_cast<BoxCollider2D*>(boxComponent.get());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(boxType->FindField("size")->assign(box, pair(2, 3), context, error)) << error;
    ASSERT_TRUE(boxType->FindField("offset")->assign(box, pair(1, -1), context, error)) << error;
    ASSERT_TRUE(boxType->FindField("isTrigger")->assign(box, engine::DataValue(true, 1), context, error)) << error;
    EXPECT_EQ(box->size, (Vec2{2, 3}));
    EXPECT_EQ(box->offset, (Vec2{1, -1}));
    EXPECT_TRUE(box->isTrigger);

    const engine::TypeInfo* circleType = engine::TypeRegistry::Global().Find("CircleCollider2D");
    ASSERT_NE(circleType, nullptr);
    auto circleComponent = circleType->create();
    auto* circle = dynamic_cast<CircleCollider2D*>(circleComponent.get());
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(circleType->FindField("radius")->assign(circle, number(0.25), context, error)) << error;
    ASSERT_TRUE(circleType->FindField("offset")->assign(circle, pair(0, 2), context, error)) << error;
    ASSERT_NE(circleType->FindField("isTrigger"), nullptr);
    EXPECT_FLOAT_EQ(circle->radius, 0.25f);
    EXPECT_EQ(circle->offset, (Vec2{0, 2}));
}

// --- Queries -----------------------------------------------------------------------------------

// Boxes and a circle laid out so that each query point below has one right answer.
class Physics2DQuery : public ::testing::Test {
protected:
    void SetUp() override {
        back = BoxObject(*w, "Back", {0, 0, 0}, {4, 4});                 // [-2, 2] x [-2, 2], z 0
        BoxObject(*w, "Front", {1, 0, -1}, {2, 2});                      // [0, 2] x [-1, 1], z -1
        BoxObject(*w, "Later", {-1, 0, 0}, {2, 2});                      // [-2, 0] x [-1, 1], z 0, made after Back
        // At z -5 this box and the hidden one are nearer than the rest, so a query that forgot to
        // skip them would return their names.
        BoxObject(*w, "Disabled", {0, 0, -5}, {1, 1})->GetComponent<BoxCollider2D>()->SetEnabled(false);
        BoxObject(*w, "Hidden", {-1.5f, 1.5f, -5}, {1, 1})->SetActive(false);
        ObjectHandle circle = w->CreateObject("Circle");
        circle->SetPosition({0, 3, 0});
        auto c = circle->AddComponent<CircleCollider2D>();
        // The circle spans y 2.5 to 3.5, clear of Back, whose top edge is at 2; a ray from above
        // meets it first.
        c->radius = 0.5f;
        c->isTrigger = true;
        ObjectHandle turned = BoxObject(*w, "Turned", {5, 0, 0}, {2, 2});  // a diamond |x-5| + |y| <= 1.414
        turned->SetLocalRotation({0, 0, 45});
        // Re-enabling Back puts it behind Later in the module's list; its age must still count.
        back->GetComponent<BoxCollider2D>()->SetEnabled(false);
        w.Frames(1);
        back->GetComponent<BoxCollider2D>()->SetEnabled(true);
        w.Frames(1);
    }
    TestWorld w;
    ObjectHandle back;
};

TEST_F(Physics2DQuery, PointQueryFindsTheTopmostContainingCollider) {
    struct Case {
        Vec2 point;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {{1, 0}, "Front", "nearer the camera than Back"},
        {{0, 0}, "Front", "on Front's edge; Later's edge too but deeper; Disabled skipped"},
        {{-1, 0}, "Later", "same Z as Back, made later"},
        {{-0.25f, 0.25f}, "Later", "the disabled box in front is not hit"},
        {{-1.5f, 1.5f}, "Back", "the inactive object in front is not hit"},
        {{-2, -2}, "Back", "a corner is inside"},
        {{2.01f, 0}, "(none)", "right of every box"},
        {{0, 3.5f}, "Circle", "triggers count; the circle's rim is inside"},
        {{5, 1.4f}, "Turned", "inside the diamond near its top"},
        {{5.9f, 0.9f}, "(none)", "inside the turned box's AABB but outside its shape"},
    };
    // The lowest z wins, and at equal z the collider made later. At (5.9, 0.9) the sum |x - 5| +
    // |y| is 1.8, more than 1.414, so the point misses the diamond although it lies inside its
    // bounds, which reach x = 6.414.
    for (const Case& c : cases) {
        EXPECT_EQ(NameOf(Physics2D::PointQuery(*w, c.point)), c.expected) << c.why;
        // The game's form: a ray cast with a zero direction is the same point query.
        const engine::RaycastHit2D hit = Physics2D::RayCast(*w, c.point, {0, 0}, 10);
        EXPECT_EQ(NameOf(hit.collider), c.expected) << "ray cast, " << c.why;
        if (hit) {
            // The ray has not travelled, so the hit point is the query point itself, without
            // rounding.
            EXPECT_EQ(hit.point, c.point);
        }
    }
}

TEST_F(Physics2DQuery, RayCastReturnsTheNearestHitWithinTheDistance) {
    struct Case {
        Vec2 origin, direction;
        float distance;
        const char* expected;
        // In world units from the origin, not in multiples of the direction: (3, 0) still gives 8.
        // Rows that expect no hit hold 0, which is not checked.
        float hitDistance;
    };
    const Case cases[] = {
        {{-10, 0}, {1, 0}, 20, "Later", 8},        // Back and Later both start at x = -2: the later one
        {{-10, 0}, {3, 0}, 20, "Later", 8},        // the direction's length does not matter
        {{-10, 0}, {1, 0}, 7.9f, "(none)", 0},     // too short
        {{5, 5}, {0, -1}, 10, "Turned", 5 - 1.41421f},
        {{0, 10}, {0, -1}, 10, "Circle", 6.5f},
        {{1, 0}, {1, 0}, 0, "Front", 0},           // starting inside counts at distance 0
        {{10, 10}, {1, 1}, 100, "(none)", 0},      // heading away from everything
    };
    // From x = -10 the boxes' edge at -2 is 8 away, so a limit of 7.9 misses. Down from y = 5, the
    // diamond's top at 1.41421 is hit after 3.58579; down from y = 10, the circle's rim at 3.5 is
    // hit after 6.5.
    for (const Case& c : cases) {
        const engine::RaycastHit2D hit = Physics2D::RayCast(*w, c.origin, c.direction, c.distance);
        EXPECT_EQ(NameOf(hit.collider), c.expected) << c.origin.x << "," << c.origin.y;
        if (hit) {
            EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f) << c.expected;
        }
    }
}

TEST(Physics2DQueryWorld, NoCollidersNoHit) {
    TestWorld w;
    EXPECT_FALSE(Physics2D::PointQuery(*w, {0, 0}));
    EXPECT_FALSE(Physics2D::RayCast(*w, {0, 0}, {1, 0}, 10));
}

// --- Triggers ----------------------------------------------------------------------------------

TEST(Physics2DTrigger, EnterOncePerContactBeginOnBothObjects) {
    TestWorld w;
    std::vector<std::string> log;
    ObjectHandle target = BoxObject(*w, "Target", {0, 0, 0}, {1, 1}, true);
    target->AddComponent<Probe>(&log);
    // One trigger in the pair is enough: Part is a plain collider, and both probes are still
    // called.
    ObjectHandle part = BoxObject(*w, "Part", {3, 0, 0}, {1, 1});
    part->AddComponent<Probe>(&log);
    auto partProbe = part->GetComponent<Probe>();
    auto targetProbe = target->GetComponent<Probe>();

    struct Step {
        float partX;
        int entersSoFar;
        const char* what;
    };
    const Step steps[] = {
        {3, 0, "apart"},
        {1, 1, "touching on an edge begins the contact"},
        {0.5f, 1, "still in: no repeat"},
        {0, 1, "still in"},
        {0, 1, "resting inside for a frame"},
        {2, 1, "left"},
        {0.9f, 2, "back in: a new contact"},
        {0.9f, 2, "stays"},
    };
    for (const Step& s : steps) {
        // The boxes are 1 wide, so they meet while Part's x is at most 1 from 0. x = 1 puts Part
        // at 0.5 to 1.5 against Target's edge at 0.5, which counts; x = 2 ends the contact, and
        // 0.9 can then begin another.
        part->SetPosition({s.partX, 0, 0});
        w.Frames(1);
        EXPECT_EQ(partProbe->enters, s.entersSoFar) << s.what;
        EXPECT_EQ(targetProbe->enters, s.entersSoFar) << s.what;
    }
    // Frames: the first step is frame 1; the contacts began in frames 2 and 7.
    EXPECT_EQ(log, (std::vector<std::string>{"Target:Enter(Part)@2", "Part:Enter(Target)@2", "Target:Enter(Part)@7",
                                             "Part:Enter(Target)@7"}));

    // Two plain colliders never report to each other.
    ObjectHandle other = BoxObject(*w, "Other", {3, 0, 0}, {1, 1});
    other->AddComponent<Probe>(&log);
    // Part moves exactly onto Other, so the lack of a call comes from neither being a trigger, not
    // from distance.
    part->SetPosition({3, 0, 0});
    w.Frames(2);
    EXPECT_EQ(other->GetComponent<Probe>()->enters, 0);
}

// Moves its object in Update: the contact must be seen in the same frame, after the move.
class MoverInUpdate : public engine::Component {
public:
    // Frames are counted from 1, so the default 0 means no move.
    uint64_t moveOnFrame = 0;
    Vec3 to{};
    void Update() override {
        if (GetWorld().Time().frameCount == moveOnFrame) Object().SetPosition(to);
    }
};

TEST(Physics2DTrigger, SeesMovesMadeEarlierInTheSameFrame) {
    TestWorld w;
    std::vector<std::string> log;
    BoxObject(*w, "Target", {0, 0, 0}, {1, 1}, true);
    ObjectHandle part = BoxObject(*w, "Part", {5, 0, 0}, {1, 1});
    part->AddComponent<Probe>(&log);
    auto mover = part->AddComponent<MoverInUpdate>();
    mover->moveOnFrame = 3;
    // Four frames for a move in the third: the extra one shows that a contact that lasts is not
    // reported again.
    w.Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"Part:Enter(Target)@3"}));
}

TEST(Physics2DTrigger, ACollidersTakenOutEndsItsContactAndTakesPartInNothing) {
    enum class How { DisableCollider, RemoveCollider, HideObject };
    for (How how : {How::DisableCollider, How::RemoveCollider, How::HideObject}) {
        const std::string label = how == How::DisableCollider ? "disabled" : how == How::RemoveCollider ? "removed" : "hidden";
        TestWorld w;
        std::vector<std::string> log;
        BoxObject(*w, "Target", {0, 0, 0}, {1, 1}, true)->AddComponent<Probe>(&log);
        ObjectHandle part = BoxObject(*w, "Part", {0.8f, 0, 0}, {1, 1});  // (1.2, 0) is the part's alone
        auto probe = part->AddComponent<Probe>(&log);
        w.Frames(1);
        ASSERT_EQ(probe->enters, 1) << label;
        auto& physics = w->GetSystem<Physics2D>();
        // One entry for the pair, though both sides were called.
        EXPECT_EQ(physics.ContactCount(), 1u) << label;

        switch (how) {
            case How::DisableCollider: part->GetComponent<BoxCollider2D>()->SetEnabled(false); break;
            // Deferred: the component is removed at the end of the frame, yet the query below must
            // miss it at once.
            case How::RemoveCollider: w->Destroy(part->GetComponent<BoxCollider2D>().Handle()); break;
            case How::HideObject: part->SetActive(false); break;
        }
        // Out at once, before the removal at the end of the frame.
        EXPECT_FALSE(Physics2D::PointQuery(*w, {1.2f, 0})) << label;
        w.Frames(3);
        EXPECT_EQ(physics.ContactCount(), 0u) << label;
        EXPECT_FALSE(Physics2D::PointQuery(*w, {1.2f, 0})) << label;
        // Ending a contact calls no enter handler, so the count stays at 1.
        EXPECT_EQ(probe->enters, 1) << label;

        // Back in while still overlapping: a new contact.
        switch (how) {
            case How::DisableCollider: part->GetComponent<BoxCollider2D>()->SetEnabled(true); break;
            // A new box with its default size. It must reach at least 0.4 to the right of its
            // centre at 0.8, or the query at (1.2, 0) would miss.
            case How::RemoveCollider: part->AddComponent<BoxCollider2D>(); break;
            case How::HideObject: part->SetActive(true); break;
        }
        w.Frames(2);
        EXPECT_EQ(probe->enters, 2) << label;
        EXPECT_EQ(NameOf(Physics2D::PointQuery(*w, {1.2f, 0})), "Part") << label;
        EXPECT_EQ(log.size(), 4u) << label;  // two enters on each side
    }
}

TEST(Physics2DTrigger, ContactsAcrossDepthsAndOnOneObjectDoNotCount) {
    TestWorld w;
    std::vector<std::string> log;
    BoxObject(*w, "Target", {0, 0, 0}, {1, 1}, true);
    ObjectHandle deeper = BoxObject(*w, "Deeper", {0, 0, 1}, {1, 1});
    deeper->AddComponent<Probe>(&log);
    ObjectHandle self = BoxObject(*w, "Self", {5, 0, 0}, {1, 1}, true);
    // Self now carries a trigger and a plain box in the same place, a pair that would report if
    // they were on two objects.
    self->AddComponent<BoxCollider2D>();  // a second collider on the same object
    self->AddComponent<Probe>(&log);
    w.Frames(2);
    EXPECT_TRUE(log.empty());
    deeper->SetPosition({0, 0, 0});
    w.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Deeper:Enter(Target)@3"}));
}

// On a trigger: destroys whatever enters it, now or at the end of the frame.
class Eater : public engine::Component {
public:
    explicit Eater(bool immediate) : immediate_(immediate) {}
    void OnTriggerEnter(ComponentHandle other) override {
        ++eaten;
        if (immediate_) {
            // The other object and its probes are gone when this returns, so the code handing out
            // the contact has to look at its handles again before the next handler.
            GetWorld().DestroyImmediate(other.Get()->ObjectRef());
        } else {
            GetWorld().Destroy(other.Get()->ObjectRef());
        }
    }
    int eaten = 0;

private:
    bool immediate_;
};

TEST(Physics2DTrigger, AHandlerDestroyingTheOtherObjectIsSafe) {
    struct Case {
        bool immediate;
        int partEnters;    // on each part's probe
        int targetEnters;  // on the target's probe, after the eater
    };
    // Destroyed at once: the rest of that contact is not handed out. At the end of the frame:
    // everyone still hears of it.
    for (const Case c : {Case{true, 0, 0}, Case{false, 1, 2}}) {
        TestWorld w;
        std::vector<std::string> log;
        ObjectHandle target = BoxObject(*w, "Target", {0, 0, 0}, {2, 2}, true);
        // The eater comes before the probe on the same object, so with an immediate destroy the
        // other object is gone before the probe's turn: 0 calls instead of 2.
        auto eater = target->AddComponent<Eater>(c.immediate);
        auto targetProbe = target->AddComponent<Probe>(&log);
        ObjectHandle a = BoxObject(*w, "A", {5, 0, 0}, {1, 1});
        ObjectHandle b = BoxObject(*w, "B", {6, 0, 0}, {1, 1});
        auto aProbe = a->AddComponent<Probe>(&log);
        auto bProbe = b->AddComponent<Probe>(&log);
        w.Frames(1);
        int aEnters = 0, bEnters = 0;
        // Count through the log: the probes may be gone.
        a->SetPosition({0.5f, 0, 0});
        // A now spans x 0 to 1 and B -1 to 0, both inside Target's -1 to 1. Two contacts begin in
        // one frame, and destroying the first object must not upset the second.
        b->SetPosition({-0.5f, 0, 0});
        w.Frames(1);
        for (const std::string& line : log) {
            if (line.starts_with("A:")) ++aEnters;
            if (line.starts_with("B:")) ++bEnters;
        }
        EXPECT_EQ(eater->eaten, 2) << c.immediate;
        EXPECT_EQ(aEnters, c.partEnters) << c.immediate;
        EXPECT_EQ(bEnters, c.partEnters) << c.immediate;
        EXPECT_EQ(targetProbe->enters, c.targetEnters) << c.immediate;
        EXPECT_FALSE(a) << c.immediate;
        EXPECT_FALSE(b) << c.immediate;
        EXPECT_FALSE(aProbe);
        EXPECT_FALSE(bProbe);
        // Two more frames with nothing left to touch: no contact remains listed and the eater is
        // not called again.
        w.Frames(2);
        EXPECT_EQ(w->GetSystem<Physics2D>().ContactCount(), 0u);
        EXPECT_EQ(eater->eaten, 2);
    }
}

// --- Pointer routing ---------------------------------------------------------------------------

TEST(Physics2DPointer, PressDragReleaseWithFrames) {
    TestWorld w;
    std::vector<std::string> log;
    ObjectHandle shoe = BoxObject(*w, "Shoe", {0, 0, 0}, {2, 2});
    shoe->AddComponent<Probe>(&log);
    shoe->AddComponent<Probe>(&log)->SetEnabled(false);  // disabled: hears nothing
    BoxObject(*w, "Bystander", {4, 4, 0}, {1, 1})->AddComponent<Probe>(&log);
    engine::Input& input = w->GetInput();

    w.Frames(1);                                   // frame 1
    input.PointerDown(ScreenOf(*w, {0.5f, 0.5f}));
    w.Frames(1);                                   // 2: down on the shoe
    // The press fixes the target, and the moves below leave it as it is until the release.
    EXPECT_EQ(w->GetSystem<Physics2D>().PointerTarget(), shoe);
    input.PointerMove(ScreenOf(*w, {4, 4}));       // over the bystander
    w.Frames(2);                                   // 3, 4: drags, still to the shoe
    input.PointerUp(ScreenOf(*w, {4, 4}));
    w.Frames(1);                                   // 5: up, off the collider
    w.Frames(1);                                   // 6: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"Shoe:Down@2", "Shoe:Drag@3", "Shoe:Drag@4", "Shoe:Up@5"}));
    EXPECT_FALSE(w->GetSystem<Physics2D>().PointerTarget());

    // A press on nothing starts no gesture, even if the pointer is then held over a collider.
    log.clear();
    input.PointerDown(ScreenOf(*w, {-4, -4}));
    w.Frames(1);
    // The pointer enters the shoe while held down; since the target is chosen at the press alone,
    // the shoe gets no drag and no release.
    input.PointerMove(ScreenOf(*w, {0, 0}));
    w.Frames(2);
    input.PointerUp(ScreenOf(*w, {0, 0}));
    w.Frames(1);
    EXPECT_TRUE(log.empty());

    // A tap between two frames: down and up in the same frame, no drag.
    input.PointerDown(ScreenOf(*w, {0, 0}));
    input.PointerUp(ScreenOf(*w, {0, 0}));
    // Six frames ran before the empty press and four during it, so the tap falls in frame 11. The
    // second frame here shows that nothing is left over.
    w.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Shoe:Down@11", "Shoe:Up@11"}));
}

TEST(Physics2DPointer, ObjectDestroyedDuringTheGestureHearsNoMore) {
    for (bool immediate : {true, false}) {
        TestWorld w;
        std::vector<std::string> log;
        ObjectHandle shoe = BoxObject(*w, "Shoe", {0, 0, 0}, {2, 2});
        shoe->AddComponent<Probe>(&log);
        BoxObject(*w, "Next", {3, 0, 0}, {1, 1})->AddComponent<Probe>(&log);
        engine::Input& input = w->GetInput();
        input.PointerDown(ScreenOf(*w, {0, 0}));
        w.Frames(2);  // down, drag
        if (immediate) {
            w->DestroyImmediate(shoe);
        } else {
            w->Destroy(shoe);
        }
        // In the deferred case the shoe is still alive in frame 3 and is removed at its end; frame
        // 4 and the release in frame 5 reach nobody, although Next is in the world.
        w.Frames(2);
        input.PointerUp(ScreenOf(*w, {0, 0}));
        w.Frames(1);
        // A deferred destroy lets the object hear one more drag in its last frame.
        const std::vector<std::string> expected =
            immediate ? std::vector<std::string>{"Shoe:Down@1", "Shoe:Drag@2"}
                      : std::vector<std::string>{"Shoe:Down@1", "Shoe:Drag@2", "Shoe:Drag@3"};
        EXPECT_EQ(log, expected) << immediate;
        // The next gesture works.
        input.PointerDown(ScreenOf(*w, {3, 0}));
        input.PointerUp(ScreenOf(*w, {3, 0}));
        w.Frames(1);
        // Frame 6 is the first after the five above. The press on Next shows that the dead target
        // did not block the routing.
        EXPECT_EQ(log.back(), "Next:Up@6") << immediate;
    }
}

// Stands in for the UI: claims every press while `claim` is set.
class ClaimingUi : public engine::System {
public:
    // Asks to be run in the UiEvents phase alone, so Run has no need to look at its argument.
    static constexpr uint32_t kPhases = engine::PhaseBit(engine::Phase::UiEvents);
    explicit ClaimingUi(engine::World& world) : world_(world) {}
    void Run(engine::Phase) override {
        // The claim has to be made in the same frame as the press and before physics routes it;
        // the frame after would be too late.
        if (claim && world_.GetInput().PointerPressedThisFrame()) world_.GetInput().ClaimPress();
    }
    bool claim = true;

private:
    engine::World& world_;
};

TEST(Physics2DPointer, APressClaimedByTheUiIsNotRouted) {
    TestWorld w;
    std::vector<std::string> log;
    BoxObject(*w, "Shoe", {0, 0, 0}, {2, 2})->AddComponent<Probe>(&log);
    // ClaimingUi is not added anywhere else: asking for the system is what puts it in the world,
    // so this line has to come before the press.
    auto& ui = w->GetSystem<ClaimingUi>();
    engine::Input& input = w->GetInput();
    input.PointerDown(ScreenOf(*w, {0, 0}));
    // Three frames: the press and two that would be drags. A claim covers the whole gesture,
    // though ClaimPress is called in the first of them only.
    w.Frames(3);
    input.PointerUp(ScreenOf(*w, {0, 0}));
    w.Frames(1);
    EXPECT_TRUE(log.empty());  // neither the press nor its drags and release

    ui.claim = false;
    input.PointerDown(ScreenOf(*w, {0, 0}));
    w.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Shoe:Down@5"}));
}

}  // namespace
