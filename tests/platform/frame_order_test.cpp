// The order of one frame, through the real modules: UI click, pointer routing, Update,
// sequences, tweens, triggers, the GUI passes, and the deferred destroys at the end.
#include <gtest/gtest.h>

#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using testing_support::TestWorld;

namespace {

std::vector<std::string>* gJournal = nullptr;
void Note(const std::string& step) {
    if (gJournal) gJournal->push_back(step);
}

// Notes its steps. Armed, its Update starts a sequence that resumes in the next frame and a
// tween that ends in this one.
class Probe : public engine::Component {
public:
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (armed) {
            armed = false;
            StartSequence(Wait());
            engine::Tweens::MoveX(ObjectRef(), 1.0f, 1.0f / 60.0f).SetEase(engine::Ease::Linear).OnComplete([] { Note("TweenComplete"); });
        }
    }
    void OnGui(engine::GuiPass pass) override { Note(pass == engine::GuiPass::Layout ? "GuiLayout" : "GuiPaint"); }
    void OnPointerDown() override { Note("PointerDown"); }
    void OnTriggerEnter(engine::ComponentHandle) override { Note("TriggerEnter"); }
    void OnDestroy() override { Note("Destroy"); }
    void Clicked() { Note("UiClick"); }
    engine::Sequence Wait() {
        co_await engine::NextFrame();
        Note("Sequence");
    }
    bool armed = false;
};

TEST(FrameOrder, EveryStepOfAFrameComesInItsPlace) {
    engine::TypeRegistry::Global().Add<Probe>("FrameOrderProbe").Operation("Clicked", &Probe::Clicked);
    std::vector<std::string> journal;
    TestWorld w;
    // A UI button in the top-left corner, and the probe on a world object with a collider that a
    // trigger moves into.
    ObjectHandle canvas = w->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    ObjectHandle button = w->CreateObject("Button", canvas);
    auto rect = button->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    rect->sizeDelta = {100, 100};
    button->AddComponent<engine::Image>();
    ObjectHandle probeObject = w->CreateObject("Probe");
    probeObject->AddComponent<engine::BoxCollider2D>();
    auto probe = probeObject->AddComponent<Probe>();
    button->AddComponent<engine::Button>()->AddListener([p = probe] { p->Clicked(); });
    ObjectHandle trigger = w->CreateObject("Trigger");
    trigger->SetLocalPosition({5, 0, 0});
    trigger->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    w.Frames(1);  // the probe starts

    gJournal = &journal;
    // Frame 1: a click on the UI (press and release between frames), then the arming update.
    engine::Input& in = w->GetInput();
    in.PointerDown({50, 50});
    in.PointerUp({50, 50});
    probe->armed = true;
    w.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"UiClick", "Update", "TweenComplete", "GuiLayout", "GuiPaint"}));

    // Frame 2: a press on the probe's collider, the sequence resumes, the trigger arrives, and
    // the probe is destroyed at the end of the frame.
    journal.clear();
    in.PointerDown(w->MainCamera().WorldToScreen(probeObject->Position()));  // the tween moved it
    trigger->SetLocalPosition(probeObject->Position() + engine::Vec3{0.9f, 0, 0});  // overlapping, not under the pointer
    w->Destroy(probeObject);
    w.Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"PointerDown", "Update", "Sequence", "TriggerEnter", "GuiLayout", "GuiPaint", "Destroy"}));
    gJournal = nullptr;
}

}  // namespace
