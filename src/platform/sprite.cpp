// Sprite assets: made from an SVG document, and their scene codec. See sprite.h.
#include "platform/sprite.h"

#include "platform/assets.h"

namespace engine {

SpriteAsset SpriteAsset::FromSvg(const std::string& path, const SvgDocument& document) {
    SpriteAsset sprite;
    sprite.path = path;
    sprite.box = document.Box();
    // The pivot keeps its default of 0.5, 0.5, the middle of the box.
    sprite.naturalSize = document.WorldSize();
    return sprite;
}

SpriteAsset SpriteAsset::Missing(const std::string& path) {
    SpriteAsset sprite;
    sprite.path = path;
    // The box stays zero, so only `missing` tells this placeholder from a real sprite one unit
    // square.
    sprite.naturalSize = {1, 1};
    sprite.missing = true;
    return sprite;
}

bool FieldCodec<SpriteAsset>::Read(const DataValue& v, FieldContext& context, SpriteAsset& out, std::string& error) {
    // Null overwrites whatever `out` held with an unset sprite and succeeds; the two refusals
    // below leave `out` as it was.
    if (v.IsNull()) return out = {}, true;
    if (!v.IsString()) return error = detail::Expected("a sprite path (text)", v), false;
    Assets* assets = AssetsFor(context, "a sprite path", error);
    if (!assets) return false;
    out = assets->Sprite(v.AsString());
    return true;
}

}  // namespace engine
