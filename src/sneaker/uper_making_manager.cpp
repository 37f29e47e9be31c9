// The upper cutting station's steps; see uper_making_manager.h. Every tween here is linear, and
// each chain's tweens start one after another from the completion of the one before.
#include "sneaker/uper_making_manager.h"

#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "services/trace_and_cut.h"

namespace game {

namespace {
constexpr float kWorkX = 5.0f;        // where the scissors stand to cut, and the hint above them
constexpr float kOffScreenX = 12.0f;  // where the scissors and the offcuts leave to
constexpr float kScissorsLowY = -2.7f;
constexpr float kNextY = -2.8f;       // the next button's place on screen in this station
constexpr float kFlashStep = 0.02f;   // alpha per step of the flash, and the wait after each step
constexpr float kFlashHold = 0.1f;    // the waits around the switch while the screen is white
constexpr int kOffcutChild = 3;
constexpr int kMinChildren = 4;

void SetFaderAlpha(engine::Image& fader, float alpha) { fader.color = {1, 1, 1, alpha}; }
}  // namespace

bool UperMakingManager::OnValidate(std::string& error) {
    if (Designs.empty()) {
        error = "field 'Designs': no design to cut (give 1 to " + std::to_string(Anim.size()) + ")";
        return false;
    }
    if (Designs.size() > Anim.size()) {
        error = "field 'Designs': " + std::to_string(Designs.size()) + " designs, but there are cutting clips for " +
                std::to_string(Anim.size()) + " only (" + Anim[0] + ", " + Anim[1] + ", " + Anim[2] + ")";
        return false;
    }
    for (size_t i = 0; i < Designs.size(); ++i) {
        const engine::SceneObject* design = Designs[i].Get();
        if (!design) {
            error = "field 'Designs': item " + std::to_string(i) + " names no object";
            return false;
        }
        if (design->ChildCount() < kMinChildren) {
            error = "field 'Designs': design '" + design->Path() + "' has " + std::to_string(design->ChildCount()) +
                    " children; a design needs 4 (children 1 and 2 are hidden after its cut, child 3 slides away)";
            return false;
        }
    }
    return true;
}

void UperMakingManager::Start() {
    PlayGreetingCheer();
    StartSequence(Intro());
}

void UperMakingManager::PutDesignInPlace() {
    SetActive(At(Designs, static_cast<size_t>(index)), true);
    PlayFrozen(Player(), Anim[static_cast<size_t>(index)]);
}

// The scissors come in; the first design waits for the press on the start object.
engine::Sequence UperMakingManager::Intro() {
    co_await SlideX(Scissor, kWorkX, 1.0f);
    PutDesignInPlace();
    ShowIndicatorAbove(Scissor, kWorkX);
}

void UperMakingManager::Update() {
    engine::World& world = GetWorld();
    const engine::Input& input = world.GetInput();
    if (input.PointerPressedThisFrame()) {
        const engine::RaycastHit2D hit = PointerHit(world);
        if (const engine::Component* collider = hit.collider.Get(); collider && collider->Object().CompareTag(kCuttingStartTag)) {
            // Gone with its collider, the start object cannot be pressed again.
            world.Destroy(hit.collider);
            Ready = true;
        }
    }
    if (!Ready) return;
    // The press frame counts as held, so the cut starts with the press.
    if (input.PointerHeld()) {
        if (auto player = Player()) player->SetEnabled(true);
        SetActive(Indicator, false);
        PlayLoopUnlessPlaying(world, kCuttingLoopEffect);
    }
    if (input.PointerReleasedThisFrame()) {
        if (auto player = Player()) player->SetEnabled(false);
        StopEffect(kCuttingLoopEffect);
    }
}

void UperMakingManager::AnimationComplete() {
    Ready = false;
    PlayFrozen(Player(), "Empty");
    StopEffect(kCuttingLoopEffect);
    PlayPraiseCheer();
    StartSequence(ClearCutDesign());
}

// The scissors drop and leave to the right, the cut-away parts go, then the flash.
engine::Sequence UperMakingManager::ClearCutDesign() {
    co_await SlideY(Scissor, kScissorsLowY, 1.0f);
    co_await SlideX(Scissor, kOffScreenX, 1.0f);
    const engine::ObjectHandle design = At(Designs, static_cast<size_t>(index));
    if (design) {
        SetActive(ChildOf(design, 2), false);
        SetActive(ChildOf(design, 1), false);
        co_await SlideX(ChildOf(design, kOffcutChild), kOffScreenX, 1.0f);
    }
    co_await ScreenFader();
}

engine::Sequence UperMakingManager::ScreenFader() {
    // The alpha is left unclamped, as the steps give it: the fade in ends a little above 1 and
    // the fade out a little below 0 (the renderer clamps what it draws).
    while (Fader && Fader->color.a < 1) {
        SetFaderAlpha(*Fader, Fader->color.a + kFlashStep);
        co_await engine::WaitGame(kFlashStep);
    }
    co_await engine::WaitGame(kFlashHold);
    ++index;
    const bool anotherDesign = static_cast<size_t>(index) < Designs.size();
    if (anotherDesign) {
        SetActive(At(Designs, static_cast<size_t>(index - 1)), false);
        PutDesignInPlace();
    }
    co_await engine::WaitGame(kFlashHold);
    while (Fader && Fader->color.a > 0) {
        SetFaderAlpha(*Fader, Fader->color.a - kFlashStep);
        co_await engine::WaitGame(kFlashStep);
    }
    if (!anotherDesign) {
        SlideY(Nextbtn, kNextY, 1.0f);
        co_return;
    }
    // From the second design on the player cuts by holding, without a start press.
    co_await SlideX(Scissor, kWorkX, 1.0f);
    ShowIndicatorAbove(Scissor, kWorkX);
    Ready = true;
}

void RegisterUperMakingManager() {
    engine::TypeRegistry::Global()
        .Add<UperMakingManager>("UperMakingManager")
        .Inherits<StationManager>()
        .Field("Designs", &UperMakingManager::Designs)
        .Field("Scissor", &UperMakingManager::Scissor)
        .Field("Fader", &UperMakingManager::Fader)
        .ReadOnly("index", &UperMakingManager::DesignIndex)
        .ReadOnly("Ready", &UperMakingManager::IsReady)
        .OrderFields({"Designs", "Scissor", "Indicator", "Nextbtn", "Fader", "Level"})
        .Operation("AnimationComplete", &UperMakingManager::AnimationComplete);
}

}  // namespace game
