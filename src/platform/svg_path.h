// SVG paths: the `d` attribute of an SVG <path>, flattened into polylines and sampled by arc
// length, so that one outline drawn once can place objects along it.
//
// Supported commands: M L H V C S Q T Z, absolute (upper case) and relative (lower case), with
// implicit repetition ("M 0 0 10 0" is a move then a line). Elliptical arcs (A) are refused with a
// message. Curves are flattened into short chords (about one SVG unit each, 8 to 512 per curve),
// and every length and sample is taken on that polyline, so lengths and positions always agree.
// Units are SVG units until SvgToWorld converts them: kSvgUnitsPerWorldUnit (100) SVG units make
// one world unit and Y is flipped (SVG Y grows down, world Y grows up). This header is the one
// home of that scale. Reading a path out of an SVG file: SvgDocument (svg_document.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

// SVG units per world unit, in every SVG of the game (sprites, outlines, clip keys).
constexpr float kSvgUnitsPerWorldUnit = 100.0f;

// An SVG point in world units: x and -y over kSvgUnitsPerWorldUnit.
inline Vec2 SvgToWorld(Vec2 svg) { return {svg.x / kSvgUnitsPerWorldUnit, -svg.y / kSvgUnitsPerWorldUnit}; }

class SvgPath {
public:
    // Parses a `d` string. False with a message naming the character offset on error; `out` is
    // then untouched.
    static bool Parse(std::string_view d, SvgPath& out, std::string& error);

    // Total length in SVG units; jumps between subpaths (a move) do not count.
    double Length() const { return length_; }
    bool Empty() const { return subpaths_.empty(); }
    // A single subpath that ends with Z.
    bool Closed() const { return subpaths_.size() == 1 && subpaths_[0].closed; }

    // The point `distance` SVG units along the path, clamped to its ends.
    Vec2 PointAt(double distance) const;
    // The unit direction of travel at `distance` (SVG axes).
    Vec2 DirectionAt(double distance) const;
    // `count` points evenly spaced by arc length from fraction `start` to `end` of the length
    // (0..1). On a closed path whose range covers the whole loop the last point does not repeat
    // the first (count points, count gaps); otherwise both ends are included (count - 1 gaps).
    std::vector<Vec2> EvenlySpaced(int count, double start = 0.0, double end = 1.0) const;
    // The arc lengths (SVG units) of the points EvenlySpaced returns.
    std::vector<double> EvenlySpacedDistances(int count, double start = 0.0, double end = 1.0) const;

    // The flattened polylines, one per subpath, in SVG units.
    struct Subpath {
        std::vector<Vec2> points;
        std::vector<double> cumulative;  // length from the subpath's start to each point
        bool closed = false;
    };
    const std::vector<Subpath>& Subpaths() const { return subpaths_; }

    // A path from a polyline (SVG units), closed or not.
    static SvgPath FromPoints(const std::vector<Vec2>& points, bool closed);

private:
    void Locate(double distance, size_t& subpath, size_t& segment, double& t) const;
    std::vector<Subpath> subpaths_;
    std::vector<double> subpathStart_;  // length before each subpath
    double length_ = 0;
};

}  // namespace engine
