// Screen geometry of pictures. See draw_geometry.h.
#include "platform/backend/sdl/draw_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace engine {

// Turns sprites, masks, UI images and labels into screen triangles, raster sizes and corners,
// without drawing anything. World items pass through the camera in PictureTriangles, which takes
// its raster size from QuantisePixels; MaskPicture gives a mask the same form as a sprite. UI
// items are laid out in screen pixels already, so they need no camera. Nothing is kept between
// calls, and the triangle lists are cleared before they are refilled.
int QuantisePixels(float pixels) {
    // Written as a negated test so that NaN also gives 1 and never reaches the logarithm.
    if (!(pixels > 1)) return 1;
    // For 100 pixels, log2 is about 6.64, rounded up to 6.75, which gives 107.6 and so 108.
    const float step = std::pow(2.0f, std::ceil(std::log2(pixels) * 4.0f) / 4.0f);
    return std::min(2048, static_cast<int>(std::ceil(step)));
}

void PictureTriangles(const Camera& camera, const DrawItem& item, PictureShape& out) {
    out.triangles.clear();
    const float ppu = 1.0f / camera.UnitsPerPixel();
    auto screen = [&](Vec2 w) {
        const Vec2 p = camera.WorldToScreen({w.x, w.y, 0});
        return Vec2{p.x, p.y};
    };
    // Maps a point of the picture's own square (s, t in 0..1, t up) onto its screen quad.
    const Vec2 origin = screen(item.quad[0]);
    // Only corners 0, 1 and 3 are read, so the quad is taken to be a parallelogram; rotation and
    // the flip to y down come with the converted corners.
    const Vec2 ex = screen(item.quad[1]) - origin, ey = screen(item.quad[3]) - origin;
    auto at = [&](float s, float t) { return Vec2{origin.x + ex.x * s + ey.x * t, origin.y + ex.y * s + ey.y * t}; };

    Vec2 rasterWorld = item.size;
    if (item.drawMode != DrawMode::Simple && item.sprite.IsSet()) {
        // Tiled and sliced pictures are rasterised at the sprite's natural size times its scale,
        // since their triangles repeat or stretch that one picture. Using the full size would
        // rasterise a five-tile strip five times too wide.
        rasterWorld = {item.sprite.naturalSize.x * std::fabs(item.scale.x), item.sprite.naturalSize.y * std::fabs(item.scale.y)};
    }
    // One scale for both axes: the rasteriser draws dashed strokes wrongly when squeezed.
    const float wantW = std::max(1.0f, rasterWorld.x * ppu), wantH = std::max(1.0f, rasterWorld.y * ppu);
    const float longest = std::max(wantW, wantH);
    // A wanted 100 x 50 becomes 108 x 54 (k = 1.08). The longer side is capped at 2048, so for
    // larger pictures k drops below 1 and the shape is kept.
    const float k = static_cast<float>(QuantisePixels(longest)) / longest;
    out.pixelWidth = std::max(1, static_cast<int>(std::lround(wantW * k)));
    out.pixelHeight = std::max(1, static_cast<int>(std::lround(wantH * k)));

    auto addQuad = [&](float s0, float t0, float s1, float t1, float u0, float v0, float u1, float v1) {
        // (s, t): the picture's square, t up; (u, v): the texture, v down.
        const Vec2 a = at(s0, t0), b = at(s1, t0), c = at(s1, t1), d = at(s0, t1);
        // The bottom corners a and b take v1 and the top ones v0, because t runs up while v runs
        // down.
        const DrawVertex va{a.x, a.y, u0, v1}, vb{b.x, b.y, u1, v1}, vc{c.x, c.y, u1, v0}, vd{d.x, d.y, u0, v0};
        out.triangles.insert(out.triangles.end(), {va, vb, vc, va, vc, vd});
    };
    if (item.drawMode == DrawMode::Tiled && item.sprite.IsSet() && item.sprite.naturalSize.x > 0 && item.sprite.naturalSize.y > 0) {
        const float tilesX = item.localSize.x / item.sprite.naturalSize.x;
        const float tilesY = item.localSize.y / item.sprite.naturalSize.y;
        // The small subtraction keeps rounding noise such as 3.00001 from adding a sliver of a
        // fourth tile. Each axis has at most 256 tiles.
        const int nx = std::min(256, static_cast<int>(std::ceil(tilesX - 1e-4f)));
        const int ny = std::min(256, static_cast<int>(std::ceil(tilesY - 1e-4f)));
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                // With tilesX = 2.5, the third tile has fx = 0.5: it covers s from 0.8 to 1 and
                // shows u from 0 to 0.5, so it is cut rather than squeezed.
                const float fx = std::min(1.0f, tilesX - static_cast<float>(i));
                const float fy = std::min(1.0f, tilesY - static_cast<float>(j));
                const float s0 = static_cast<float>(i) / tilesX, s1 = (static_cast<float>(i) + fx) / tilesX;
                const float t0 = static_cast<float>(j) / tilesY, t1 = (static_cast<float>(j) + fy) / tilesY;
                // Tiles start at the bottom left; a partial tile shows the tile's bottom-left part.
                addQuad(s0, t0, s1, t1, 0, 1 - fy, fx, 1);
            }
        }
    } else if (item.drawMode == DrawMode::Sliced && item.sprite.IsSet() && item.sliceBorder > 0 && item.localSize.x > 0 && item.localSize.y > 0) {
        const Vec2 natural = item.sprite.naturalSize;
        // Limiting the border to half the size lets opposite borders meet but never cross: a
        // border of 0.3 on a width of 0.4 becomes 0.2, and the middle column has no width.
        const float bx = std::min(item.sliceBorder, item.localSize.x * 0.5f), by = std::min(item.sliceBorder, item.localSize.y * 0.5f);
        const float sx[4] = {0, bx / item.localSize.x, 1 - bx / item.localSize.x, 1};
        const float sy[4] = {0, by / item.localSize.y, 1 - by / item.localSize.y, 1};
        // The same border is divided by the natural size here and by the drawn size above, so
        // corners keep their proportions while the middle stretches. A border of 0.25 on a natural
        // width of 1 drawn 2 wide cuts the texture at 0.25 and 0.75, but the quad at 0.125 and
        // 0.875.
        const float ux[4] = {0, bx / natural.x, 1 - bx / natural.x, 1};
        const float uy[4] = {0, by / natural.y, 1 - by / natural.y, 1};  // from the bottom
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) addQuad(sx[i], sy[j], sx[i + 1], sy[j + 1], ux[i], 1 - uy[j + 1], ux[i + 1], 1 - uy[j]);
        }
    } else {
        addQuad(0, 0, 1, 1, 0, 0, 1, 1);
    }
}

