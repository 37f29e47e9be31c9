// UI text layout: line breaks, wrapping at spaces, shrinking to fit down to the minimum, cutting a
// word only at the minimum, and alignment of the lines and the block; measured with a font whose
// every character is as wide as a tenth of its size, so each width can be worked out by hand.
#include "platform/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "support/test_world.h"

using engine::TextLayout;

namespace {

class TenthMeasure final : public engine::TextMeasure {
public:
    float Width(std::string_view line, float pixels) override {
        float n = 0;
        for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
        return n * pixels / 10;
    }
    float LineHeight(float pixels) override { return pixels; }
};

std::vector<std::string> Texts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines) out.push_back(line.text);
    return out;
}

TEST(TextLayout, BreaksWrapsAndShrinksToFitItsRectangle) {
    TenthMeasure measure;
    const struct {
        const char* name;
        std::string text;
        float width, height;
        float pixels;  // the size drawn
        std::vector<std::string> lines;
        bool fits;
    } cases[] = {
        // At 100 px a character is 10 px wide and a line 100 px high.
        {"fits as it is", "one line", 200, 100, 100, {"one line"}, true},
        {"a line break is a break, never a glyph", "first\r\nsecond", 200, 200, 100, {"first", "second"}, true},
        {"an empty line keeps its height", "a\n\nb", 200, 300, 100, {"a", "", "b"}, true},
        {"wraps at spaces", "aaa bbb ccc", 65, 300, 100, {"aaa", "bbb", "ccc"}, true},
        {"as many words as fit go on a line", "aa bb cc dd", 55, 200, 100, {"aa bb", "cc dd"}, true},
        {"spaces run together", "aa    bb", 200, 100, 100, {"aa bb"}, true},
        // Three lines do not fit 200 px of height at 100 px; at 66 px they do (198 px), at 67 not.
        {"shrinks until the lines fit the height", "aaa bbb ccc", 45, 200, 66, {"aaa", "bbb", "ccc"}, true},
        // At 64 px "aaa bbb" is 44.8 px wide: two lines, which fit 130 px where three would not.
        {"shrinks until the words rejoin", "aaa bbb ccc", 45, 130, 64, {"aaa bbb", "ccc"}, true},
        {"shrinks until a long word fits the width", "abcdefghij", 60, 100, 60, {"abcdefghij"}, true},
        // The minimum is 50 px: a word of 20 characters needs 40 px to fit 80 px, so it is cut.
        {"cuts a word only at the minimum", "abcdefghijklmnopqrst", 80, 400, 50, {"abcdefghijklmnop", "qrst"}, false},
        {"cuts between characters, never inside one", "\xC3\xA9\xC3\xA9\xC3\xA9", 10, 400, 50, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}, false},
        {"overflows the height at the minimum, dropping nothing", "a\nb\nc\nd\ne", 100, 100, 50, {"a", "b", "c", "d", "e"}, false},
        {"an empty text", "", 100, 100, 100, {""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = engine::LayoutText(c.text, 100, 50, c.width, c.height, 1, 1, measure);
        EXPECT_FLOAT_EQ(layout.pixels, c.pixels);
        EXPECT_EQ(Texts(layout), c.lines);
        EXPECT_EQ(layout.fits, c.fits);
        EXPECT_FLOAT_EQ(layout.lineHeight, c.pixels);
    }
}

TEST(TextLayout, PlacesEachLineByItsColumnAndTheBlockByItsRow) {
    TenthMeasure measure;
    // Two lines of 40 and 20 px at 100 px, 200 px high, in a rectangle 100 x 400.
    const struct {
        int column, row;
        float x0, x1, y0;
    } cases[] = {
        {0, 0, 0, 0, 0},     {1, 0, 30, 40, 0},    {2, 0, 60, 80, 0},
        {0, 1, 0, 0, 100},   {1, 1, 30, 40, 100},  {2, 2, 60, 80, 200},
    };
    for (const auto& c : cases) {
        const TextLayout layout = engine::LayoutText("abcd\nef", 100, 50, 100, 400, c.column, c.row, measure);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_FLOAT_EQ(layout.lines[0].x, c.x0) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(layout.lines[1].x, c.x1) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(layout.lines[0].y, c.y0) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(layout.lines[1].y, c.y0 + 100) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(layout.lines[1].width, 20);
    }
    // A size set below the minimum is never shrunk further, nor grown.
    const TextLayout small = engine::LayoutText("abcdefghij", 10, 14, 5, 100, 1, 1, measure);
    EXPECT_FLOAT_EQ(small.pixels, 10);
}

// The UI's draw list gives one item a line, each as wide as the text's rectangle and as high as a
// line, at the size chosen, with the text's column kept and no line break left in any item.
TEST(TextLayout, TheDrawListGivesOneItemALine) {
    testing_support::TestWorld w;
    engine::ObjectHandle canvas = w->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::ObjectHandle label = w->CreateObject("Label", canvas);
    auto rect = label->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {400, 300};
    auto text = label->AddComponent<engine::Text>();
    text->text = "abcd\nef gh";
    text->fontSize = 100;
    text->alignment = engine::TextAlignment::BottomRight;
    w.Frames(1);
    TenthMeasure measure;
    const auto items = w->GetSystem<engine::UiSystem>().DrawList(measure);
    ASSERT_EQ(items.size(), 2u);
    const engine::ScreenRect box = rect->ScreenRectPixels();
    const float scale = box.width / 400;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i].text, i == 0 ? "abcd" : "ef gh");
        EXPECT_EQ(items[i].alignment, engine::TextAlignment::Right);
        EXPECT_FLOAT_EQ(items[i].fontPixels, 100 * scale);
        EXPECT_FLOAT_EQ(items[i].rect.x, box.x);
        EXPECT_FLOAT_EQ(items[i].rect.width, box.width);
        EXPECT_FLOAT_EQ(items[i].rect.height, 100 * scale);
        // Bottom row: the block of two lines ends at the rectangle's bottom.
        EXPECT_NEAR(items[i].rect.y, box.y + box.height - (2 - static_cast<float>(i)) * 100 * scale, 1e-3f);
    }
}

}  // namespace
