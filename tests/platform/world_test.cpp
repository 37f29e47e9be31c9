// Scene objects, handles, the component lifecycle and the order of a frame.
#include <gtest/gtest.h>

#include "platform/reflection.h"
#include "support/test_world.h"

using engine::ComponentHandle;
using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using testing_support::Recorder;
using testing_support::TestWorld;

namespace {

TEST(World, HelloWorldRunsAComponentForAFewFrames) {
    TestWorld w;
    ObjectHandle o = w->CreateObject("Hello");
    Ref<Recorder> r = o->AddComponent<Recorder>();
    w.Frames(90);
    EXPECT_EQ(r->updates, 90);
    // Ninety frames in 1.5 seconds fix the test step at 1.5 / 90 = 1/60 s; the tolerance allows
    // for rounding as the steps add up.
    EXPECT_NEAR(w->Time().time, 1.5, 1e-4);
}

TEST(Handle, TestsFalseOnceTheTargetIsDestroyedAndTheSlotIsReused) {
    TestWorld w;
    ObjectHandle a = w->CreateObject("A");
    Ref<Recorder> comp = a->AddComponent<Recorder>();
    // Copied before the destroy and not touched again, so it can only turn false if a handle looks
    // up its target each time it is tested.
    ObjectHandle copy = a;
    w->DestroyImmediate(a);
    EXPECT_FALSE(a);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(comp);
    // The slot is reused by the next object; the old handles still point at nothing.
    ObjectHandle b = w->CreateObject("B");
    // Equal indexes prove the slot really was reused. Without that, the next check would pass even
    // if handles compared the slot index alone.
    EXPECT_EQ(b.Id().index, copy.Id().index);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(b);
}

TEST(Handle, TestsFalseWhenItsWorldIsGone) {
    // Both handles are declared outside the block so that they outlive the world and are tested
    // after it has gone.
    ObjectHandle kept;
    Ref<Recorder> comp;
    {
        TestWorld w;
        kept = w->CreateObject("A");
        comp = kept->AddComponent<Recorder>();
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(kept);
    EXPECT_FALSE(comp);
    TestWorld other;  // a new world takes a new serial, never the old one's
    // This is the first object of its world, just as the kept one was, so a handle that ignored
    // the world's serial could mistake it for its old target.
    other->CreateObject("A");
    EXPECT_FALSE(kept);
}

// The single-shared-instance rule as game code writes it.
class Singleton : public engine::Component {
public:
    // Static, so it outlives every world and carries over between tests; the test resets it at
    // both ends.
    static inline Ref<Singleton> Instance;
    void Awake() override {
        // The handle tests false both when it was never set and when its target has been
        // destroyed. That lets a new instance take over without the old one clearing the field,
        // while a second live instance leaves the first in place.
        if (!Instance) Instance = Self<Singleton>();
    }
};

TEST(Handle, SingleSharedInstanceIsTakenOverAfterItsSceneGoes) {
    TestWorld w;
    Singleton::Instance.Reset();
    int built = 0;
    w->RegisterScene("Station", [&](engine::World& world, std::string&) {
        ++built;
        world.CreateObject("Manager")->AddComponent<Singleton>();
        return true;
    });
    ASSERT_TRUE(w->LoadSceneNow("Station"));
    // A separate copy keeps hold of the first instance, because the second load overwrites the
    // static handle.
    Ref<Singleton> first = Singleton::Instance;
    ASSERT_TRUE(first);
    // Loading the same scene again destroys its objects and runs the builder a second time. The
    // old manager must be gone before the new one's Awake, or the static handle would still test
    // true, the new manager would not take over, and the handle would end up pointing at nothing.
    ASSERT_TRUE(w->LoadSceneNow("Station"));
    EXPECT_FALSE(first);
    EXPECT_TRUE(Singleton::Instance);
    EXPECT_NE(Singleton::Instance, first);
    EXPECT_EQ(built, 2);
    Singleton::Instance.Reset();
}

TEST(Lifecycle, StepsRunInOrderAcrossFrames) {
    std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    o->AddComponent<Recorder>(&j, "a");
    // Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first
    // frame and runs once, just ahead of the first Update.
    EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    w.Frames(2);
    EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
    j.clear();
    // The object still gets its Update in the frame that follows; OnDisable and OnDestroy come
    // after it.
    w->Destroy(o);
    EXPECT_TRUE(o) << "a deferred destroy waits for the end of the frame";
    w.Frames(1);
    EXPECT_FALSE(o);
    EXPECT_EQ(j, (std::vector<std::string>{"a:Update", "a:OnDisable", "a:OnDestroy"}));
}

// Adds a Recorder to its object during its first Update.
class Spawner : public engine::Component {
public:
    // The journal is borrowed, not owned, so it must outlive the component.
    explicit Spawner(std::vector<std::string>* j) : j_(j) {}
    void Update() override {
        if (!spawned_) {
            spawned_ = true;
            // Awake and OnEnable of the new component run within this call, but its Start and
            // Update are held back until the next frame, even though updates are still being run
            // in this one.
            Object().AddComponent<Recorder>(j_, "late");
        }
    }

private:
    std::vector<std::string>* j_;
    bool spawned_ = false;
};

TEST(Lifecycle, ComponentAddedDuringAFrameStartsBeforeItsFirstUpdateNextFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    w->CreateObject("O")->AddComponent<Spawner>(&j);
    w.Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    w.Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"late:Awake", "late:OnEnable", "late:Start", "late:Update"}));
}