DrawItem MaskPicture(const MaskShape& mask) {
    DrawItem shape;
    shape.sprite = mask.sprite;
    shape.quad = mask.quad;
    const Vec2 e1 = mask.quad[1] - mask.quad[0], e2 = mask.quad[3] - mask.quad[0];
    // Edge lengths, not the extent along the axes, so a rotated mask keeps its own width and
    // height.
    shape.size = {std::hypot(e1.x, e1.y), std::hypot(e2.x, e2.y)};
    shape.localSize = shape.size;
    return shape;
}

void ImageTriangles(const UiDrawItem& item, std::vector<DrawVertex>& out) {
    out.clear();
    const ScreenRect& r = item.rect;
    if (r.width <= 0 || r.height <= 0) return;
    // Without a fill method the fill amount is ignored and the whole image shows.
    const float amount = item.fillMethod == FillMethod::None ? 1.0f : Clamp01(item.fillAmount);
    if (amount <= 0) return;
    auto vertex = [&](float s, float t) {  // s, t in 0..1 over the rect, t down
        // The texture coordinates equal the place in the rect, so a fill uncovers part of the
        // image instead of squeezing it.
        return DrawVertex{r.x + r.width * s, r.y + r.height * t, s, t};
    };
    auto quad = [&](float s0, float t0, float s1, float t1) {
        const DrawVertex a = vertex(s0, t0), b = vertex(s1, t0), c = vertex(s1, t1), d = vertex(s0, t1);
        out.insert(out.end(), {a, b, c, a, c, d});
    };
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            if (item.fillOrigin == 1) quad(1 - amount, 0, 1, 1); else quad(0, 0, amount, 1);
            break;
        case FillMethod::Vertical:
            // t runs down, so origin 1 fills from the top and other values from the bottom: an
            // amount of 0.25 then covers t from 0.75 to 1.
            if (item.fillOrigin == 1) quad(0, 0, 1, amount); else quad(0, 1 - amount, 1, 1);
            break;
        case FillMethod::Radial360: {
            // A fan from the centre, clockwise from the origin side (0 bottom, 1 right, 2 top, 3 left).
            const float start = static_cast<float>(std::clamp(item.fillOrigin, 0, 3)) * kPi * 0.5f + kPi * 0.5f;
            // A slice spans at most 1/64 of a turn; an amount of 0.25 takes 16 of them.
            const int segments = std::max(1, static_cast<int>(std::ceil(amount * 64)));
            auto edge = [&](float angle) {  // the point of the rect's border in that direction
                const float dx = std::cos(angle), dy = std::sin(angle);
                // Stretches the direction until its larger component is 0.5, which lands on the
                // border: at 45 degrees both reach 0.5, the rect's corner. The two are never both
                // zero, so the division holds.
                const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
                return vertex(0.5f + dx * k, 0.5f + dy * k);
            };
            const DrawVertex centre = vertex(0.5f, 0.5f);
            for (int i = 0; i < segments; ++i) {
                const float a0 = start - 2 * kPi * amount * static_cast<float>(i) / static_cast<float>(segments);
                const float a1 = start - 2 * kPi * amount * static_cast<float>(i + 1) / static_cast<float>(segments);
                // Each slice ends at the very angle where the next one starts, so the fan has no
                // gaps.
                out.insert(out.end(), {centre, edge(-a0), edge(-a1)});
            }
            break;
        }
        case FillMethod::None: quad(0, 0, 1, 1); break;
    }
}

int LabelPixels(const UiDrawItem& item) { return std::max(4, static_cast<int>(std::lround(item.fontPixels))); }

int LabelOutline(const UiDrawItem& item) {
    const float luminance = 0.3f * item.color.r + 0.59f * item.color.g + 0.11f * item.color.b;
    // White text at 28 pixels gets an outline of 2, and light text below 14 pixels still gets 1.
    return luminance > 0.6f ? std::max(1, LabelPixels(item) / 14) : 0;
}

Vec2 LabelCorner(const UiDrawItem& item, int width, int height) {
    const ScreenRect& r = item.rect;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Alignments are numbered row by row, three to a row: 5 gives column 2 and row 1, right and
    // middle.
    const int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
    // A centred label wider than its rect sticks out equally on both sides, since the offset turns
    // negative.
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
    const float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - h) * 0.5f : r.y + r.height - h;
    return {std::round(x), std::round(y)};
}

}  // namespace engine
