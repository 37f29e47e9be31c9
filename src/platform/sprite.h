// Sprite assets: an SVG file under the content folder, known to the engine by its path and its
// natural size. The engine never rasterises: it reads the root element's viewBox (or, without
// one, its width and height) to learn how big the picture is, and leaves the drawing to the
// backend. Scale: 100 SVG units = 1 world unit; the pivot is the centre of the viewBox.
//
// A file that cannot be read or whose root carries no usable size gives a sprite marked
// `missing` (1 x 1 world unit, so that the backend draws a visible placeholder of a sane size),
// with one log line per path: "RENDER: cannot read sprite 'art/x.svg': <why>". Never a crash.
//
// Depends on: reflection.h (the FieldCodec by which scene files name a sprite as a text path),
// log.h, scene_file.h (ContentDirectory). Limits: only px or unitless width/height are
// understood (no mm, %, em); the cache is for the main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/reflection.h"

namespace engine {

// Units per world unit in every SVG of the game.
constexpr float kSvgUnitsPerWorldUnit = 100.0f;

// The root element's viewBox in SVG units.
struct SvgBox {
    float minX = 0, minY = 0, width = 0, height = 0;
    friend bool operator==(const SvgBox&, const SvgBox&) = default;
};

// Reads the size of an SVG document from its root <svg> element: the viewBox when present
// (a malformed viewBox is an error, not a fall-back), else width and height (px or unitless)
// with the origin at 0, 0. Nullopt and `error` set when neither gives a positive finite size.
std::optional<SvgBox> ParseSvgBox(std::string_view document, std::string& error);

// A sprite as the scene sees it. A default-constructed sprite is "none": nothing to draw.
struct SpriteAsset {
    std::string path;            // relative to the content folder, "art/pencil.svg"; empty for none
    Vec2 naturalSize{0, 0};      // world units (viewBox / 100); 1 x 1 when missing
    Vec2 pivot{0.5f, 0.5f};      // normalised, 0,0 = bottom left of the picture
    SvgBox box;                  // the viewBox in SVG units (zero when missing)
    bool missing = false;        // the path was given but the file is absent or unusable

    bool IsSet() const { return !path.empty(); }
};

// Loads sprite assets by path and keeps them: a path is read from disk once per cache, and a
// missing path is logged once.
class SpriteCache {
public:
    // A cache reading from `contentDirectory` (no trailing slash needed).
    explicit SpriteCache(std::string contentDirectory);

    // The game's cache, rooted at $ATELIER_CONTENT when set, else the source tree's content/.
    static SpriteCache& Global();

    // The sprite at `path` (relative to the content folder); empty path gives the "none" sprite.
    const SpriteAsset& Load(const std::string& path);
    // Forgets every entry (files are read again on the next Load).
    void Clear() { entries_.clear(); }
    // Reads from another folder from now on; forgets every entry.
    void SetContentDirectory(std::string contentDirectory);
    const std::string& ContentDirectory() const { return root_; }
    size_t Size() const { return entries_.size(); }

private:
    std::string root_;
    std::map<std::string, SpriteAsset, std::less<>> entries_;
};

// Scene files give a sprite as a text path ("art/pencil.svg") read through the global cache, or
// null for none. A path whose file is missing still loads the scene (the sprite is marked
// missing and logged); only a value that is not a text is refused.
template <>
struct FieldCodec<SpriteAsset> {
    static const char* Name() { return "sprite path"; }
    static bool Read(const DataValue& v, FieldContext& context, SpriteAsset& out, std::string& error);
};

}  // namespace engine
