// UI text layout. See text_layout.h.
#include "platform/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns a text into positioned lines: LayoutText probes sizes, and each probe has Wrap split the
// text into paragraphs and words and join the words greedily while the measured width allows.
// Every probe refills the same line buffer, so the chosen size is wrapped once more before the
// lines are placed. Paragraphs and words are views into the caller's text; only finished lines own
// their characters. Bytes of the form 10xxxxxx continue a UTF-8 character, and both the cutting
// and the approximate width rely on that.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Yields at least one paragraph: empty text gives one empty view, and "a\n" gives "a" and an empty
// one, which keeps its line height in the layout.
std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string_view p = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!p.empty() && p.back() == '\r') p.remove_suffix(1);
        out.push_back(p);
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// Runs of spaces and tabs separate words and are dropped, so Wrap rejoins words with a single
// space and indentation is lost.
std::vector<std::string_view> Words(std::string_view paragraph) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < paragraph.size()) {
        while (i < paragraph.size() && (paragraph[i] == ' ' || paragraph[i] == '\t')) ++i;
        const size_t start = i;
        while (i < paragraph.size() && paragraph[i] != ' ' && paragraph[i] != '\t') ++i;
        if (i > start) words.push_back(paragraph.substr(start, i - start));
    }
    return words;
}

// The lines of `text` at `pixels` wrapped to `width`; false when a word alone is wider than the
// width (and `cutWords` is off: then it is cut between characters).
bool Wrap(std::string_view text, float pixels, float width, bool cutWords, TextMeasure& measure, std::vector<std::string>& lines) {
    lines.clear();
    bool fits = true;
    for (std::string_view paragraph : Paragraphs(text)) {
        std::string line;
        for (std::string_view word : Words(paragraph)) {
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (measure.Width(candidate, pixels) <= width) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            // The string was just moved from, so it is cleared to a known empty state before
            // reuse.
            line.clear();
            if (measure.Width(word, pixels) <= width) {
                line = std::string(word);
                continue;
            }
            if (!cutWords) {
                fits = false;
                line = std::string(word);
                continue;
            }
            // Cut between characters: as many as fit (at least one) on each line.
            while (!word.empty()) {
                size_t take = 0;
                for (size_t end = 1; end <= word.size(); ++end) {
                    // Skips an end that would split a multi-byte character.
                    if (end < word.size() && IsContinuation(word[end])) continue;
                    // The first character is taken even when too wide; otherwise the loop would
                    // never advance.
                    if (take > 0 && measure.Width(word.substr(0, end), pixels) > width) break;
                    take = end;
                }
                if (take == word.size()) {
                    // The last piece stays open, so following words can join it: with room for
                    // five characters, "abcdefghijkl" gives "abcde", "fghij" and an open "kl".
                    line = std::string(word);
                    break;
                }
                lines.emplace_back(word.substr(0, take));
                word.remove_prefix(take);
            }
        }
        lines.push_back(std::move(line));
    }
    return fits;
}

}  // namespace

float ApproximateMeasure::Width(std::string_view line, float pixels) {
    size_t characters = 0;
    for (char c : line) characters += IsContinuation(c) ? 0 : 1;
    return static_cast<float>(characters) * pixels * 0.58f;
}

TextLayout LayoutText(std::string_view text, float pixels, float minPixels, float width, float height, int column, int row, TextMeasure& measure) {
    TextLayout layout;
    // Keeps the range valid when the text is already smaller than the minimum.
    minPixels = std::min(minPixels, pixels);
    std::vector<std::string> lines;
    auto fitsAt = [&](float size) {
        return Wrap(text, size, width, false, measure, lines) && static_cast<float>(lines.size()) * measure.LineHeight(size) <= height + 0.5f;
    };
    // Whole pixel sizes, largest first: a binary search, since a smaller size never fits worse.
    float chosen = pixels;
    if (!fitsAt(pixels)) {
        // From 24 down to 12 with 19 the largest fit, it tries 18, 21, 19, 20 and keeps 19.
        int low = static_cast<int>(std::ceil(minPixels)), high = static_cast<int>(std::floor(pixels));
        chosen = -1;
        while (low <= high) {
            const int mid = (low + high) / 2;
            if (fitsAt(static_cast<float>(mid))) {
                chosen = static_cast<float>(mid);
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        if (chosen < 0) {
            chosen = minPixels;
            layout.fits = false;
        }
    }
    // The last probe may have been a size that failed; words are cut only when no probe fitted.
    Wrap(text, chosen, width, !layout.fits, measure, lines);
    layout.pixels = chosen;
    layout.lineHeight = measure.LineHeight(chosen);
    const float block = layout.lineHeight * static_cast<float>(lines.size());
    if (layout.fits && block > height + 0.5f) layout.fits = false;
    // A block taller than the rectangle gives a negative top: height 40 and block 60 start at -10
    // for middle, -20 for bottom.
    const float top = row == 0 ? 0 : row == 1 ? (height - block) * 0.5f : height - block;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLayout::Line line;
        line.width = measure.Width(lines[i], chosen);
        if (line.width > width + 0.5f) layout.fits = false;
        line.x = column == 0 ? 0 : column == 1 ? (width - line.width) * 0.5f : width - line.width;
        line.y = top + layout.lineHeight * static_cast<float>(i);
        line.text = std::move(lines[i]);
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

}  // namespace engine
