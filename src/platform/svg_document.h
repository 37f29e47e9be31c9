// The SVG reader: the one place that reads SVG files, for sprites (the picture's size) and for
// outlines (a <path> found by its id, whose `d` becomes an SvgPath).
//
// pugixml scans the tags; this reader takes from them the root <svg> element's size and the
// <path> elements that carry an id. Size: the viewBox when present (four numbers, positive
// width and height), else width and height with the origin at 0, 0. width and height, wherever
// given, are unitless or in px: any other unit (mm, %, em, ...) is refused, since the engine's
// scale (kSvgUnitsPerWorldUnit) is in SVG user units.
//
// An outline is read exactly as drawn, so what cannot be honoured is refused, naming the file
// and the element (its name and id): a `transform` on the path or on any of its ancestors, an
// elliptical arc (A) in its `d`, a missing or empty `d`, an id that no path has, or two paths
// with the same id. Other elements (and the transforms of paths that are only drawn) do not
// matter to the engine: the renderer draws the whole file.
//
// What the rasteriser could not finish in bounded time is refused too, naming the file and the
// element: elements nested deeper than kMaxSvgDepth (the root is level 1), more than
// kMaxSvgSegments path segments in the whole file (every command of a `d`, every point of a
// polyline or polygon, four for a rect, circle or ellipse), and a stroke dash pattern (its own or
// inherited) whose round is so short that the element's length -- bounded from above: a curve by
// its control polygon -- makes more than kMaxSvgDashes dashes. The shipped art stays far below
// each bound (4 levels, 2,000 segments in a file, a few hundred dashes).
//
// Depends on: pugixml (Debian's libpugixml-dev), svg_path.h. Limits: <use> references, CSS and
// nested <svg> viewports are not followed.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/svg_path.h"

namespace engine {

// The root element's viewBox in SVG units.
inline constexpr int kMaxSvgDepth = 64;
inline constexpr long kMaxSvgSegments = 50000;
inline constexpr long kMaxSvgDashes = 10000;
inline constexpr long kMaxSvgDashPoints = 200000;

struct SvgBox {
    float minX = 0, minY = 0, width = 0, height = 0;
    friend bool operator==(const SvgBox&, const SvgBox&) = default;
};

class SvgDocument {
public:
    // Reads SVG text; `fileName` labels every message ("art/pencil.svg: ..."). False with a
    // message when the text is not well-formed XML, its root is not <svg>, or the root gives no
    // usable size; `out` is then untouched.
    static bool Parse(std::string_view text, const std::string& fileName, SvgDocument& out, std::string& error);

    const std::string& File() const { return file_; }
    // The viewBox (or width and height) in SVG units.
    const SvgBox& Box() const { return box_; }
    // The picture's size in world units.
    Vec2 WorldSize() const { return {box_.width / kSvgUnitsPerWorldUnit, box_.height / kSvgUnitsPerWorldUnit}; }

    // SVG text for the rasteriser, with every dashed stroke drawn as its dashes: each element
    // whose stroke is dashed (its own stroke-dasharray or one inherited) keeps its fill and loses
    // its stroke, and a <path> right after it strokes the dashes, one open subpath each, with the
    // element's own stroke, transform and opacity. The rasteriser's own dashing leaves the last
    // dash of a path, when the path ends inside one, built from memory it never set: that dash is
    // drawn as stray spikes across the picture, differently from one load to the next. Dashes are
    // laid along the flattened outline (SvgPath) from stroke-dashoffset, anew on each subpath, as
    // the rasteriser laid them. A text without dashes is returned as it is; a dashed path with an
    // elliptical arc is left to the rasteriser. False with a message naming the file when the
    // text is refused by Parse, or when the dashes would need more than kMaxSvgDashPoints
    // points; `out` is then untouched.
    static bool CutDashes(std::string_view text, const std::string& fileName, std::string& out, std::string& error);

    // The <path> whose id is `id`, parsed and flattened in SVG units. False with a message naming
    // the file and the element when it is refused (see the banner); `out` is then untouched.
    bool Path(std::string_view id, SvgPath& out, std::string& error) const;

private:
    struct PathElement {
        std::string d;
        bool hasD = false;
        int count = 0;             // paths with this id
        std::string transformedBy;  // the element whose transform applies ("<g id=\"arm\">"), if any
    };
    std::string file_;
    SvgBox box_;
    std::map<std::string, PathElement, std::less<>> paths_;
};

}  // namespace engine
