// The renderer's pieces that need no GL: the packing of pictures on a page and where a label sits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/backend/sdl/draw_geometry.h"
#include "platform/backend/sdl/shelf_packer.h"
#include "platform/ui.h"

namespace {

struct Rect {
    int x, y, w, h;
};

bool Overlap(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

TEST(ShelfPacker, PlacesEveryPictureOnThePageWithoutOverlapUntilItIsFull) {
    engine::ShelfPacker page(256);
    std::vector<Rect> placed;
    // Heights as a scene has them (a few quantised sizes), in no order.
    const int sizes[][2] = {{60, 40}, {100, 40}, {30, 90}, {64, 64}, {20, 20}, {200, 41}, {64, 64}, {90, 30}};
    for (int round = 0; round < 40; ++round) {
        const int w = sizes[round % 8][0], h = sizes[round % 8][1];
        int x = -1, y = -1;
        if (!page.Place(w, h, x, y)) continue;
        const Rect r{x, y, w, h};
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 256 && y + h <= 256) << x << "," << y;
        for (const Rect& other : placed) EXPECT_FALSE(Overlap(r, other)) << "at " << x << "," << y;
        placed.push_back(r);
    }
    int area = 0;
    for (const Rect& r : placed) area += r.w * r.h;
    EXPECT_GT(area, 256 * 256 / 2) << "the page should be well filled before it refuses";
    int x = 0, y = 0;
    EXPECT_FALSE(page.Place(256, 256, x, y)) << "a full page says so";
    page.Reset(256);
    EXPECT_TRUE(page.Place(256, 256, x, y)) << "an emptied page takes a picture its own size";
}

TEST(ShelfPacker, RefusesWhatCanNeverFit) {
    engine::ShelfPacker page(128);
    int x = 0, y = 0;
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{129, 10}, {10, 129}, {0, 10}, {10, -1}}) {
        EXPECT_FALSE(page.Place(w, h, x, y)) << w << "x" << h;
    }
}

// A label rasterised 1:1 and drawn between pixels is filtered into a blurred double of itself:
// wherever its rect and alignment put it, it starts on a whole pixel.
TEST(LabelCorner, EveryAlignmentLandsOnWholePixels) {
    engine::UiDrawItem item;
    item.rect = {10.3f, 20.7f, 101.5f, 33.25f};
    for (int a = 0; a < 9; ++a) {
        item.alignment = static_cast<engine::TextAlignment>(a);
        const engine::Vec2 at = engine::LabelCorner(item, 40, 15);
        EXPECT_EQ(at.x, std::round(at.x)) << a;
        EXPECT_EQ(at.y, std::round(at.y)) << a;
        // Within half a pixel of where the alignment wants it.
        const int column = a % 3, row = a / 3;
        const float wantX = column == 0 ? 10.3f : column == 1 ? 10.3f + (101.5f - 40) / 2 : 10.3f + 101.5f - 40;
        const float wantY = row == 0 ? 20.7f : row == 1 ? 20.7f + (33.25f - 15) / 2 : 20.7f + 33.25f - 15;
        EXPECT_LE(std::fabs(at.x - wantX), 0.5f) << a;
        EXPECT_LE(std::fabs(at.y - wantY), 0.5f) << a;
    }
}

}  // namespace
