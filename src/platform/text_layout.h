// Laying out a UI text in its rectangle: line breaks, wrapping, alignment and shrinking to fit,
// measured through the font's own metrics (TextMeasure, which the renderer gives from the font it
// draws with; a headless world uses ApproximateMeasure).
//
// The rules, in order:
//   - "\n" breaks a line ("\r\n" too); a line break is never drawn as a glyph.
//   - A line wider than the rectangle wraps at spaces: as many words as fit go on a line.
//   - The largest size from the text's own down to its minimum at which every line fits the
//     width and all lines fit the height is the size drawn. The minimum is half the text's size,
//     but never below kMinTextCanvasUnits canvas units (a text set smaller is never shrunk).
//   - At the minimum a word wider than the rectangle is cut between characters; lines that still
//     do not fit the height are drawn anyway, overflowing about the alignment, never dropped.
//   - Each line is placed by the text's alignment: its column (left, centre, right) within the
//     rectangle's width, and the block of lines by its row (top, middle, bottom).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The smallest size a text shrinks to, in canvas units (pixels at a canvas scale of 1).
inline constexpr float kMinTextCanvasUnits = 14;

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The advance of one line of UTF-8 text at `pixels` (the font's pixel size).
    virtual float Width(std::string_view line, float pixels) = 0;
    // The distance from one line's top to the next's at `pixels`.
    virtual float LineHeight(float pixels) = 0;
};

// Widths from a fixed share of the size per character (the UI font's average advance): close
// enough for a world with no font to lay out as the window would, and the same on every machine.
class ApproximateMeasure final : public TextMeasure {
public:
    float Width(std::string_view line, float pixels) override;
    float LineHeight(float pixels) override { return pixels * 1.17f; }
};

struct TextLayout {
    struct Line {
        std::string text;
        float x = 0, y = 0;  // top left, relative to the rectangle's top left, pixels (y down)
        float width = 0;
    };
    float pixels = 0;      // the size the lines are drawn at
    float lineHeight = 0;
    bool fits = true;      // false when even the minimum size overflows the rectangle
    std::vector<Line> lines;
};

// Lays out `text` at up to `pixels` (shrinking to `minPixels`) in a rectangle of `width` x `height`
// pixels. `column` and `row` are 0, 1, 2: left/centre/right and top/middle/bottom.
TextLayout LayoutText(std::string_view text, float pixels, float minPixels, float width, float height, int column, int row, TextMeasure& measure);

}  // namespace engine
