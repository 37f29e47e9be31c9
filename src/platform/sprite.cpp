// Sprite assets: SVG root-size parsing and the cache by path. See sprite.h.
#include "platform/sprite.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/log.h"
#include "platform/scene_file.h"

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A whole token as a finite float; false for anything else ("1.5x", "", "nan").
bool ParseFloat(std::string_view token, float& out) {
    if (token.empty()) return false;
    if (token.front() == '+') token.remove_prefix(1);  // from_chars refuses a leading '+'
    float value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A width or height attribute: a number, optionally followed by "px".
bool ParseLength(std::string_view text, float& out) {
    text = Trim(text);
    if (text.size() > 2 && text.substr(text.size() - 2) == "px") text = Trim(text.substr(0, text.size() - 2));
    return ParseFloat(text, out);
}

// viewBox: four numbers separated by white space and/or a comma.
bool ParseViewBox(std::string_view text, SvgBox& out) {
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

// Skips the prolog (XML declaration, comments, doctype, white space) and returns the position of
// the root element's '<', or npos with `error` set.
size_t FindRootElement(std::string_view doc, std::string& error) {
    size_t i = 0;
    if (doc.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // UTF-8 byte order mark
    while (true) {
        while (i < doc.size() && IsSpace(doc[i])) ++i;
        if (i >= doc.size()) return error = "the file has no <svg> root element", std::string_view::npos;
        const std::string_view rest = doc.substr(i);
        size_t end = std::string_view::npos;
        if (rest.starts_with("<?")) {
            end = rest.find("?>");
            if (end != std::string_view::npos) end += 2;
        } else if (rest.starts_with("<!--")) {
            end = rest.find("-->");
            if (end != std::string_view::npos) end += 3;
        } else if (rest.starts_with("<!")) {
            end = rest.find('>');
            if (end != std::string_view::npos) end += 1;
        } else {
            return i;
        }
        if (end == std::string_view::npos) return error = "the file ends inside its prolog", std::string_view::npos;
        i += end;
    }
}

}  // namespace

std::optional<SvgBox> ParseSvgBox(std::string_view doc, std::string& error) {
    const size_t root = FindRootElement(doc, error);
    if (root == std::string_view::npos) return std::nullopt;
    std::string_view rest = doc.substr(root);
    if (!rest.starts_with("<svg") || rest.size() < 5 || !(IsSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
        error = "the root element is not <svg>";
        return std::nullopt;
    }
    // Attributes of the root element, up to its '>'.
    std::optional<std::string_view> viewBox, width, height;
    size_t i = 4;
    while (true) {
        while (i < rest.size() && IsSpace(rest[i])) ++i;
        if (i >= rest.size()) return error = "the <svg> element is not closed", std::nullopt;
        if (rest[i] == '>' || rest[i] == '/') break;
        const size_t nameStart = i;
        while (i < rest.size() && !IsSpace(rest[i]) && rest[i] != '=' && rest[i] != '>' && rest[i] != '/') ++i;
        const std::string_view name = rest.substr(nameStart, i - nameStart);
        while (i < rest.size() && IsSpace(rest[i])) ++i;
        if (i >= rest.size() || rest[i] != '=') return error = "attribute '" + std::string(name) + "' of <svg> has no value", std::nullopt;
        ++i;
        while (i < rest.size() && IsSpace(rest[i])) ++i;
        if (i >= rest.size() || (rest[i] != '"' && rest[i] != '\'')) {
            return error = "attribute '" + std::string(name) + "' of <svg> is not quoted", std::nullopt;
        }
        const char quote = rest[i++];
        const size_t close = rest.find(quote, i);
        if (close == std::string_view::npos) return error = "attribute '" + std::string(name) + "' of <svg> is not closed", std::nullopt;
        const std::string_view value = rest.substr(i, close - i);
        i = close + 1;
        if (name == "viewBox") viewBox = value;
        if (name == "width") width = value;
        if (name == "height") height = value;
    }

    SvgBox box;
    if (viewBox) {
        if (!ParseViewBox(*viewBox, box)) return error = "viewBox \"" + std::string(*viewBox) + "\" is not four numbers", std::nullopt;
        if (!(box.width > 0 && box.height > 0)) return error = "viewBox \"" + std::string(*viewBox) + "\" has no positive size", std::nullopt;
        return box;
    }
    if (!width || !height) return error = "the <svg> element has no viewBox and no width and height", std::nullopt;
    if (!ParseLength(*width, box.width)) return error = "width \"" + std::string(*width) + "\" is not a length in px", std::nullopt;
    if (!ParseLength(*height, box.height)) return error = "height \"" + std::string(*height) + "\" is not a length in px", std::nullopt;
    if (!(box.width > 0 && box.height > 0)) return error = "width and height must be positive", std::nullopt;
    return box;
}

SpriteCache::SpriteCache(std::string contentDirectory) : root_(std::move(contentDirectory)) {}

SpriteCache& SpriteCache::Global() {
    static SpriteCache cache(engine::ContentDirectory());
    return cache;
}

void SpriteCache::SetContentDirectory(std::string contentDirectory) {
    root_ = std::move(contentDirectory);
    entries_.clear();
}

const SpriteAsset& SpriteCache::Load(const std::string& path) {
    static const SpriteAsset none;
    if (path.empty()) return none;
    if (auto it = entries_.find(path); it != entries_.end()) return it->second;

    SpriteAsset sprite;
    sprite.path = path;
    std::string error;
    std::ifstream file(root_ + "/" + path, std::ios::binary);
    if (!file) {
        error = "no such file under " + root_;
    } else {
        std::ostringstream text;
        text << file.rdbuf();
        if (auto box = ParseSvgBox(text.str(), error)) {
            sprite.box = *box;
            sprite.naturalSize = {box->width / kSvgUnitsPerWorldUnit, box->height / kSvgUnitsPerWorldUnit};
        }
    }
    if (!error.empty()) {
        sprite.missing = true;
        sprite.naturalSize = {1, 1};
        Log::Error("RENDER: cannot read sprite '" + path + "': " + error);
    }
    return entries_.emplace(path, std::move(sprite)).first->second;
}

bool FieldCodec<SpriteAsset>::Read(const DataValue& v, FieldContext&, SpriteAsset& out, std::string& error) {
    if (v.IsNull()) return out = {}, true;
    if (!v.IsString()) return error = detail::Expected("a sprite path (text)", v), false;
    out = SpriteCache::Global().Load(v.AsString());
    return true;
}

}  // namespace engine