TEST(Lifecycle, InactiveObjectsAndDisabledComponentsDoNotTick) {
    std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    ObjectHandle parent = w->CreateObject("Parent");
    ObjectHandle child = w->CreateObject("Child", parent);
    // Done before the component is added, so the child is inactive through its parent while its
    // own flag stays true.
    parent->SetActive(false);
    Ref<Recorder> r = child->AddComponent<Recorder>(&j, "c");
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    w.Frames(3);
    EXPECT_TRUE(j.empty()) << "no creation step until the object is active in the hierarchy";
    parent->SetActive(true);
    w.Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:Start", "c:Update"}));
    j.clear();
    // Switching the component off and on repeats only OnDisable and OnEnable. Awake and Start are
    // not run again, and the two disabled frames add no Update.
    r->SetEnabled(false);
    w.Frames(2);
    r->SetEnabled(true);
    w.Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"c:OnDisable", "c:OnEnable", "c:Update"}));
}

TEST(Lifecycle, DestroyAtOnceFromInsideOwnAwakeIsSafe) {
    class SelfDestroying : public engine::Component {
    public:
        // This runs inside AddComponent, so the object and the component are both gone before that
        // call returns, and the Ref it hands back must already test false.
        void Awake() override { GetWorld().DestroyImmediate(ObjectRef()); }
    };
    TestWorld w;
    ObjectHandle o = w->CreateObject("Copy");
    Ref<SelfDestroying> r = o->AddComponent<SelfDestroying>();
    EXPECT_FALSE(r);
    EXPECT_FALSE(o);
    w.Frames(1);
    EXPECT_EQ(w->ObjectCount(), 0u);
}

TEST(Lifecycle, RemovedComponentStopsAtOnceAndGoesAtTheEndOfTheFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    Ref<Recorder> r = o->AddComponent<Recorder>(&j, "r");
    w.Frames(1);
    j.clear();
    // Only the component is queued, so its object survives. Unlike an object queued for
    // destruction, which still gets a last Update, a queued component is not updated again, though
    // its handle tests true until the frame ends.
    w->Destroy(r.Handle());
    EXPECT_FALSE(o->GetComponent<Recorder>()) << "a component being removed is not found";
    EXPECT_TRUE(r);
    w.Frames(1);
    EXPECT_FALSE(r);
    EXPECT_TRUE(o);
    EXPECT_EQ(j, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST(Lifecycle, ComponentWhoseDisableDestroysItsObjectLeavesNoSharedSlot) {
    // Removing the component runs OnDisable, which takes the whole object (and the component
    // with it) at once. Its slot must be freed once: the next two components get a slot each.
    class TakesItsObject : public engine::Component {
    public:
        // Re-enters destruction: the outer DestroyImmediate on the component is still running when
        // this one takes the object.
        void OnDisable() override { GetWorld().DestroyImmediate(ObjectRef()); }
    };
    TestWorld w;
    ObjectHandle o = w->CreateObject("O");
    Ref<TakesItsObject> c = o->AddComponent<TakesItsObject>();
    w->DestroyImmediate(c.Handle());
    EXPECT_FALSE(c);
    EXPECT_FALSE(o);

    ObjectHandle p = w->CreateObject("P");
    Ref<Recorder> first = p->AddComponent<Recorder>(nullptr, "first");
    Ref<Recorder> second = p->AddComponent<Recorder>(nullptr, "second");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // A slot freed twice would be handed out twice, and both handles would then resolve to the
    // same component.
    EXPECT_NE(first.Get(), second.Get()) << "two handles reach one component";
    EXPECT_EQ(first.Get(), p->Components()[0].get());
    EXPECT_EQ(second.Get(), p->Components()[1].get());
    w.Frames(1);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
}

// Journals one frame's steps from the component side.
class FrameProbe : public engine::Component {
public:
    explicit FrameProbe(std::vector<std::string>* j) : j_(j) {}
    void Start() override {
        // Both the sequence and the invoke are set going during the first frame, so their entries
        // first show up in the second.
        StartSequence(Loop());
        // The method is found by its registered name, and a delay of zero still means the next
        // frame, not this one.
        Invoke("Ping", 0.0f);
    }
    void Update() override { j_->push_back("Update"); }
    void OnGui(engine::GuiPass pass) override { j_->push_back(pass == engine::GuiPass::Layout ? "GuiLayout" : "GuiPaint"); }
    void Ping() { j_->push_back("Invoke"); }
    engine::Sequence Loop() {
        for (;;) {
            // The wait comes before the push, so the frame that starts the sequence records
            // nothing from it.
            co_await engine::NextFrame();
            j_->push_back("Sequence");
        }
    }

private:
    std::vector<std::string>* j_;
};

TEST(Frame, UpdateThenSequencesThenTwoGuiPasses) {
    // Registered before any frame runs, because Start asks for the method by name.
    engine::TypeRegistry::Global().Add<FrameProbe>("FrameProbe").Operation("Ping", &FrameProbe::Ping);
    std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    w->CreateObject("Probe")->AddComponent<FrameProbe>(&j);
    w.Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"Update", "GuiLayout", "GuiPaint"})) << "waits never end in the frame they began";
    j.clear();
    w.Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"Update", "Sequence", "Invoke", "GuiLayout", "GuiPaint"}));
}

