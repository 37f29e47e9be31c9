// The SVG reader: pugixml for the tags, then the root's size and the paths by id. See
// svg_document.h for what is refused and why.
#include "platform/svg_document.h"
#include "platform/float_text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace engine {
namespace {

// Turns SVG text into a size and an index of paths by id, and can rewrite the text so that dashed
// strokes become plain solid ones. Parse reads the root's size, then walks the tree once, passing
// transforms and dash patterns down to the children while adding up what drawing would cost, and
// stops at the first thing past a bound. CutDashes runs Parse first and relies on those bounds,
// then loads the text a second time and edits that tree. Path answers later questions from the
// index alone, so the XML tree need not outlive Parse. Results go to the caller's `out` as the
// last step, which leaves it untouched on failure.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A whole token as a finite float; false for anything else ("1.5x", "", "nan").
bool ParseFloat(std::string_view token, float& out) {
    // `out` is written only once the whole token has been accepted, so a caller's default survives
    // a refusal.
    if (token.empty()) return false;
    if (token.front() == '+') token.remove_prefix(1);  // from_chars refuses a leading '+'
    float value = 0;
    const auto [end, ec] = FloatFromChars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A width or height attribute: a number, unitless or in px.
bool ParseLength(std::string_view text, float& out) {
    text = Trim(text);
    // "64px" and "64 px" both give 64. Another unit, "50%" or "2em", stays in the text and makes
    // ParseFloat refuse it.
    if (text.size() > 2 && text.substr(text.size() - 2) == "px") text = Trim(text.substr(0, text.size() - 2));
    return ParseFloat(text, out);
}

// viewBox: four numbers separated by white space and/or a comma.
bool ParseViewBox(std::string_view text, SvgBox& out) {
    // Separators are skipped as runs, so "0 0, 64 32" splits into 0, 0, 64 and 32. The tokens are
    // counted before any is converted: three or five numbers are refused rather than padded or
    // cut.
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != ',') ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    float v[4];
    if (tokens.size() != 4) return false;
    for (size_t k = 0; k < 4; ++k) {
        if (!ParseFloat(tokens[k], v[k])) return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// How messages name an element: <g id="arm">, or <g> when it has no id.
std::string Describe(const pugi::xml_node& element) {
    const pugi::xml_attribute id = element.attribute("id");
    return "<" + std::string(element.name()) + (id ? " id=\"" + std::string(id.value()) + "\"" : std::string()) + ">";
}

// The XML parser takes an element that names an attribute twice; browsers refuse such a file.
const char* NamedTwice(const pugi::xml_node& element) {
    // Compares each attribute with those after it. The name returned points into the XML document
    // and lasts no longer than the document does.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute()) {
            if (std::string_view(a.name()) == b.name()) return a.name();
        }
    }
    return nullptr;
}

// Four significant digits for messages: 1234.56 becomes "1235".
std::string DoubleText(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

int LineOf(std::string_view text, ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// A number at the front of `text` (what follows, a unit say, is left); false when none.
bool LeadingNumber(std::string_view& text, double& out) {
    // On success the number is cut off the front, so repeated calls walk a list: "10-5" gives 10,
    // then -5, without a separator between them. With "12px 4" the first call gives 12 and leaves
    // "px 4", on which the next call fails; a caller that allows units must skip them itself.
    text = Trim(text);
    while (!text.empty() && (IsSpace(text.front()) || text.front() == ',')) text.remove_prefix(1);
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = FloatFromChars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end == text.data() || !std::isfinite(out)) return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

// The magnitude of a size attribute. A missing attribute reads as empty text and so gives 0, like
// one that is not a number; a unit after the number is ignored.
double NumberAttribute(const pugi::xml_node& element, const char* name) {
    std::string_view text = element.attribute(name).value();
    double value = 0;
    return LeadingNumber(text, value) ? std::abs(value) : 0;
}

// What a path's `d` costs the rasteriser: its segments, and an upper bound of its length (a
// curve is no longer than its control polygon; an arc no longer than its ellipse or its chord
// times pi). Stops counting at `maxSegments` + 1.
struct PathCost {
    long segments = 0;
    // In the element's own units, before any transform. Dash lengths are in the same units, so
    // dividing one by the other needs no transform.
    double length = 0;
};

// "M0 0 L3 4 z" costs 3 segments and a length of 10: the move counts as a segment but adds no
// length, the line adds 5 and the closing line back to the start adds 5.
PathCost CostOfPathData(std::string_view d, long maxSegments) {
    PathCost cost;
    double x = 0, y = 0, startX = 0, startY = 0;
    char command = 0;
    // How many numbers one round of a command takes. Setting bit 0x20 turns an ASCII capital into
    // its small letter, so both forms share a case. Anything unknown gives 0, which ends the walk
    // below.
    auto arity = [](char c) {
        switch (c | 0x20) {
            case 'm': case 'l': case 't': return 2;
            case 'h': case 'v': return 1;
            case 'c': return 6;
            case 's': case 'q': return 4;
            case 'a': return 7;
            default: return 0;
        }
    };
    // The count may reach one past the limit, which is how the caller learns it was exceeded; the
    // rest of a huge path is not read.
    while (cost.segments <= maxSegments) {
        while (!d.empty() && (IsSpace(d.front()) || d.front() == ',')) d.remove_prefix(1);
        if (d.empty()) break;
        if (std::isalpha(static_cast<unsigned char>(d.front()))) {
            command = d.front();
            d.remove_prefix(1);
            // Closing takes no numbers, so it is settled here. The current point returns to the
            // subpath's start, from which a following relative command is measured, and `command`
            // is cleared so that stray numbers after a close stop the walk.
            if ((command | 0x20) == 'z') {
                cost.length += std::hypot(startX - x, startY - y);
                x = startX, y = startY;
                ++cost.segments;
                command = 0;
            }
            // A letter only sets the command. Numbers that follow without a new letter repeat it,
            // so "L1 1 2 2" is two segments.
            continue;
        }
        const int n = arity(command);
        double v[7] = {};
        bool read = n > 0;
        for (int i = 0; i < n && read; ++i) read = LeadingNumber(d, v[i]);
        if (!read) break;  // the path's own reader names what is wrong with it
        // Small letters come after the capitals in ASCII, so this tells relative commands from
        // absolute ones.
        const bool relative = command >= 'a';
        const double ox = relative ? x : 0, oy = relative ? y : 0;
        double px = x, py = y;  // walk the control points
        auto to = [&](double nx, double ny) {
            cost.length += std::hypot(nx - px, ny - py);
            px = nx, py = ny;
        };
        switch (command | 0x20) {
            case 'h': to(v[0] + (relative ? x : 0), y); break;
            case 'v': to(x, v[0] + (relative ? y : 0)); break;
            case 'a': {
                const double ex = ox + v[5], ey = oy + v[6];
                // The largest of both diameters and the chord, times pi. With radii of 10 and an
                // end point 20 away this gives about 62.8, where the half circle itself is about
                // 31.4: too long is fine for a bound.
                cost.length += 3.1416 * std::max({2 * v[0], 2 * v[1], std::hypot(ex - x, ey - y)});
                px = ex, py = ey;
                break;
            }
            default:
                // The pairs of a relative curve all count from the segment's starting point, not
                // from the pair before, so `ox` and `oy` stay fixed while `px` and `py` move
                // along.
                for (int i = 0; i + 1 < n; i += 2) to(ox + v[i], oy + v[i + 1]);
        }
        if ((command | 0x20) == 'm') {
            // `to` has just added the jump as if it were a line, so it is taken off again.
            cost.length -= std::hypot(px - x, py - y);  // a move draws nothing
            startX = px, startY = py;
            // "M0 0 10 0" thus measures its second pair as a line of length 10, not as another
            // move.
            command = relative ? 'l' : 'L';  // later pairs are lines
        }
        x = px, y = py;
        ++cost.segments;
    }
    return cost;
}

// "0,0 3,0 3,4" gives 3 segments and a length of 7, or 12 when closed, the closing side adding 5.
// A last x without its y ends the loop and is dropped.
PathCost CostOfPoints(std::string_view points, bool closed) {
    PathCost cost;
    double x0 = 0, y0 = 0, px = 0, py = 0, x = 0, y = 0;
    while (LeadingNumber(points, x) && LeadingNumber(points, y)) {
        if (cost.segments == 0) x0 = x, y0 = y;
        else cost.length += std::hypot(x - px, y - py);
        px = x, py = y;
        ++cost.segments;
    }
    if (closed) cost.length += std::hypot(x0 - px, y0 - py);
    return cost;
}

// What a drawn element costs: its segments and the length of its stroke.
PathCost CostOf(const pugi::xml_node& e, long maxSegments) {
    const std::string_view name = e.name();
    const double kPi = 3.14159265358979;
    if (name == "path") return CostOfPathData(e.attribute("d").value(), maxSegments);
    if (name == "polyline" || name == "polygon") return CostOfPoints(e.attribute("points").value(), name == "polygon");
    if (name == "rect") return {4, 2 * (NumberAttribute(e, "width") + NumberAttribute(e, "height"))};
    if (name == "circle") return {4, 2 * kPi * NumberAttribute(e, "r")};
    // An ellipse is no longer than the circle of its longer radius. The rect above likewise
    // ignores rounded corners, which can only shorten its outline.
    if (name == "ellipse") return {4, 2 * kPi * std::max(NumberAttribute(e, "rx"), NumberAttribute(e, "ry"))};
    if (name == "line") {
        return {1, std::hypot(NumberAttribute(e, "x2") - NumberAttribute(e, "x1"), NumberAttribute(e, "y2") - NumberAttribute(e, "y1"))};
    }
    // Groups and other elements cost nothing themselves; the walk adds their children one by one.
    return {};
}

// An element's own value of a presentation property: the last declaration of it in its style
// (a style wins over attributes), else the attribute of that name.
std::optional<std::string_view> OwnProperty(const pugi::xml_node& e, std::string_view name) {
    // The views returned point into the element's attributes and must not be used after those
    // attributes change.
    std::string_view style = e.attribute("style").value();
    std::optional<std::string_view> found;
    // Looks at each place the name occurs and keeps the last that is a declaration. In
    // "stroke:red;stroke-width:2" a search for "stroke" finds "red" at the first place and skips
    // the second, where '-' follows instead of ':'.
    for (size_t at = style.find(name); at != std::string_view::npos; at = style.find(name, at + 1)) {
        if (at > 0 && style[at - 1] != ';' && !IsSpace(style[at - 1])) continue;  // "xstroke", "-stroke"
        std::string_view rest = Trim(style.substr(at + name.size()));
        if (rest.empty() || rest.front() != ':') continue;  // "stroke-width" when looking for "stroke"
        rest.remove_prefix(1);
        found = Trim(rest.substr(0, rest.find(';')));
    }
    if (found) return found;
    // pugixml wants a null-terminated name, which a string_view does not promise, hence the copy.
    if (const pugi::xml_attribute a = e.attribute(std::string(name).c_str())) return std::string_view(a.value());
    return std::nullopt;
}

// No value means the parent's pattern is inherited. An explicit "none" does come back as a value,
// and so switches the inherited pattern off.
std::optional<std::string_view> OwnDashArray(const pugi::xml_node& e) { return OwnProperty(e, "stroke-dasharray"); }

// A dash pattern's lengths, as the rasteriser takes them: each number's magnitude, an odd list
// repeated to make pairs; empty for none ("none", empty, all zero).
std::vector<double> DashPattern(std::string_view pattern) {
    std::vector<double> lengths;
    double value = 0, total = 0;
    while (LeadingNumber(pattern, value)) {
        lengths.push_back(std::abs(value));
        total += std::abs(value);
        while (!pattern.empty() && std::isalpha(static_cast<unsigned char>(pattern.front()))) pattern.remove_prefix(1);  // px
    }
    // A pattern with no length would never advance along the path, so callers treat it as a solid
    // line.
    if (!(total > 0)) return {};
    // "5 3 2" becomes 5 3 2 5 3 2, a round of 20. After this even positions are dashes and odd
    // ones gaps, which AppendDashes relies on.
    if (lengths.size() % 2 == 1) {
        // The copy is needed because a vector may not insert a range of its own elements: growing
        // could move them while they are read.
        const std::vector<double> once = lengths;
        lengths.insert(lengths.end(), once.begin(), once.end());
    }
    return lengths;
}

// The length of one round of a dash pattern ("6 5", "4,3"); 0 for none.
double DashPeriod(std::string_view pattern) {
    // Counts the doubling of an odd list, so "5" has a period of 10: a dash of 5 and a gap of 5.
    double total = 0;
    for (const double length : DashPattern(pattern)) total += length;
    return total;
}

bool ReadSize(const pugi::xml_node& root, SvgBox& box, std::string& error) {
    const pugi::xml_attribute viewBox = root.attribute("viewBox");
    const pugi::xml_attribute width = root.attribute("width");
    const pugi::xml_attribute height = root.attribute("height");
    // Checked even beside a viewBox: a unit the engine cannot honour is a slip worth hearing of.
    float w = 0, h = 0;
    // The comma operator sets the message and then returns false in one statement, a form used
    // throughout for refusals.
    if (width && !ParseLength(width.value(), w)) return error = "width \"" + std::string(width.value()) + "\" is not a length in px (or without a unit)", false;
    if (height && !ParseLength(height.value(), h)) return error = "height \"" + std::string(height.value()) + "\" is not a length in px (or without a unit)", false;
    // A viewBox decides alone. A bad one is an error even when width and height are good, as
    // falling back on them could give the picture another scale.
    if (viewBox) {
        if (!ParseViewBox(viewBox.value(), box)) return error = "viewBox \"" + std::string(viewBox.value()) + "\" is not four numbers", false;
        if (!(box.width > 0 && box.height > 0)) return error = "viewBox \"" + std::string(viewBox.value()) + "\" has no positive size", false;
        return true;
    }
    // One of the two is not enough: nothing here derives the other.
    if (!width || !height) return error = "the <svg> element has no viewBox and no width and height", false;
    if (!(w > 0 && h > 0)) return error = "width and height must be positive", false;
    box = {0, 0, w, h};
    return true;
}

// A coordinate attribute (x, cx, x1, ...), signed; 0 when missing or not a number.
double Coordinate(const pugi::xml_node& element, const char* name) {
    std::string_view text = element.attribute(name).value();
    double value = 0;
    return LeadingNumber(text, value) ? value : 0;
}

void AppendNumber(std::string& d, double v) {
    char buffer[400];
    // The leading space keeps a number from running into the letter or number before it.
    buffer[0] = ' ';
    const std::to_chars_result r = ThousandthsToChars(buffer + 1, buffer + sizeof buffer, v);
    if (r.ec == std::errc()) d.append(buffer, static_cast<size_t>(r.ptr - buffer));
}

void AppendPoint(std::string& d, char command, double x, double y) {
    d += ' ';
    d += command;
    AppendNumber(d, x);
    AppendNumber(d, y);
}

// The outline a drawn element strokes, as path data, starting where the rasteriser starts it;
// nothing for an element that is not a shape or has no size.
std::optional<std::string> OutlineOf(const pugi::xml_node& e) {
    const std::string_view name = e.name();
    // For a radius of 10 the control point lies about 5.52 along the tangent from the end of the
    // quarter.
    constexpr double k = 0.5522847493;  // a quarter circle's control arm, per radius
    std::string d;
    auto cubic = [&d](double x1, double y1, double x2, double y2, double x, double y) {
        AppendPoint(d, 'C', x1, y1);
        AppendNumber(d, x2);
        AppendNumber(d, y2);
        AppendNumber(d, x);
        AppendNumber(d, y);
    };
    // The path's own data as it stands, without a check; a path with no `d` gives empty text
    // rather than no outline.
    if (name == "path") return std::string(e.attribute("d").value());
    if (name == "line") {
        AppendPoint(d, 'M', Coordinate(e, "x1"), Coordinate(e, "y1"));
        AppendPoint(d, 'L', Coordinate(e, "x2"), Coordinate(e, "y2"));
        return d;
    }
    if (name == "polyline" || name == "polygon") {
        std::string_view points = e.attribute("points").value();
        double x = 0, y = 0;
        // The first pair becomes the move and later ones lines. If no full pair could be read, `d`
        // stays empty and there is no outline.
        for (char command = 'M'; LeadingNumber(points, x) && LeadingNumber(points, y); command = 'L') AppendPoint(d, command, x, y);
        if (d.empty()) return std::nullopt;
        if (name == "polygon") d += " Z";
        return d;
    }
    if (name == "circle" || name == "ellipse") {
        const double cx = Coordinate(e, "cx"), cy = Coordinate(e, "cy");
        const double rx = name == "circle" ? NumberAttribute(e, "r") : NumberAttribute(e, "rx");
        const double ry = name == "circle" ? rx : NumberAttribute(e, "ry");
        if (!(rx > 0 && ry > 0)) return std::nullopt;
        // Starts at the rightmost point and goes first towards larger y, which is down in SVG.
        // Both the start and the direction decide where the dashes fall.
        AppendPoint(d, 'M', cx + rx, cy);
        cubic(cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry);
        cubic(cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy);
        cubic(cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry);
        cubic(cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy);
        d += " Z";
        return d;
    }
    if (name == "rect") {
        const double x = Coordinate(e, "x"), y = Coordinate(e, "y");
        const double w = NumberAttribute(e, "width"), h = NumberAttribute(e, "height");
        if (!(w > 0 && h > 0)) return std::nullopt;
        double rx = NumberAttribute(e, "rx"), ry = NumberAttribute(e, "ry");
        // The missing radius is copied before either is limited. In a rect 10 wide and 40 high
        // with only rx="8", rx becomes 5 but ry stays 8; limiting first would give 5 for both.
        if (!e.attribute("rx")) rx = ry;  // one radius given serves both
        if (!e.attribute("ry")) ry = rx;
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        // A radius near zero on either axis means square corners.
        if (rx < 1e-5 || ry < 1e-4) {
            AppendPoint(d, 'M', x, y);
            AppendPoint(d, 'L', x + w, y);
            AppendPoint(d, 'L', x + w, y + h);
            AppendPoint(d, 'L', x, y + h);
        } else {
            // The distance from the corner to the control points: about 4.48 for a radius of 10,
            // the rest of the radius being the curve's arm.
            const double ax = rx * (1 - k), ay = ry * (1 - k);
            AppendPoint(d, 'M', x + rx, y);
            AppendPoint(d, 'L', x + w - rx, y);
            cubic(x + w - ax, y, x + w, y + ay, x + w, y + ry);
            AppendPoint(d, 'L', x + w, y + h - ry);
            cubic(x + w, y + h - ay, x + w - ax, y + h, x + w - rx, y + h);
            AppendPoint(d, 'L', x + rx, y + h);
            cubic(x + ax, y + h, x, y + h - ay, x, y + h - ry);
            AppendPoint(d, 'L', x, y + ry);
            cubic(x, y + ay, x + ax, y, x + rx, y);
        }
        d += " Z";
        return d;
    }
    return std::nullopt;
}

// Appends to `d` the dashes of `pattern` along one flattened subpath, the pattern standing
// `phase` into its round at the subpath's start: an open subpath ("M ... L ...") per dash.
// Counts the points written into `points`.
void AppendDashes(const SvgPath::Subpath& sub, const std::vector<double>& pattern, double phase, std::string& d, long& points) {
    // Needs a subpath of at least two points with `cumulative` holding the distance to each, and a
    // pattern whose total is above zero, or the loop below would not end.
    const std::vector<Vec2>& p = sub.points;
    const std::vector<double>& at = sub.cumulative;
    const double length = at.back();
    size_t segment = 0;  // the chord from p[segment] to p[segment + 1] holds the distance asked
    // `segment` only moves forward, so distances must be asked in rising order. That makes one
    // pass over the points serve all the dashes of the subpath.
    auto pointAt = [&](double distance) {
        while (segment + 2 < p.size() && at[segment + 1] < distance) ++segment;
        // Repeated points make a chord of no length; its start is used rather than dividing by
        // zero.
        const double span = at[segment + 1] - at[segment];
        const double t = span > 0 ? std::clamp((distance - at[segment]) / span, 0.0, 1.0) : 0.0;
        return Vec2{static_cast<float>(p[segment].x + (p[segment + 1].x - p[segment].x) * t),
                    static_cast<float>(p[segment].y + (p[segment + 1].y - p[segment].y) * t)};
    };
    // The pattern begins before the path does. With pattern 6 5, phase 8 and length 20, the first
    // dash spans -8 to -2 and is skipped, the gap runs to 3, and dashes are written from 3 to 9
    // and from 14 to 20.
    double from = -phase;
    for (size_t i = 0; from < length; i = (i + 1) % pattern.size()) {
        const double to = from + pattern[i];
        if (i % 2 == 0 && to > 0 && to > from) {
            // A dash that hangs over either end of the subpath is cut to the part on it.
            const double a = std::max(from, 0.0), b = std::min(to, length);
            const Vec2 start = pointAt(a);
            AppendPoint(d, 'M', start.x, start.y);
            ++points;
            // Points strictly inside the dash are kept so that it bends with the path. One lying
            // exactly at the dash's start was written by the move already.
            for (size_t j = segment + 1; j < p.size() && at[j] < b; ++j) {
                if (at[j] <= a) continue;
                AppendPoint(d, 'L', p[j].x, p[j].y);
                ++points;
            }
            const Vec2 end = pointAt(b);
            AppendPoint(d, 'L', end.x, end.y);
            ++points;
        }
        from = to;
    }
}

// Sets a presentation property so that it holds: the attribute, and a declaration at the end
// of the style when the element has one (a style wins over attributes).
void Override(pugi::xml_node e, const char* name, const char* value) {
    // The node is a light handle, so passing it by value still edits the document.
    pugi::xml_attribute a = e.attribute(name);
    if (!a) a = e.append_attribute(name);
    a.set_value(value);
    // With name "fill" and value "none", "stroke:red" becomes "stroke:red;fill:none". The old
    // declarations stay, and the last one for a property wins.
    if (pugi::xml_attribute style = e.attribute("style")) {
        std::string text = std::string(Trim(style.value()));
        if (!text.empty() && text.back() != ';') text += ';';
        style.set_value((text + name + ":" + value).c_str());
    }
}

// pugixml may deliver its output in several pieces, so each is appended. The string must outlive
// the writer.
struct StringWriter final : pugi::xml_writer {
    std::string& into;
    explicit StringWriter(std::string& s) : into(s) {}
    void write(const void* data, size_t size) override { into.append(static_cast<const char*>(data), size); }
};

}  // namespace

bool SvgDocument::Parse(std::string_view text, const std::string& fileName, SvgDocument& out, std::string& error) {
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
    // Tested before the general failure, since pugixml reports a missing root as a parse error too
    // and this message says more.
    if (parsed.status == pugi::status_no_document_element) return error = fileName + ": the file has no <svg> root element", false;
    if (!parsed) {
        error = fileName + ":" + std::to_string(LineOf(text, parsed.offset)) + ": not well-formed XML: " + parsed.description();
        return false;
    }
    const pugi::xml_node root = xml.document_element();
    if (std::string_view(root.name()) != "svg") return error = fileName + ": the root element is not <svg> but " + Describe(root), false;
    // Walk checks only the children of the node it is given, so the root's attributes are checked
    // here.
    if (const char* twice = NamedTwice(root)) return error = fileName + ": not well-formed XML: <svg> names the attribute " + twice + " twice", false;

    SvgDocument doc;
    doc.file_ = fileName;
    std::string why;
    if (!ReadSize(root, doc.box_, why)) return error = fileName + ": " + why, false;

    // Every path with an id, and the nearest element whose transform moves it; and on the way,
    // what the rasteriser could not finish: nesting, segments and dashes past the bounds.
    struct Visit {
        SvgDocument& into;
        const std::string& fileName;
        std::string& error;
        // Summed over the whole file: many small shapes reach the limit just as one long path
        // does.
        long segments = 0;

        // `transformedBy` and `dashPeriod` are what the node hands down, and `depth` is the node's
        // own, 1 for the root. Siblings do not affect each other's values; only the segment total
        // carries over.
        bool Walk(const pugi::xml_node& node, const std::string& transformedBy, double dashPeriod, int depth) {
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                // Checked before going down, so the recursion itself stays within the bound.
                if (depth + 1 > kMaxSvgDepth) {
                    return error = fileName + ": " + Describe(child) + " is nested " + std::to_string(depth + 1) + " elements deep; at most " +
                                   std::to_string(kMaxSvgDepth) + " are read",
                           false;
                }
                if (const char* twice = NamedTwice(child)) {
                    return error = fileName + ": not well-formed XML: " + Describe(child) + " names the attribute " + twice + " twice", false;
                }
                const std::string by = child.attribute("transform") ? Describe(child) : transformedBy;
                double period = dashPeriod;
                if (const auto own = OwnDashArray(child)) period = DashPeriod(*own);
                // Passes only what is left of the allowance. A path that exceeds it stops one
                // segment over, which is enough to push the total past the limit.
                const PathCost cost = CostOf(child, kMaxSvgSegments - segments);
                segments += cost.segments;
                if (segments > kMaxSvgSegments) {
                    return error = fileName + ": " + Describe(child) + " brings the file's path segments past " + std::to_string(kMaxSvgSegments), false;
                }
                // Length over period is the number of rounds: 100 units with a round of 0.5 make
                // 200. Solid lines have a period of 0 and skip the division.
                if (period > 0 && cost.length / period > static_cast<double>(kMaxSvgDashes)) {
                    return error = fileName + ": " + Describe(child) + " has a dash pattern too fine for its length (a round of " +
                                   DoubleText(period) + " over about " + DoubleText(cost.length) + " units makes more than " +
                                   std::to_string(kMaxSvgDashes) + " dashes)",
                           false;
                }
                if (std::string_view(child.name()) == "path" && child.attribute("id")) {
                    PathElement& path = into.paths_[child.attribute("id").value()];
                    // The first path with an id supplies the data and later ones only raise the
                    // count. A repeated id therefore does not refuse the file; it fails in Path,
                    // if that id is asked for.
                    if (++path.count == 1) {
                        // Tells a missing `d` from an empty one, which Path reports differently.
                        path.hasD = static_cast<bool>(child.attribute("d"));
                        path.d = child.attribute("d").value();
                        path.transformedBy = by;
                    }
                }
                if (!Walk(child, by, period, depth + 1)) return false;
            }
            return true;
        }
    };
    Visit visit{doc, fileName, error};
    // Walk reads properties of children only, so what the root itself hands down is worked out
    // here.
    double rootPeriod = 0;
    if (const auto own = OwnDashArray(root)) rootPeriod = DashPeriod(*own);
    if (!visit.Walk(root, root.attribute("transform") ? Describe(root) : std::string(), rootPeriod, 1)) return false;
    out = std::move(doc);
    return true;
}

bool SvgDocument::CutDashes(std::string_view text, const std::string& fileName, std::string& out, std::string& error) {
    // The reader's checks first: they bound the nesting and the number of dashes walked below.
    SvgDocument checked;
    if (!Parse(text, fileName, checked, error)) return false;
    // Without the property nothing can be dashed, and the text goes back byte for byte instead of
    // through the XML writer.
    if (text.find("stroke-dasharray") == std::string_view::npos) {
        out = std::string(text);
        return true;
    }
    pugi::xml_document xml;
    // The result needs no check: Parse has just loaded the same bytes.
    xml.load_buffer(text.data(), text.size());

    struct Cutter {
        const std::string& fileName;
        std::string& error;
        long points = 0;

        bool Walk(pugi::xml_node node, std::string_view dashes, std::string_view offset) {
            // The children are listed first because strokes are inserted among them below; walking
            // the live list would visit those new paths as well.
            std::vector<pugi::xml_node> children;
            for (pugi::xml_node child : node.children()) {
                if (child.type() == pugi::node_element) children.push_back(child);
            }
            for (pugi::xml_node child : children) {
                if (std::string_view(child.name()) == "defs") continue;  // never drawn as it stands
                // Pattern and offset are inherited separately, so a group may set the dashes and a
                // shape inside it only its offset.
                const std::string_view ownDashes = OwnProperty(child, "stroke-dasharray").value_or(dashes);
                const std::string_view ownOffset = OwnProperty(child, "stroke-dashoffset").value_or(offset);
                const std::optional<std::string> outline = OutlineOf(child);
                if (!outline) {
                    if (!Walk(child, ownDashes, ownOffset)) return false;
                    continue;
                }
                const std::vector<double> pattern = DashPattern(ownDashes);
                SvgPath path;
                std::string why;
                if (pattern.empty() || !SvgPath::Parse(*outline, path, why)) continue;  // solid, or an arc
                const double round = DashPeriod(ownDashes);
                std::string_view offsetText = ownOffset;
                double phase = 0;
                if (!LeadingNumber(offsetText, phase)) phase = 0;
                // Brings the offset into one round, so AppendDashes starts no more than a round
                // early. With a round of 11, 25 becomes 3; fmod keeps the sign, so -3 stays -3 and
                // the next line makes it 8.
                phase = std::fmod(phase, round);
                if (phase < 0) phase += round;
                std::string d;
                // The pattern starts afresh at the same phase on each subpath.
                for (const SvgPath::Subpath& sub : path.Subpaths()) AppendDashes(sub, pattern, phase, d, points);
                if (points > kMaxSvgDashPoints) {
                    error = fileName + ": " + Describe(child) + " brings the points of the file's dashes past " + std::to_string(kMaxSvgDashPoints);
                    return false;
                }
                // Right after the shape, so the dashes are painted over its fill but under later
                // siblings. The copy keeps the colour, width, transform and other styling of the
                // stroke.
                pugi::xml_node stroke = node.insert_copy_after(child, child);
                stroke.set_name("path");
                // The id goes so that it stays unique in the file, the shape's geometry because
                // `d` replaces it, and the offset because the dashes already include it. Removing
                // an attribute that is absent does nothing.
                for (const char* gone : {"id", "d", "x", "y", "width", "height", "rx", "ry", "cx", "cy", "r", "x1", "y1", "x2", "y2", "points",
                                         "stroke-dashoffset"}) {
                    stroke.remove_attribute(gone);
                }
                stroke.append_attribute("d").set_value(d.empty() ? "M 0 0" : d.c_str());
                Override(stroke, "fill", "none");
                Override(stroke, "stroke-dasharray", "none");
                if (d.empty()) Override(stroke, "stroke", "none");  // every dash fell beyond the end
                // The shape keeps its fill while the new path draws the stroke. This must follow
                // the copy, which would otherwise carry the "none" too.
                Override(child, "stroke", "none");
            }
            return true;
        }
    };
    Cutter cutter{fileName, error};
    const pugi::xml_node root = xml.document_element();
    if (!cutter.Walk(root, OwnProperty(root, "stroke-dasharray").value_or(""), OwnProperty(root, "stroke-dashoffset").value_or(""))) return false;
    std::string written;
    StringWriter writer(written);
    // Raw format adds no indentation or line breaks of its own.
    xml.save(writer, "", pugi::format_raw);
    out = std::move(written);
    return true;
}

bool SvgDocument::Path(std::string_view id, SvgPath& out, std::string& error) const {
    // Must be spelled exactly as Describe spells it, since the comparison with `transformedBy`
    // below tells the path's own transform from an ancestor's.
    const std::string element = "<path id=\"" + std::string(id) + "\">";
    const auto it = paths_.find(id);
    if (it == paths_.end()) return error = file_ + ": no " + element, false;
    const PathElement& p = it->second;
    // Tested before anything else about the path, because the stored data is that of the first
    // element only and the caller may have meant another.
    if (p.count > 1) return error = file_ + ": " + std::to_string(p.count) + " elements are " + element + "; an outline's id must be unique", false;
    if (!p.transformedBy.empty()) {
        const bool own = p.transformedBy == element;
        error = file_ + ": " + element + (own ? " has a transform" : " is inside " + p.transformedBy + ", which has a transform") +
                "; outlines are read as drawn, so move the points instead";
        return false;
    }
    if (!p.hasD) return error = file_ + ": " + element + " has no d attribute", false;
    SvgPath path;
    std::string why;
    if (!SvgPath::Parse(p.d, path, why)) return error = file_ + ": " + element + ": " + why, false;
    // Data that parses may still hold nothing to follow, and that is refused here so that callers
    // get an outline with content.
    if (path.Empty()) return error = file_ + ": " + element + " draws nothing", false;
    out = std::move(path);
    return true;
}

}  // namespace engine
