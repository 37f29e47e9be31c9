/*
 * Collects textures drawn while painting and returns them as a depth-sorted copy.
 */
#include "platform/gui.h"

#include <algorithm>

namespace engine {

void Gui::BeginPass(GuiPass pass) {
    pass_ = pass;
    // Only layout clears the list, so a frame's drawings stay readable after paint until the next
    // layout.
    if (pass == GuiPass::Layout) {
        drawings_.clear();
        color = {1, 1, 1, 1};
        depth = 0;
    }
}

void Gui::DrawTexture(ScreenRect rect, const std::string& texture) {
    if (pass_ != GuiPass::Paint) return;
    drawings_.push_back({rect, texture, color, depth});
}

std::vector<GuiDrawing> Gui::SortedDrawings() const {
    std::vector<GuiDrawing> sorted = drawings_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const GuiDrawing& a, const GuiDrawing& b) { return a.depth > b.depth; });
    return sorted;
}

}  // namespace engine
