// The knitting and stitching station's steps; see heel_mini_game_manager.h.
#include "heel/heel_mini_game_manager.h"

#include <string>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace game {

namespace {
constexpr float kStripLeftX = -721.3f;   // the design strip's intro: first to here...
constexpr float kStripRestX = 721.3f;    // ...then back to rest here (canvas units)
constexpr float kSweepEndX = 1.22f;      // the node sweeps to here in 1 s...
const engine::Vec3 kSweepStart{-3.3f, -0.35f, 0};  // ...and starts again from here
constexpr float kYarnTurn = -360.0f;     // one clockwise turn of the yarn roll every 2 s
constexpr float kControlUpY = 3.6f;      // the knitting control bobs up to here...
constexpr float kControlRestY = 3.3f;    // ...and back to its resting height
constexpr float kColumnWidth = 0.27f;    // one hit knits the piece this much wider
constexpr int kHitsPerColour = 17;
constexpr float kStitchGrowth = 0.02f;   // per held frame, not per second
const engine::Vec3 kStitchHintAt{1.36f, 1.42f, 0};
constexpr float kNextY = -2.8f;
constexpr int kStitchEffect = 4;
constexpr const char* kControlTag = "Player";

// The knitting set's colour group: child 0 the node, child 2 the knitted piece, child 4 the yarn.
constexpr int kNodeChild = 0;
constexpr int kPieceChild = 2;
constexpr int kYarnChild = 4;
}  // namespace

void HeelMiniGameManager::Start() {
    PlayGreetingCheer();
    StartSequence(Intro());
}

// The design strip swings to the left end and back to rest; the buttons work throughout.
engine::Sequence HeelMiniGameManager::Intro() {
    co_await SlideLocalX(Container, kStripLeftX, 1.0f);
    SlideLocalX(Container, kStripRestX, 1.0f);
}

void HeelMiniGameManager::SelectSocks(int i) {
    const engine::ObjectHandle set = i >= 0 ? At(KnittingColors, static_cast<size_t>(i)) : engine::ObjectHandle();
    // The design buttons pass only indices of knitting sets; a scene that binds another gets told.
    if (!set) {
        engine::Log::Error("SCENE: '" + Object().Path() + "': SelectSocks(" + std::to_string(i) + ") names no knitting set (there are " +
                           std::to_string(KnittingColors.size()) + ")");
        return;
    }
    // The yarn already runs through the chosen set's node: another set now would be knitted by
    // a node that never sweeps, and nothing could land. The design buttons are locked by then;
    // a call from elsewhere (a script) is refused the same way.
    if (Roll) {
        engine::Log::Warning("KNIT: '" + Object().Path() + "': SelectSocks(" + std::to_string(i) + ") refused, design " +
                             std::to_string(index) + " is being knitted");
        return;
    }
    index = i;
    SetActive(set, true);
    // The previously chosen set, if any, stays shown; this choice decides what is knitted.
    Colors = ChildOf(set, 0);
    SetActive(Colors, true);
    SetActive(Indicator, true);
    startKnitting = true;
}

void HeelMiniGameManager::stiching() { StartStiching = true; }

void HeelMiniGameManager::NodeMove(engine::ObjectHandle G) { StartSequence(Sweep(G)); }

// The first sweep starts wherever the node stands. The sweep ends with its tween: stopping all
// tweens, or the node going, ends it.
engine::Sequence HeelMiniGameManager::Sweep(engine::ObjectHandle node) {
    for (;;) {
        co_await SlideX(node, kSweepEndX, 1.0f);
        if (engine::SceneObject* o = node.Get()) o->SetPosition(kSweepStart);
    }
}

void HeelMiniGameManager::YarnRotate(engine::ObjectHandle G) {
    const engine::SceneObject* yarn = G.Get();
    if (!yarn) return;
    // Each turn starts again from the angle of the first, so the roll never drifts.
    engine::Tweens::RotateZ(G, yarn->LocalRotation().z + kYarnTurn, 2.0f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopMode::Restart);
}

void HeelMiniGameManager::Update() {
    engine::World& world = GetWorld();
    // The settings panel is open: the game stands still, the sock too.
    if (world.TimeScale() == 0) return;
    const engine::Input& input = world.GetInput();
    if (input.PointerPressedThisFrame()) Knit(world);
    if (input.PointerHeld()) Stitch();
}

// A press: only a tap on the knitting control while knitting counts; it starts the sweep on the
// first such tap, and scores when the node's box overlaps the control's.
void HeelMiniGameManager::Knit(engine::World& world) {
    const engine::RaycastHit2D hit = PointerHit(world);
    const auto control = engine::Ref<engine::Collider2D>::FromHandle(hit.collider);
    if (!control || !control->Object().CompareTag(kControlTag) || !startKnitting) return;
    if (!Roll) {
        NodeMove(ChildOf(Colors, kNodeChild));
        YarnRotate(ChildOf(Colors, kYarnChild));
        Roll = true;
        LockDesigns();
    }
    SetActive(Indicator, false);
    PlayEffect(kStitchEffect);
    StartSequence(Bob(control->ObjectRef()));
    // The box test sees the control where it stands now: the bob's tween steps later this frame.
    const auto node = ColliderOf(ChildOf(Colors, kNodeChild));
    if (!node || !engine::Overlaps(node->Bounds(), control->Bounds())) return;
    Hit(world);
}

