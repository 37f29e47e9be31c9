// The heel decoration station's steps and handlers; see heel_decoration_manager.h. The gun's
// slides and the strip's rise are linear; the parts slide in with the default easing.
#include "heel/heel_decoration_manager.h"

#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "services/drag.h"
#include "services/option_row.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 1.0f;

// What the station relies on, with the field that lacks it for the scene's error line.
bool Require(bool ok, const char* field, const std::string& what, std::string& error) {
    if (!ok) error = std::string("field '") + field + "': " + what;
    return ok;
}

std::string PathOf(const engine::ObjectHandle& object) { return object ? "'" + object->Path() + "'" : std::string("(not set)"); }

template <class T>
bool Has(const engine::ObjectHandle& object) {
    const engine::SceneObject* o = object.Get();
    return o && o->GetComponent<T>();
}
}  // namespace

bool HeelDecorationManager::OnValidate(std::string& error) {
    if (!Require(Glues.size() >= kSpotsToGlue, "Glues", "needs at least 2 glue spots, has " + std::to_string(Glues.size()), error)) return false;
    for (int i = 0; i < kSpotsToGlue; ++i) {
        const engine::ObjectHandle& spot = Glues[static_cast<size_t>(i)];
        if (!Require(Has<engine::Collider2D>(spot) && Has<engine::SpriteRenderer>(spot), "Glues",
                     "glue spot " + std::to_string(i) + " " + PathOf(spot) + " needs a 2D collider and a sprite", error))
            return false;
    }
    return Require(Has<engine::Collider2D>(GunTip), "GunTip", PathOf(GunTip) + " needs a 2D collider", error) &&
           Require(Has<Drag>(Gun) && Has<engine::Collider2D>(Gun), "Gun", PathOf(Gun) + " needs Drag and a 2D collider", error) &&
           Require(Has<engine::SpriteRenderer>(ReadySole) && ReadySole->ChildCount() > 0, "ReadySole",
                   PathOf(ReadySole) + " needs a sprite and a child (its heel)", error);
}

void HeelDecorationManager::Awake() {
    StationManager::Awake();
    RegisterInstance(Instance);
    // The placement targets of this scene tell this station, there being no joining station.
    if (Instance == Self<HeelDecorationManager>()) MakeLive<PlacementListener>(*this);
}

void HeelDecorationManager::Start() {
    PlayGreetingCheer();
    StartSequence(GunIn());
}

engine::Sequence HeelDecorationManager::GunIn() {
    co_await SlideX(Gun, kGunInX, kSlideSeconds);
    SetActive(Indicator, true);  // where the scene placed it: at the first spot
    Glue = true;
}

void HeelDecorationManager::Update() {
    if (!Glue) return;
    if (countglue == kSpotsToGlue) {
        Glue = false;
        StartSequence(GunAway());
        return;
    }
    GlueCurrentSpot();
}

void HeelDecorationManager::GlueCurrentSpot() {
    const engine::ObjectHandle& spot = Glues[static_cast<size_t>(countglue)];
    // Only the current spot is tested, so a tip over both glues them in two frames, in order.
    if (!CollidersOverlap(GunTip, spot)) return;
    if (auto collider = spot->GetComponent<engine::Collider2D>()) GetWorld().Destroy(collider.Handle());
    if (auto sprite = spot->GetComponent<engine::SpriteRenderer>()) sprite->color = {1, 1, 1, 1};
    ++countglue;
    if (engine::SceneObject* indicator = Indicator.Get()) {
        indicator->SetPosition(kGluedHint);
        indicator->SetActive(true);
    }
}

// The gun is let go of for good and leaves; then the outlines show and the first part comes.
engine::Sequence HeelDecorationManager::GunAway() {
    if (engine::SceneObject* gun = Gun.Get()) {
        if (auto drag = gun->GetComponent<Drag>()) GetWorld().Destroy(drag.Handle());
        if (auto collider = gun->GetComponent<engine::Collider2D>()) GetWorld().Destroy(collider.Handle());
    }
    co_await SlideX(Gun, kGunAwayX, kSlideSeconds);
    SetAllActive(Sole, true);
    SetActive(Indicator, false);
    NextItem();
}

