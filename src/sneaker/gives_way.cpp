// The start badge making room for the bow; see gives_way.h.
#include "sneaker/gives_way.h"

#include <algorithm>

#include "platform/reflection.h"

namespace game {

// Kept because Update overwrites the local scale; shrinking from the current value would compound
// every frame.
void GivesWay::Start() { restScale_ = Object().LocalScale(); }

void GivesWay::Update() {
    if (!Other) return;
    const float grown = std::clamp(Other->LocalScale().x, 0.0f, 1.0f);
    if (grown <= 0) return;
    const float left = 1 - grown;
    // At grown 0.25, left is 0.75, so a rest scale of 2 becomes 1.5; Z stays.
    Object().SetLocalScale({restScale_.x * left, restScale_.y * left, restScale_.z});
    if (left <= 0) Object().SetActive(false);
}

void RegisterGivesWay() {
    engine::TypeRegistry::Global().Add<GivesWay>("GivesWay").Field("Other", &GivesWay::Other);
}

}  // namespace game