// From the first valid tap the design is fixed: every button bound to this station's
// SelectSocks stops taking presses (and shows it), whether the shelf rests or still swings.
void HeelMiniGameManager::LockDesigns() {
    for (const auto& button : GetWorld().FindComponents<engine::Button>()) {
        for (const engine::ClickBinding& binding : button->onClick) {
            if (binding.operation == "SelectSocks" && binding.target.Get() == &Object()) button->interactable = false;
        }
    }
}

engine::Sequence HeelMiniGameManager::Bob(engine::ObjectHandle control) {
    co_await SlideY(control, kControlUpY, 0.1f);
    SlideY(control, kControlRestY, 0.1f);
}

void HeelMiniGameManager::Hit(engine::World& world) {
    // Back to the sweep's start. The running sweep tween writes X again at its next step, so what
    // lasts of this is Y -0.35 and Z 0.
    if (engine::SceneObject* node = ChildOf(Colors, kNodeChild).Get()) node->SetPosition(kSweepStart);
    if (const engine::SceneObject* piece = ChildOf(Colors, kPieceChild).Get()) {
        if (auto sprite = piece->GetComponent<engine::SpriteRenderer>()) {
            const engine::Vec2 drawn = sprite->LocalDrawSize();
            sprite->size = {drawn.x + kColumnWidth, drawn.y};
        }
    }
    ++count;
    if (count < kHitsPerColour) return;
    const engine::SceneObject* colors = Colors.Get();
    const engine::ObjectHandle second = colors ? ChildOf(colors->Parent(), 1) : engine::ObjectHandle();
    if (second && second->Name() != colors->Name()) {
        // The first colour is done: its group hides (its tweens go on, unseen) and the second's
        // node and yarn start at once.
        SetActive(Colors, false);
        Colors = second;
        SetActive(Colors, true);
        NodeMove(ChildOf(Colors, kNodeChild));
        YarnRotate(ChildOf(Colors, kYarnChild));
    } else {
        EndKnitting(world);
    }
    count = 0;
}

void HeelMiniGameManager::EndKnitting(engine::World& world) {
    startKnitting = false;
    SetActive(Colors, false);
    // Everything stops where it stands, without jumping to its end.
    engine::Tweens::StopAll(world);
    SetActive(KnitttingScene, false);
    SetActive(StichingScene, true);
    SetActive(ChildOf(StichingScene, index), true);
    PlayPraiseCheer();
    if (engine::SceneObject* indicator = Indicator.Get()) {
        indicator->SetPosition(kStitchHintAt);
        indicator->SetActive(true);
    }
    Invoke("stiching", 1.0f);
}

// A held frame: the current stitch grows by a fixed step; a full one is set to exactly 1 and the
// next grows from the following held frame.
void HeelMiniGameManager::Stitch() {
    if (!StartStiching) return;
    SetActive(Indicator, false);
    if (engine::SceneObject* stitch = At(Stiches, static_cast<size_t>(count)).Get()) {
        const engine::Vec3 s = stitch->LocalScale();
        const engine::Vec3 grown{s.x + kStitchGrowth, s.y + kStitchGrowth, 1};
        stitch->SetLocalScale(grown);
        if (grown.x >= 1 && grown.y >= 1) {
            stitch->SetLocalScale({1, 1, 1});
            ++count;
        }
    }
    if (static_cast<size_t>(count) < Stiches.size()) return;
    StartStiching = false;
    SetActive(StichingScene, false);
    SetAllActive(Stiches, false);
    SetActive(At(Socks, static_cast<size_t>(index)), true);
    PlayPraiseCheer();
    SlideY(Nextbtn, kNextY, 1.0f);
}

void RegisterHeelMiniGameManager() {
    engine::TypeRegistry::Global()
        .Add<HeelMiniGameManager>("HeelMiniGameManager")
        .Inherits<StationManager>()
        .Field("KnittingColors", &HeelMiniGameManager::KnittingColors)
        .Field("Stiches", &HeelMiniGameManager::Stiches)
        .Field("Socks", &HeelMiniGameManager::Socks)
        .Field("KnitttingScene", &HeelMiniGameManager::KnitttingScene)
        .Field("StichingScene", &HeelMiniGameManager::StichingScene)
        .Field("Container", &HeelMiniGameManager::Container)
        .ReadOnly("startKnitting", &HeelMiniGameManager::KnittingActive)
        .ReadOnly("StartStiching", &HeelMiniGameManager::StitchingActive)
        .ReadOnly("Roll", &HeelMiniGameManager::Rolling)
        .ReadOnly("count", &HeelMiniGameManager::Count)
        .ReadOnly("index", &HeelMiniGameManager::Design)
        .Operation("SelectSocks", &HeelMiniGameManager::SelectSocks)
        .Operation("stiching", &HeelMiniGameManager::stiching)
        .Operation("NodeMove", &HeelMiniGameManager::NodeMove)
        .Operation("YarnRotate", &HeelMiniGameManager::YarnRotate);
}

}  // namespace game