void HeelDecorationManager::NextItem() {
    const int count = static_cast<int>(DragItems.size());
    // Past the end the counter stays at the count: every further call shows the shoe again.
    if (items < count) ++items;
    if (items < count) {
        engine::Tweens::MoveX(DragItems[static_cast<size_t>(items)], kPartX, kSlideSeconds);
        return;
    }
    SetActive(Grid1, true);
    SetActive(Grid2, true);
    SetActive(OldSole, false);
    SetActive(ReadySole, true);
    // Down to its low point, then up to where it rests.
    StartSequence(SlideStrip(Container, kStripLowY, kStripRestY, kSlideSeconds));
}

void HeelDecorationManager::SelectBtns(int index) { ActiveArrayObj(Butns, index); }

void HeelDecorationManager::Colors(int index) {
    // The colour layers stand in for the shoe's own picture from now on.
    if (const engine::SceneObject* shoe = ReadySole.Get()) {
        if (auto sprite = shoe->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
    }
    Choose(Clr, Color, index);
}

void HeelDecorationManager::Heel(int index) {
    SetActive(ChildOf(ReadySole, 0), false);  // the heel the shoe came with
    Choose(Hel, Heels, index);
}

void HeelDecorationManager::Oranametns(int index) { Choose(Ornments, Ornaments, index); }
void HeelDecorationManager::Buckles(int index) { Choose(Bukle, Buckle, index); }
void HeelDecorationManager::Flap(int index) { Choose(Flp, Flaps, index); }
void HeelDecorationManager::Background(int index) { Choose(Bgs, BGs, index); }

void HeelDecorationManager::Choose(bool& used, const std::vector<engine::ObjectHandle>& options, int index) {
    // Set first, so the press that uses the last category brings the next button in itself.
    used = true;
    ActiveArrayObj(options, index);
}

void HeelDecorationManager::ActiveArrayObj(const std::vector<engine::ObjectHandle>& arr, int index) {
    ChooseOption(arr, index, EveryCategoryUsed(), Nextbtn);
}

void HeelDecorationManager::CompletionFirstSteps() {
    SetActive(Grid1, false);
    SetActive(Grid2, false);
    SetActive(Lights, true);
}

void RegisterHeelDecorationManager() {
    using M = HeelDecorationManager;
    engine::TypeRegistry::Global()
        .Add<M>("HeelDecorationManager")
        .Inherits<StationManager>()
        .Field("Gun", &M::Gun)
        .Field("GunTip", &M::GunTip)
        .Field("Grid1", &M::Grid1)
        .Field("Grid2", &M::Grid2)
        .Field("Container", &M::Container)
        .Field("OldSole", &M::OldSole)
        .Field("ReadySole", &M::ReadySole)
        .Field("Lights", &M::Lights)
        .Field("DragItems", &M::DragItems)
        .Field("Glues", &M::Glues)
        .Field("Sole", &M::Sole)
        .Field("Butns", &M::Butns)
        .Field("Color", &M::Color)
        .Field("Heels", &M::Heels)
        .Field("Ornaments", &M::Ornaments)
        .Field("Buckle", &M::Buckle)
        .Field("Flaps", &M::Flaps)
        .Field("BGs", &M::BGs)
        .ReadOnly("Clr", [](const M& m) { return m.Clr; })
        .ReadOnly("Hel", [](const M& m) { return m.Hel; })
        .ReadOnly("Ornments", [](const M& m) { return m.Ornments; })
        .ReadOnly("Bukle", [](const M& m) { return m.Bukle; })
        .ReadOnly("Flp", [](const M& m) { return m.Flp; })
        .ReadOnly("Bgs", [](const M& m) { return m.Bgs; })
        .ReadOnly("Glue", &M::Gluing)
        .ReadOnly("countglue", &M::GluedSpots)
        .ReadOnly("items", &M::ItemIndex)
        .Operation("NextItem", &M::NextItem)
        .Operation("SelectBtns", &M::SelectBtns)
        .Operation("Colors", &M::Colors)
        .Operation("Heel", &M::Heel)
        .Operation("Oranametns", &M::Oranametns)
        .Operation("Buckles", &M::Buckles)
        .Operation("Flap", &M::Flap)
        .Operation("Background", &M::Background);
}

}  // namespace game
