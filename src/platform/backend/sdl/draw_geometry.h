// Where a picture's pixels land, independent of how they are put on screen: the pixel size a
// sprite is rasterised at, the screen triangles of a sprite (simple, tiled, sliced), of a UI image
// (with its fill) and the corner a label sits at. The GL renderer draws from these, and so does
// the picture tests' second drawing of the same frame, so the two can only differ in the pixels.
#pragma once

#include <vector>

#include "platform/math.h"

namespace engine {

class Camera;
struct DrawItem;
struct MaskShape;
struct UiDrawItem;

// A corner of a triangle: screen pixels (y down) and the picture's texture coordinates, 0..1
// across the picture (v down).
struct DrawVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
};

// Rasterising at every size a tween passes through would fill the cache: sizes are rounded up
// to steps of a quarter octave, which keeps the picture sharp (never drawn more than 19 % up).
int QuantisePixels(float pixels);

// A sprite on screen: the size in pixels its picture is rasterised at (the whole picture for
// simple, one tile for tiled, the natural size for sliced) and its triangles, three corners each.
struct PictureShape {
    int pixelWidth = 1, pixelHeight = 1;
    std::vector<DrawVertex> triangles;
};
void PictureTriangles(const Camera& camera, const DrawItem& item, PictureShape& out);

// A mask's shape as a picture to draw: its sprite on its quad.
DrawItem MaskPicture(const MaskShape& mask);

// A UI image's triangles over its rect, cut by its fill; none when nothing shows.
void ImageTriangles(const UiDrawItem& item, std::vector<DrawVertex>& out);

// The font size in pixels of a label, and the outline it is drawn with (light text gets a dark
// one, as all of the game's labels do; 0 for none).
int LabelPixels(const UiDrawItem& item);
int LabelOutline(const UiDrawItem& item);
// The top left of a label `width` x `height` pixels in its rect, by its alignment, on a whole
// pixel: a label rasterised 1:1 and drawn between pixels would be filtered into a blurred copy of
// itself half a pixel over.
Vec2 LabelCorner(const UiDrawItem& item, int width, int height);

// The outline's colour (the game's dark brown).
inline constexpr unsigned char kOutlineRgb[3] = {0x4A, 0x2C, 0x1A};

}  // namespace engine
