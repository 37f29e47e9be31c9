// The chosen tile's frame and the category's tick; see choice_marks.h.
#include "services/choice_marks.h"

#include <string>

#include "platform/reflection.h"

namespace game {

namespace {
engine::ObjectHandle ChildNamed(const engine::SceneObject& parent, const std::string& name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        engine::ObjectHandle child = parent.GetChild(i);
        if (child && child->Name() == name) return child;
    }
    return {};
}
}  // namespace

void ChoiceMarks::Update() {
    size_t option = 0;
    for (int i = 0; i < Object().ChildCount(); ++i) {
        const engine::ObjectHandle tile = Object().GetChild(i);
        const engine::ObjectHandle frame = tile ? ChildNamed(*tile, "Chosen") : engine::ObjectHandle{};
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
    if (const engine::ObjectHandle tick = ChildNamed(*Category, "Tick"); tick && tick->ActiveSelf() != used_) tick->SetActive(used_);
}

void RegisterChoiceMarks() {
    engine::TypeRegistry::Global()
        .Add<ChoiceMarks>("ChoiceMarks")
        .Field("Options", &ChoiceMarks::Options)
        .Field("Category", &ChoiceMarks::Category);
}

}  // namespace game
