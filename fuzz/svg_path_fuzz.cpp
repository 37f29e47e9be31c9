// Fuzz target: the SVG path reader. An input that starts with '<' is read as an SVG document and
// its outlines "outline" and "outline2" taken from it (the ids the content uses); any other input
// is a path's `d` text. A path that reads is then walked: points and directions along it. A
// document that reads also has its dashed strokes cut, as the renderer has them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/svg_document.h"
#include "platform/svg_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<engine::SvgPath> paths(1);
    if (!text.empty() && text.front() == '<') {
        engine::SvgDocument document;
        if (!engine::SvgDocument::Parse(text, "fuzz.svg", document, error)) return 0;
        std::string cut;
        engine::SvgDocument::CutDashes(text, "fuzz.svg", cut, error);
        paths.clear();
        for (const char* id : {"outline", "outline2"}) {
            engine::SvgPath path;
            if (document.Path(id, path, error)) paths.push_back(std::move(path));
        }
    } else if (!engine::SvgPath::Parse(text, paths[0], error)) {
        return 0;
    }
    for (const engine::SvgPath& path : paths) {
        for (int count : {1, 2, 7}) path.EvenlySpaced(count, 0.0, 1.0);
        path.PointAt(path.Length() / 2);
        path.DirectionAt(path.Length() / 3);
    }
    return 0;
}