TEST(Transform, WorldPositionComposesParentMoveRotationAndScale) {
    TestWorld w;
    ObjectHandle parent = w->CreateObject("P");
    parent->SetLocalPosition({1, 2, 0});
    parent->SetLocalRotation({0, 0, 90});
    parent->SetLocalScale({2, 2, 1});
    ObjectHandle child = w->CreateObject("C", parent);
    child->SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then the move: (1, 0) doubles to (2, 0), turns 90
    // degrees to (0, 2), and shifts by (1, 2) to (1, 4).
    const Vec3 p = child->Position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
    // Setting the world position runs the same steps backwards: (-3, 2) less (1, 2) is (-4, 0),
    // turned back 90 degrees is (0, 4), and halved is (0, 2).
    child->SetPosition({-3, 2, 0});
    EXPECT_NEAR(child->LocalPosition().x, 0, 1e-5);
    EXPECT_NEAR(child->LocalPosition().y, 2, 1e-5);
    EXPECT_NEAR(child->Position().x, -3, 1e-5);
    EXPECT_NEAR(child->Position().y, 2, 1e-5);
}

TEST(Transform, ReparentKeepsWorldPlaceAndMovesActivation) {
    std::vector<std::string> j;  // outlives the world, whose teardown still writes to it
    TestWorld w;
    ObjectHandle hidden = w->CreateObject("Hidden");
    hidden->SetLocalPosition({5, 0, 0});
    hidden->SetActive(false);
    ObjectHandle o = w->CreateObject("O");
    o->SetLocalPosition({1, 1, 0});
    o->AddComponent<Recorder>(&j, "o");
    j.clear();
    // The world position stays at (1, 1), so the local x becomes 1 - 5 = -4. The new parent is
    // inactive, so OnDisable runs within this call, with no frame needed.
    o->SetParent(hidden);
    EXPECT_EQ(j, (std::vector<std::string>{"o:OnDisable"}));
    EXPECT_NEAR(o->Position().x, 1, 1e-5);
    EXPECT_NEAR(o->LocalPosition().x, -4, 1e-5);
    EXPECT_EQ(hidden->ChildCount(), 1);
    EXPECT_EQ(hidden->GetChild(0), o);
    // An index past the last child gives an empty handle.
    EXPECT_FALSE(hidden->GetChild(1));
    EXPECT_EQ(o->Path(), "Hidden/O");
    // Lookup by path reaches inactive objects too. The bare name below fails because the object is
    // no longer at the root.
    EXPECT_EQ(w->Find("Hidden/O"), o);
    EXPECT_FALSE(w->Find("O"));
}

TEST(Objects, FindByPathAndTag) {
    TestWorld w;
    ObjectHandle canvas = w->CreateObject("Canvas");
    ObjectHandle panel = w->CreateObject("Panel", canvas);
    ObjectHandle close = w->CreateObject("Close", panel);
    close->SetTag("Finish");
    EXPECT_EQ(w->Find("Canvas/Panel/Close"), close);
    // A search from an object takes a path relative to it, so the canvas's own name is left out.
    EXPECT_EQ(canvas->Find("Panel/Close"), close);
    EXPECT_FALSE(w->Find("Canvas/Nope"));
    EXPECT_FALSE(w->Find(""));
    EXPECT_EQ(w->FindWithTag("Finish"), close);
    // Deactivating the panel makes its child inactive in the hierarchy, which is enough to hide
    // the child from the tag search although its own flag was not changed.
    panel->SetActive(false);
    EXPECT_FALSE(w->FindWithTag("Finish")) << "only active objects are found by tag";
}

}  // namespace
