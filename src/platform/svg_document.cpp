// The SVG reader: pugixml for the tags, then the root's size and the paths by id. See
// svg_document.h for what is refused and why.
#include "platform/svg_document.h"
#include "platform/float_text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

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
    const auto [end, ec] = FloatFromChars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A width or height attribute: a number, unitless or in px.
bool ParseLength(std::string_view text, float& out) {
    text = Trim(text);
    // Needing more than two characters leaves a bare "px" to fail as a number. The second trim
    // lets "48 px" give 48, while "3em" or "50%" keeps its unit and is refused by ParseFloat.
    if (text.size() > 2 && text.substr(text.size() - 2) == "px") text = Trim(text.substr(0, text.size() - 2));
    return ParseFloat(text, out);
}

// viewBox: four numbers separated by white space and/or a comma.
bool ParseViewBox(std::string_view text, SvgBox& out) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    // Each pass skips a run of separators, then takes the characters up to the next one: "0,0 , 24
    // 12" gives the tokens 0, 0, 24 and 12. Separators at the end leave an empty token, which is
    // dropped.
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

int LineOf(std::string_view text, ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// A viewBox decides the size alone; width and height stand in only when it is absent, and then
// both are needed. On a refusal `box` may already be written, so the caller must drop it, as Parse
// does by returning before its local document is handed over.
bool ReadSize(const pugi::xml_node& root, SvgBox& box, std::string& error) {
    const pugi::xml_attribute viewBox = root.attribute("viewBox");
    const pugi::xml_attribute width = root.attribute("width");
    const pugi::xml_attribute height = root.attribute("height");
    // Checked even beside a viewBox: a unit the engine cannot honour is a slip worth hearing of.
    float w = 0, h = 0;
    if (width && !ParseLength(width.value(), w)) return error = "width \"" + std::string(width.value()) + "\" is not a length in px (or without a unit)", false;
    if (height && !ParseLength(height.value(), h)) return error = "height \"" + std::string(height.value()) + "\" is not a length in px (or without a unit)", false;
    if (viewBox) {
        if (!ParseViewBox(viewBox.value(), box)) return error = "viewBox \"" + std::string(viewBox.value()) + "\" is not four numbers", false;
        if (!(box.width > 0 && box.height > 0)) return error = "viewBox \"" + std::string(viewBox.value()) + "\" has no positive size", false;
        return true;
    }
    if (!width || !height) return error = "the <svg> element has no viewBox and no width and height", false;
    if (!(w > 0 && h > 0)) return error = "width and height must be positive", false;
    // Without a viewBox the origin is 0, 0: width="48px" height="24" gives the box 0 0 48 24.
    box = {0, 0, w, h};
    return true;
}

}  // namespace

bool SvgDocument::Parse(std::string_view text, const std::string& fileName, SvgDocument& out, std::string& error) {
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
    // This status also counts as a failed parse, so it has to be tested before the general case to
    // get its own message.
    if (parsed.status == pugi::status_no_document_element) return error = fileName + ": the file has no <svg> root element", false;
    if (!parsed) {
        error = fileName + ":" + std::to_string(LineOf(text, parsed.offset)) + ": not well-formed XML: " + parsed.description();
        return false;
    }
    const pugi::xml_node root = xml.document_element();
    if (std::string_view(root.name()) != "svg") return error = fileName + ": the root element is not <svg> but " + Describe(root), false;

    // Filled locally and moved into `out` at the very end, so a failed parse leaves the caller's
    // document unchanged.
    SvgDocument doc;
    doc.file_ = fileName;
    std::string why;
    if (!ReadSize(root, doc.box_, why)) return error = fileName + ": " + why, false;

    // Every path with an id, and the nearest element whose transform moves it.
    struct Visit {
        static void Walk(const pugi::xml_node& node, const std::string& transformedBy, SvgDocument& into) {
            for (const pugi::xml_node& child : node.children()) {
                if (child.type() != pugi::node_element) continue;
                // The nearest transform replaces an outer one: a plain path inside <g id="arm"
                // transform="..."> records <g id="arm">, and a path with its own transform records
                // itself.
                const std::string by = child.attribute("transform") ? Describe(child) : transformedBy;
                if (std::string_view(child.name()) == "path" && child.attribute("id")) {
                    // The first use of an id creates its entry with a count of 0. Later ones only
                    // raise the count and the first path's data stays; Path() refuses such an id
                    // when it is asked for.
                    PathElement& path = into.paths_[child.attribute("id").value()];
                    if (++path.count == 1) {
                        // Kept apart from the text because pugixml gives an empty string for an
                        // absent attribute, which would look the same as d="".
                        path.hasD = static_cast<bool>(child.attribute("d"));
                        path.d = child.attribute("d").value();
                        path.transformedBy = by;
                    }
                }
                Walk(child, by, into);
            }
        }
    };
    // The walk visits only children, so a transform on the root itself has to be passed in as the
    // starting value.
    Visit::Walk(root, root.attribute("transform") ? Describe(root) : std::string(), doc);
    out = std::move(doc);
    return true;
}

// Duplicate ids, transforms and bad outlines are refused here and not in Parse, so a drawing that
// has them still loads and only a request for the affected path fails. `out` is written only on
// success.
bool SvgDocument::Path(std::string_view id, SvgPath& out, std::string& error) const {
    const std::string element = "<path id=\"" + std::string(id) + "\">";
    const auto it = paths_.find(id);
    if (it == paths_.end()) return error = file_ + ": no " + element, false;
    const PathElement& p = it->second;
    if (p.count > 1) return error = file_ + ": " + std::to_string(p.count) + " elements are " + element + "; an outline's id must be unique", false;
    if (!p.transformedBy.empty()) {
        // Describe() writes a path in the same form as `element`, so equal text means the
        // transform is the path's own. An enclosing path with the same id would match too, but the
        // count check above has already refused that case.
        const bool own = p.transformedBy == element;
        error = file_ + ": " + element + (own ? " has a transform" : " is inside " + p.transformedBy + ", which has a transform") +
                "; outlines are read as drawn, so move the points instead";
        return false;
    }
    if (!p.hasD) return error = file_ + ": " + element + " has no d attribute", false;
    SvgPath path;
    std::string why;
    if (!SvgPath::Parse(p.d, path, why)) return error = file_ + ": " + element + ": " + why, false;
    // An outline that parses but comes out empty is refused as well, so success means the caller
    // gets something to draw.
    if (path.Empty()) return error = file_ + ": " + element + " draws nothing", false;
    out = std::move(path);
    return true;
}

}  // namespace engine
