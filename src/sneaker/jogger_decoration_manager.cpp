// The sneaker decoration station's handlers and intro; see jogger_decoration_manager.h.
#include "sneaker/jogger_decoration_manager.h"

#include <utility>

#include "platform/reflection.h"
#include "services/option_row.h"

namespace game {

namespace {
constexpr float kStripHighY = 166.44f;   // the intro's first stop, local Y
constexpr float kStripRestY = -166.44f;  // where the strip comes to rest
constexpr float kStripSeconds = 0.7f;    // each leg of the intro

// The decoration panel: the object two levels above the category strip.
engine::SceneObject* GrandparentOf(const engine::ObjectHandle& object) {
    // Each level is checked before the next is read, so an unset object, a missing parent and a
    // missing grandparent all give null.
    engine::SceneObject* o = object.Get();
    engine::SceneObject* parent = o ? o->Parent().Get() : nullptr;
    return parent ? parent->Parent().Get() : nullptr;
}
}  // namespace

bool JoggerDecorationManager::OnValidate(std::string& error) {
    if (GrandparentOf(Container)) return true;
    // The message separates two cases: an unset field reads "field 'Container': is not set", while
    // an object placed too high in the hierarchy is named by its path.
    error = "field 'Container': " + std::string(Container ? "'" + Container->Path() + "' has no parent's parent (the decoration panel)" : "is not set");
    return false;
}

void JoggerDecorationManager::Start() {
    PlayGreetingCheer();
    // The strip rises past its place and comes back down to rest.
    StartSequence(SlideStrip(Container, kStripHighY, kStripRestY, kStripSeconds));
}

// No category flag is set, so opening a panel does not count as using it. The call still goes
// through the shared check, so once all five flags are set this press raises the next button too.
void JoggerDecorationManager::SelectBtns(int index) { ActiveArrayObj(Butns, index); }

void JoggerDecorationManager::Colors(int index) {
    // Set before the call because ActiveArrayObj reads the flags: if the other four are already
    // true, this same press raises the next button. The other four option handlers keep the same
    // order.
    Colr = true;
    ActiveArrayObj(Color, index);
}

void JoggerDecorationManager::Stickers(int index) {
    Stickrs = true;
    ActiveArrayObj(Sickers, index);
}

void JoggerDecorationManager::Oranametns(int index) {
    Ornments = true;
    ActiveArrayObj(Ornaments, index);
}

void JoggerDecorationManager::Texturs(int index) {
    Textrs = true;
    ActiveArrayObj(Textures, index);
}

void JoggerDecorationManager::Background(int index) {
    Bgs = true;
    ActiveArrayObj(BGs, index);
}

void JoggerDecorationManager::ActiveArrayObj(const std::vector<engine::ObjectHandle>& arr, int index) {
    // The flags are never reset, so after the fifth category is used the condition holds for every
    // later press.
    ChooseOption(arr, index, Colr && Stickrs && Ornments && Textrs && Bgs, Nextbtn);
}

void JoggerDecorationManager::CompletionFirstSteps() {
    // The panel is not a field of its own; it is found from Container, so moving the strip to
    // another level of the hierarchy changes which object is hidden.
    if (engine::SceneObject* panel = GrandparentOf(Container)) panel->SetActive(false);
    SetActive(Grids, false);
    SetActive(Lights, true);
}

void RegisterJoggerDecorationManager() {
    using Self = JoggerDecorationManager;
    using List = std::vector<engine::ObjectHandle> Self::*;
    using Handler = void (Self::*)(int);
    auto type = engine::TypeRegistry::Global().Add<Self>("JoggerDecorationManager");
    type.Inherits<StationManager>();
    const std::pair<const char*, List> lists[] = {{"Butns", &Self::Butns},     {"Color", &Self::Color},       {"Sickers", &Self::Sickers},
                                                  {"Ornaments", &Self::Ornaments}, {"Textures", &Self::Textures}, {"BGs", &Self::BGs}};
    for (const auto& [name, list] : lists) type.Field(name, list);
    type.Field("Container", &Self::Container).Field("Lights", &Self::Lights).Field("Grids", &Self::Grids);
    // The category flags: set by the game as each category is used, read by scripts.
    for (const auto& [name, flag] : {std::pair<const char*, bool Self::*>{"Colr", &Self::Colr}, {"Stickrs", &Self::Stickrs}, {"Ornments", &Self::Ornments},
                                      {"Textrs", &Self::Textrs}, {"Bgs", &Self::Bgs}})
        type.ReadOnly(name, [flag = flag](const Self& m) { return m.*flag; });  // clang 14 captures no binding by name
    type.OrderFields({"Butns", "Color", "Sickers", "Ornaments", "Textures", "BGs", "Nextbtn", "Container", "Lights", "Grids", "Level"});
    const std::pair<const char*, Handler> handlers[] = {{"SelectBtns", &Self::SelectBtns}, {"Colors", &Self::Colors},   {"Stickers", &Self::Stickers},
                                                        {"Oranametns", &Self::Oranametns}, {"Texturs", &Self::Texturs}, {"Background", &Self::Background}};
    for (const auto& [name, handler] : handlers) type.Operation(name, handler);
}

}  // namespace game
