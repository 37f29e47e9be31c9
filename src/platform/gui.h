// The immediate-mode GUI pass. Components draw from OnGui; the world runs two passes per frame,
// layout then paint, and only the paint pass records drawings. A drawing has a colour and a
// depth: a lower depth is drawn in front of a higher one. Rectangles are screen pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/component.h"

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct GuiDrawing {
    ScreenRect rect;
    std::string texture;  // an image file under content/
    Color color;
    int depth = 0;
};

class Gui {
public:
    Color color{1, 1, 1, 1};  // the colour of the next drawings
    int depth = 0;

    GuiPass CurrentPass() const { return pass_; }
    void DrawTexture(ScreenRect rect, const std::string& texture);

    // The paint pass's drawings of this frame, back to front (highest depth first; equal depths
    // in drawing order).
    std::vector<GuiDrawing> SortedDrawings() const;

    // Called by the world around each pass.
    void BeginPass(GuiPass pass);

private:
    GuiPass pass_ = GuiPass::Layout;
    std::vector<GuiDrawing> drawings_;
};

}  // namespace engine
