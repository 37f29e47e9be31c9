// ChoiceMarks: what a decoration station's option panel shows of the choices made. On a panel
// (its tiles are the children that carry a "Chosen" child, in the order of the options), the
// tile of the option shown on the shoe wears its Chosen frame, the others not; and the panel's
// category button shows its "Tick" child from the first choice in the category on (a category
// once used stays used, as the stations count it). The stations show and hide the options; this
// only reads them, every frame, so it follows any way an option came to show.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"

namespace game {

class ChoiceMarks : public engine::Component {
public:
    // Scene fields.
    std::vector<engine::ObjectHandle> Options;  // the category's options on the shoe, in index order
    engine::ObjectHandle Category;              // the category's button

    void Update() override;

private:
    bool used_ = false;
};

// Registers "ChoiceMarks" with the reflection registry.
void RegisterChoiceMarks();

}  // namespace game
