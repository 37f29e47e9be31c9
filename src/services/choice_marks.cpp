// The chosen tile's frame and the category's tick; see choice_marks.h.
#include "services/choice_marks.h"

#include <string>

#include "platform/reflection.h"

namespace game {

void ChoiceMarks::Update() {
    size_t option = 0;
    for (int i = 0; i < Object().ChildCount(); ++i) {
        const engine::ObjectHandle tile = Object().GetChild(i);
        const engine::ObjectHandle frame = tile ? tile->Find("Chosen") : engine::ObjectHandle{};
        if (!frame) continue;
        const bool chosen = option < Options.size() && Options[option] && Options[option]->ActiveSelf();
        if (chosen) used_ = true;
        if (frame->ActiveSelf() != chosen) frame->SetActive(chosen);
        ++option;
    }
    // Options past the tiles count as choices too (the tick follows the shoe, not the tiles).
    for (; option < Options.size(); ++option) {
        if (Options[option] && Options[option]->ActiveSelf()) used_ = true;
    }
    if (!Category) return;
    if (const engine::ObjectHandle tick = Category->Find("Tick"); tick && tick->ActiveSelf() != used_) tick->SetActive(used_);
}

void RegisterChoiceMarks() {
    engine::TypeRegistry::Global()
        .Add<ChoiceMarks>("ChoiceMarks")
        .Field("Options", &ChoiceMarks::Options)
        .Field("Category", &ChoiceMarks::Category);
}

}  // namespace game
