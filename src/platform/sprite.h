// Sprite assets: an SVG file under the content folder, known to the engine by its path and its
// natural size. The engine never rasterises: the SVG reader (svg_document.h) gives the root
// element's viewBox (or, without one, its width and height), and the drawing is the backend's.
// Scale: kSvgUnitsPerWorldUnit SVG units = 1 world unit; the pivot is the centre of the viewBox.
//
// Sprites are loaded through the world's Assets (assets.h), which caches them by path. A file
// that cannot be read or whose root carries no usable size gives a sprite marked `missing`
// (1 x 1 world unit, so that the backend draws a visible placeholder of a sane size), with one
// log line per path: "RENDER: cannot read sprite 'art/x.svg': <why>". Never a crash.
//
// Depends on: reflection.h (the FieldCodec by which scene files name a sprite as a text path),
// svg_document.h.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/svg_document.h"

namespace engine {

// A sprite as the scene sees it. A default-constructed sprite is "none": nothing to draw.
struct SpriteAsset {
    std::string path;            // relative to the content folder, "art/pencil.svg"; empty for none
    Vec2 naturalSize{0, 0};      // world units (viewBox / kSvgUnitsPerWorldUnit); 1 x 1 when missing
    Vec2 pivot{0.5f, 0.5f};      // normalised, 0,0 = bottom left of the picture
    SvgBox box;                  // the viewBox in SVG units (zero when missing)
    bool missing = false;        // the path was given but the file is absent or unusable

    bool IsSet() const { return !path.empty(); }

    // The sprite of a document read from `path`.
    static SpriteAsset FromSvg(const std::string& path, const SvgDocument& document);
    // The placeholder for a path whose file is absent or unusable.
    static SpriteAsset Missing(const std::string& path);
};

// Scene files give a sprite as a text path ("art/pencil.svg") read through the world's Assets,
// or null for none. A path whose file is missing still loads the scene (the sprite is marked
// missing and logged); only a value that is not a text is refused.
template <>
struct FieldCodec<SpriteAsset> {
    static const char* Name() { return "sprite path"; }
    static bool Read(const DataValue& v, FieldContext& context, SpriteAsset& out, std::string& error);
    static std::string Print(const SpriteAsset& v) { return v.path.empty() ? "null" : v.path; }
};

}  // namespace engine
