// The lace station's steps; see jogger_mini_game_manager.h.
#include "sneaker/jogger_mini_game_manager.h"

#include <string>

#include "platform/log.h"
#include "platform/reflection.h"

namespace game {

namespace {
constexpr float kContainerUpY = 228.8517f;  // the intro's turn, canvas units
constexpr float kGrowthPerFrame = 0.01f;    // of local scale, on X and on Y
constexpr float kNextY = -2.8f;             // where the next button rises to
constexpr const char* kStartTag = "Finish"; // the lace's start object

// The root that the pieces of a design share: the parent of its first piece.
engine::ObjectHandle RootOf(const Lases& design) {
    const engine::SceneObject* first = At(design.SingleLase, 0).Get();
    return first ? first->Parent() : engine::ObjectHandle();
}

engine::ObjectHandle GrandParentOf(const engine::ObjectHandle& object) {
    const engine::SceneObject* o = object.Get();
    const engine::SceneObject* parent = o ? o->Parent().Get() : nullptr;
    return parent ? parent->Parent() : engine::ObjectHandle();
}
}  // namespace

bool JoggerMiniGameManager::OnValidate(std::string& error) {
    for (size_t i = 0; i < LasesDesign.size(); ++i) {
        if (LasesDesign[i].SingleLase.empty()) {
            error = "field 'LasesDesign': design " + std::to_string(i) + " has no pieces in SingleLase";
            return false;
        }
    }
    // A choice hides the panel, Container's grandparent: without one the panel would stay over
    // the lace.
    if (!GrandParentOf(Container)) {
        const engine::SceneObject* o = Container.Get();
        error = "field 'Container': " + (o ? "'" + o->Path() + "' has no grandparent (the design panel a choice hides)" : std::string("no object"));
        return false;
    }
    return true;
}

void JoggerMiniGameManager::Start() {
    PlayGreetingCheer();
    StartSequence(Intro());
}

// Up, then down: a hint over the design buttons. Nothing waits for it.
engine::Sequence JoggerMiniGameManager::Intro() {
    co_await SlideLocalY(Container, kContainerUpY, 1.0f);
    SlideLocalY(Container, -kContainerUpY, 1.0f);
}

void JoggerMiniGameManager::Selection(int index) {
    // The design buttons pass only valid indices; a scene that binds another gets told, not a crash.
    if (index < 0 || static_cast<size_t>(index) >= LasesDesign.size()) {
        engine::Log::Error("SCENE: '" + Object().Path() + "': Selection(" + std::to_string(index) + ") names no design (there are " +
                           std::to_string(LasesDesign.size()) + ")");
        return;
    }
    if (begun_) {
        engine::Log::Warning("LACES: '" + Object().Path() + "': Selection(" + std::to_string(index) + ") ignored, design " + std::to_string(Selct) +
                             " is being drawn");
        return;
    }
    Selct = index;
    SetActive(RootOf(LasesDesign[static_cast<size_t>(index)]), true);
    SetActive(GrandParentOf(Container), false);
    SetActive(Indicator, true);
    Lases = true;
}

void JoggerMiniGameManager::Update() {
    if (!Lases) return;
    const engine::Input& input = GetWorld().GetInput();
    if (input.PointerPressedThisFrame() && PressedOnStart()) {
        active = true;
        begun_ = true;
        SetActive(Indicator, false);
    }
    // The growth is per frame; a paused game (time scale 0) draws nothing.
    if (input.PointerHeld() && active && GetWorld().TimeScale() != 0) GrowCurrentPiece();
    if (input.PointerReleasedThisFrame() && active) active = false;
}

bool JoggerMiniGameManager::PressedOnStart() {
    const engine::Component* collider = PointerHit(GetWorld()).collider.Get();
    return collider && collider->Object().CompareTag(kStartTag);
}

void JoggerMiniGameManager::GrowCurrentPiece() {
    const std::vector<engine::ObjectHandle>& pieces = LasesDesign[static_cast<size_t>(Selct)].SingleLase;
    engine::SceneObject* piece = At(pieces, static_cast<size_t>(LesesIndex)).Get();
    if (!piece) return;
    engine::Vec3 scale = piece->LocalScale();
    if (scale.x < 1) scale.x += kGrowthPerFrame;
    if (scale.y < 1) scale.y += kGrowthPerFrame;
    piece->SetLocalScale({scale.x, scale.y, 1});
    if (scale.x < 1 || scale.y < 1) return;
    if (static_cast<size_t>(LesesIndex) + 1 < pieces.size()) {
        // The next piece grows from the next frame on, without a new press.
        piece->SetLocalScale({1, 1, 1});
        ++LesesIndex;
        return;
    }
    Lases = false;
    StartSequence(LaceDone());
}

// The bow bounces in, then the next button rises.
engine::Sequence JoggerMiniGameManager::LaceDone() {
    co_await engine::Tweens::Scale(ButterFly, 1.0f, 1.0f).SetEase(engine::Ease::BounceOut);
    SlideY(Nextbtn, kNextY, 1.0f);
}

void RegisterJoggerMiniGameManager() {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    registry.AddRecord<Lases>("Lases").Field("SingleLase", &Lases::SingleLase);
    registry.Add<JoggerMiniGameManager>("JoggerMiniGameManager")
        .Inherits<StationManager>()
        .Field("LasesDesign", &JoggerMiniGameManager::LasesDesign)
        .Field("Container", &JoggerMiniGameManager::Container)
        .Field("ButterFly", &JoggerMiniGameManager::ButterFly)
        .ReadOnly("Selct", &JoggerMiniGameManager::ChosenDesign)
        .ReadOnly("LesesIndex", &JoggerMiniGameManager::PieceIndex)
        .ReadOnly("Lases", &JoggerMiniGameManager::Drawing)
        .ReadOnly("active", &JoggerMiniGameManager::Pressed)
        .OrderFields({"LasesDesign", "Container", "ButterFly", "Indicator", "Nextbtn", "Level"})
        .Operation("Selection", &JoggerMiniGameManager::Selection);
}

}  // namespace game
