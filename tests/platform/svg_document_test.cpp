// The SVG reader: the picture's size from the root element, outlines found by id, and the table
// of what it refuses (each refusal names the file and the element). Every SVG the game ships
// must still read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <string>

#include "platform/assets.h"
#include "platform/svg_document.h"

using engine::SvgDocument;
using engine::SvgPath;
using engine::Vec2;

namespace {

namespace fs = std::filesystem;

TEST(SvgDocument, SizeComesFromTheViewBoxElseWidthAndHeight) {
    struct Case {
        // The name is printed when a case fails, since the documents are too long to tell apart in
        // the test output.
        const char* name;
        const char* doc;
        engine::SvgBox box;
    };
    // The numbers differ between the two sources where it matters: with width 10 and a viewBox 28
    // wide, the result shows which one was used. Width and height alone give a box whose origin is
    // 0,0. The prolog case hides another svg element with a 1 by 1 viewBox inside a comment, so
    // reading that one would give the wrong size.
    const Case cases[] = {
        {"viewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128"><rect/></svg>)", {0, 0, 128, 128}},
        {"viewBox wins over width/height", R"(<svg width="10" height="10" viewBox="-14 -14 28 28"/>)", {-14, -14, 28, 28}},
        {"commas and extra spaces", "<svg viewBox=' 0,0, 220.5 ,100 '/>", {0, 0, 220.5f, 100}},
        {"width/height only", R"(<svg width="300" height="150"></svg>)", {0, 0, 300, 150}},
        {"px units", R"(<svg width="64px" height=" 32 px"></svg>)", {0, 0, 64, 32}},
        {"prolog, comment and doctype first",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <svg viewBox=\"0 0 1 1\"> -->\n<!DOCTYPE svg>\n<svg\n  viewBox=\"0 0 50 40\"/>",
         {0, 0, 50, 40}},
    };
    for (const Case& c : cases) {
        SvgDocument doc;
        std::string error;
        // A failed parse ends the whole test at this case, because the box of a document that was
        // not read says nothing.
        ASSERT_TRUE(SvgDocument::Parse(c.doc, "art/x.svg", doc, error)) << c.name << ": " << error;
        EXPECT_EQ(doc.Box(), c.box) << c.name;
    }
    SvgDocument doc;
    std::string error;
    ASSERT_TRUE(SvgDocument::Parse(R"(<svg viewBox="0 0 250 50"/>)", "art/x.svg", doc, error)) << error;
    EXPECT_FLOAT_EQ(doc.WorldSize().x, 250 / engine::kSvgUnitsPerWorldUnit);
    // The height is compared with a plain number, which pins the scale itself: 50 units giving 0.5
    // means 100 SVG units to one world unit. The width check above follows the constant and would
    // pass with another scale.
    EXPECT_FLOAT_EQ(doc.WorldSize().y, 0.5f);
}

TEST(SvgDocument, FindsOutlinesByIdAndSkipsWhatIsNotAPath) {
    // Each path or lookalike draws a different length, so the length tells which element was read:
    // 1 inside the comment, 2 for the longer tag name, 3 for "other" and 5 for the path without an
    // id. The wanted outline is 300 + 400 = 700. It also has line breaks between its attributes
    // and sits inside a group.
    const char* text =
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">\n"
        "<!-- <path id=\"outline\" d=\"M 0 0 h 1\"/> -->\n"
        "<pathology id=\"outline\" d=\"M 0 0 h 2\"/>\n"
        "<path d='M 0 0 h 3' id='other' data-x=\"a &gt; b\"/>\n"
        "<g><path\n  fill=\"none\"\n  id=\"outline\"\n  d=\"M 0 0 h 300 v 400\"/></g>\n"
        "<path transform=\"scale(2)\" d=\"M 0 0 h 5\"/>\n"  // drawn only: its transform does not matter
        "</svg>\n";
    SvgDocument doc;
    std::string error;
    ASSERT_TRUE(SvgDocument::Parse(text, "art/o.svg", doc, error)) << error;
    SvgPath path;
    ASSERT_TRUE(doc.Path("outline", path, error)) << error;
    EXPECT_DOUBLE_EQ(path.Length(), 700.0) << "comments and other tags are skipped, groups without transforms are fine";
    // The same path object is reused, so a second successful read has to replace the 700 long
    // outline rather than add to it.
    ASSERT_TRUE(doc.Path("other", path, error)) << error;
    EXPECT_DOUBLE_EQ(path.Length(), 3.0) << "single quotes, id after d";
}

// Everything the reader cannot honour is refused with the file and the element named, and the
// output is left as it was.
TEST(SvgDocument, RefusesWhatItCannotHonour) {
    struct Case {
        const char* name;
        const char* doc;
        const char* id;  // null: the document itself is refused
        const char* message;
    };
    const char* kTransforms =
        R"~(<svg viewBox="0 0 10 10"><path id="moved" transform="translate(5 0)" d="M 0 0 h 1"/>)~"
        R"~(<g id="arm" transform="rotate(10)"><g><path id="held" d="M 0 0 h 1"/></g></g>)~"
        R"~(<g transform="scale(2)"><path id="anonymous" d="M 0 0 h 1"/></g>)~"
        R"~(<path id="twice" d="M 0 0 h 1"/><path id="twice" d="M 0 0 h 2"/>)~"
        R"~(<path id="arc" d="M 0 0 a 1 1 0 0 1 2 2"/><path id="blank" d=""/><path id="nod"/></svg>)~";
    const Case cases[] = {
        {"transform on the path", kTransforms, "moved",
         "art/o.svg: <path id=\"moved\"> has a transform; outlines are read as drawn, so move the points instead"},
        {"transform on a group ancestor", kTransforms, "held",
         "art/o.svg: <path id=\"held\"> is inside <g id=\"arm\">, which has a transform; outlines are read as drawn, so move the points instead"},
        {"transform on a group without id", kTransforms, "anonymous",
         "art/o.svg: <path id=\"anonymous\"> is inside <g>, which has a transform; outlines are read as drawn, so move the points instead"},
        {"transform on the root", R"~(<svg viewBox="0 0 1 1" transform="scale(2)"><path id="p" d="M 0 0 h 1"/></svg>)~", "p",
         "art/o.svg: <path id=\"p\"> is inside <svg>, which has a transform; outlines are read as drawn, so move the points instead"},
        {"missing path id", kTransforms, "missing", "art/o.svg: no <path id=\"missing\">"},
        {"two paths with one id", kTransforms, "twice", "art/o.svg: 2 elements are <path id=\"twice\">; an outline's id must be unique"},
        {"elliptical arc", kTransforms, "arc",
         "art/o.svg: <path id=\"arc\">: at character 7: elliptical arcs (A) are not supported; draw the curve with C"},
        {"empty d", kTransforms, "blank", "art/o.svg: <path id=\"blank\"> draws nothing"},
        {"no d", kTransforms, "nod", "art/o.svg: <path id=\"nod\"> has no d attribute"},
        {"unknown unit on width", R"(<svg width="10mm" height="10"/>)", nullptr,
         "art/o.svg: width \"10mm\" is not a length in px (or without a unit)"},
        {"unknown unit beside a viewBox", R"(<svg viewBox="0 0 1 1" width="1" height="2em"/>)", nullptr,
         "art/o.svg: height \"2em\" is not a length in px (or without a unit)"},
        {"percent width", R"(<svg width="100%" height="50"/>)", nullptr, "art/o.svg: width \"100%\" is not a length in px (or without a unit)"},
        {"malformed file", "<svg viewBox=\"0 0 1 1\">\n<path id=\"p\" d=\"M 0 0 h 1\">\n</svg>", nullptr,
         "art/o.svg:3: not well-formed XML: Start-end tags mismatch"},
        {"unquoted value", R"(<svg viewBox=0/>)", nullptr, "art/o.svg:1: not well-formed XML: Error parsing element attribute"},
        {"attribute named twice", R"(<svg viewBox="0 0 1 1"><g><path d="M 0 0 h 1" stroke-linecap="round" fill="red" stroke-linecap="butt"/></g></svg>)",
         nullptr, "art/o.svg: not well-formed XML: <path> names the attribute stroke-linecap twice"},
        {"root attribute named twice", R"(<svg viewBox="0 0 1 1" width="1" viewBox="0 0 2 2"/>)", nullptr,
         "art/o.svg: not well-formed XML: <svg> names the attribute viewBox twice"},
        {"unterminated comment", "<!-- <svg viewBox=\"0 0 1 1\">", nullptr, "art/o.svg:1: not well-formed XML: Error parsing comment"},
        {"empty file", "", nullptr, "art/o.svg: the file has no <svg> root element"},
        {"root is not svg", R"(<html><svg viewBox="0 0 1 1"/></html>)", nullptr, "art/o.svg: the root element is not <svg> but <html>"},
        {"svg-like name", R"(<svgx viewBox="0 0 1 1"/>)", nullptr, "art/o.svg: the root element is not <svg> but <svgx>"},
        {"no size at all", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)", nullptr,
         "art/o.svg: the <svg> element has no viewBox and no width and height"},
        {"width without height", R"(<svg width="10"/>)", nullptr, "art/o.svg: the <svg> element has no viewBox and no width and height"},
        {"viewBox of three numbers", R"(<svg viewBox="0 0 10"/>)", nullptr, "art/o.svg: viewBox \"0 0 10\" is not four numbers"},
        {"viewBox with a word", R"(<svg viewBox="0 0 abc 10" width="5" height="5"/>)", nullptr, "art/o.svg: viewBox \"0 0 abc 10\" is not four numbers"},
        {"viewBox of zero width", R"(<svg viewBox="0 0 0 10"/>)", nullptr, "art/o.svg: viewBox \"0 0 0 10\" has no positive size"},
        {"negative height", R"(<svg width="10" height="-4"/>)", nullptr, "art/o.svg: width and height must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SvgDocument doc;
        std::string error;
        const bool parsed = SvgDocument::Parse(c.doc, "art/o.svg", doc, error);
        if (!c.id) {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(doc.File(), "") << "untouched on error";
            EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message);
            continue;
        }
        ASSERT_TRUE(parsed) << error;
        SvgPath path = SvgPath::FromPoints({{0, 0}, {0, 9}}, false);
        EXPECT_FALSE(doc.Path(c.id, path, error));
        EXPECT_EQ(error, c.message);
        EXPECT_DOUBLE_EQ(path.Length(), 9.0) << "untouched on error";
    }
}

std::string Nested(int depth) {
    std::string text = "<svg viewBox=\"0 0 10 10\">";
    for (int i = 1; i < depth; ++i) text += "<g id=\"g" + std::to_string(i + 1) + "\">";
    for (int i = 1; i < depth; ++i) text += "</g>";
    return text + "</svg>";
}

std::string ManySegments(long segments) {
    std::string d = "M 0 0";
    for (long i = 1; i < segments; ++i) d += " L " + std::to_string(i % 10) + " 1";
    return "<svg viewBox=\"0 0 10 10\"><path id=\"long\" d=\"" + d + "\"/></svg>";
}

// What the rasteriser could not finish is refused before it is drawn: deep nesting (which also
// overflowed this reader's own stack at 30,000 levels), too many segments, a dash pattern too
// fine for the stroke's length, however the pattern reaches the element.
TEST(SvgDocument, RefusesWhatTheRasteriserCouldNotFinish) {
    const struct {
        const char* name;
        std::string doc;
        const char* message;  // null: reads
    } cases[] = {
        {"nesting at the bound", Nested(engine::kMaxSvgDepth), nullptr},
        {"nesting past the bound", Nested(engine::kMaxSvgDepth + 1), "art/d.svg: <g id=\"g65\"> is nested 65 elements deep; at most 64 are read"},
        {"thirty thousand groups", Nested(30000), "art/d.svg: <g id=\"g65\"> is nested 65 elements deep; at most 64 are read"},
        {"segments at the bound", ManySegments(engine::kMaxSvgSegments), nullptr},
        {"segments past the bound", ManySegments(engine::kMaxSvgSegments + 1),
         "art/d.svg: <path id=\"long\"> brings the file's path segments past 50000"},
        {"a shipped dash pattern", R"(<svg viewBox="0 0 100 100"><path d="M 0 0 C 50 0 50 100 100 100" stroke-dasharray="6 5"/></svg>)", nullptr},
        {"a fine dash on a path",
         R"(<svg viewBox="0 0 100 100"><path id="p" d="M0 0 h 100 v 100" stroke="#000" stroke-dasharray="0.001"/></svg>)",
         "art/d.svg: <path id=\"p\"> has a dash pattern too fine for its length (a round of 0.002 over about 200 units makes more than 10000 dashes)"},
        {"a fine dash from a group's style on a circle",
         R"(<svg viewBox="0 0 100 100"><g style="stroke:#000; stroke-dasharray: 0.01, 0.01"><circle id="c" r="40"/></g></svg>)",
         "art/d.svg: <circle id=\"c\"> has a dash pattern too fine for its length (a round of 0.02 over about 251.3 units makes more than 10000 dashes)"},
        {"an arc counts by its radius",
         R"(<svg viewBox="0 0 100 100"><path id="a" d="M 0 0 a 1000 1000 0 1 1 1 0" stroke-dasharray="0.1 0.1"/></svg>)",
         "art/d.svg: <path id=\"a\"> has a dash pattern too fine for its length (a round of 0.2 over about 6283 units makes more than 10000 dashes)"},
        {"none turns an inherited pattern off",
         R"(<svg viewBox="0 0 100 100" stroke-dasharray="0.001"><line x1="0" y1="0" x2="1" y2="0"/><g stroke-dasharray="none"><rect width="90" height="90"/></g></svg>)",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SvgDocument doc;
        std::string error;
        EXPECT_EQ(SvgDocument::Parse(c.doc, "art/d.svg", doc, error), c.message == nullptr);
        EXPECT_EQ(error, c.message ? c.message : "");
    }
}

// The renderer reads pictures through Assets::ReadPicture: a refused SVG never reaches the
// rasteriser, while a PNG or a good SVG comes back whole.
TEST(SvgDocument, PicturesForDrawingPassTheReadersChecks) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("atelier_svg_pictures_" + std::to_string(::getpid()));
    fs::create_directories(folder / "art");
    const std::string fine = R"(<svg viewBox="0 0 10 10"><path id="p" d="M0 0 h 1000" stroke-dasharray=".01"/></svg>)";
    const std::string good = R"(<svg viewBox="0 0 10 10"><path d="M0 0 h 10" stroke="#000"/></svg>)";
    std::ofstream(folder / "art/fine.svg") << fine;
    std::ofstream(folder / "art/good.svg") << good;
    std::ofstream(folder / "art/fine.png") << fine;  // not read as SVG
    engine::Assets assets(folder.string());
    std::string bytes, error;
    EXPECT_FALSE(assets.ReadPicture("art/fine.svg", bytes, error));
    EXPECT_EQ(error.rfind("art/fine.svg: <path id=\"p\"> has a dash pattern too fine", 0), 0u) << error;
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(assets.ReadPicture("art/good.svg", bytes, error)) << error;
    EXPECT_EQ(bytes, good);
    EXPECT_TRUE(assets.ReadPicture("art/fine.png", bytes, error)) << error;
    EXPECT_EQ(bytes, fine);
    fs::remove_all(folder);
}

// The `d` of the path that strokes the dashes in CutDashes' output (the one element whose
// pattern is "none"), or "" when there is none.
std::string DashesOf(const std::string& svg) {
    const size_t mark = svg.find("stroke-dasharray=\"none\"");
    if (mark == std::string::npos) return "";
    const size_t tag = svg.rfind('<', mark);
    const size_t d = svg.find(" d=\"", tag);
    if (d == std::string::npos || d > svg.find('>', tag)) return "";
    return svg.substr(d + 4, svg.find('"', d + 4) - d - 4);
}

// Dashed strokes reach the rasteriser as their dashes, each an open subpath of its own, laid out
// by the pattern, its offset and the outline's own start; the element keeps its fill.
TEST(SvgDocument, DashedStrokesAreCutIntoTheirDashes) {
    struct Case {
        const char* element;  // inside <svg viewBox="0 0 100 100">
        size_t dashes;
        Vec2 firstFrom, firstTo, lastFrom, lastTo;
    };
    const Case cases[] = {
        {R"(<path d="M0 0 L100 0" stroke="#000" stroke-dasharray="10 5"/>)", 7, {0, 0}, {10, 0}, {90, 0}, {100, 0}},
        {R"(<path d="M0 0 L100 0" stroke="#000" stroke-dasharray="10 5" stroke-dashoffset="3"/>)", 7, {0, 0}, {7, 0}, {87, 0}, {97, 0}},
        // Before the start of the round: the path starts 11 into it, in the gap.
        {R"(<path d="M0 0 L100 0" stroke="#000" stroke-dasharray="10 5" stroke-dashoffset="-4"/>)", 7, {4, 0}, {14, 0}, {94, 0}, {100, 0}},
        {R"(<line x1="0" y1="0" x2="100" y2="0" stroke="#000" stroke-dasharray="10"/>)", 5, {0, 0}, {10, 0}, {80, 0}, {90, 0}},
        {R"(<g stroke-dasharray="10 5"><line x1="0" y1="0" x2="100" y2="0" stroke="#000"/></g>)", 7, {0, 0}, {10, 0}, {90, 0}, {100, 0}},
        {R"(<path d="M0 0 L100 0" style="stroke:#000; stroke-dasharray: 10 5"/>)", 7, {0, 0}, {10, 0}, {90, 0}, {100, 0}},
        // A dash round a corner keeps the corner; one ends where the outline closes.
        {R"(<rect x="0" y="0" width="20" height="10" fill="#fff" stroke="#000" stroke-dasharray="15 5"/>)", 3, {0, 0}, {15, 0}, {10, 10}, {0, 5}},
        // A ring starts at its right and runs on down; its last dash ends where the ring began.
        {R"(<circle cx="50" cy="50" r="40" fill="none" stroke="#000" stroke-dasharray="12 4"/>)", 16, {90, 50}, {88.2f, 61.7f}, {88.4f, 38.8f}, {90, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::string svg = std::string(R"(<svg viewBox="0 0 100 100">)") + c.element + "</svg>";
        std::string out, error;
        ASSERT_TRUE(SvgDocument::CutDashes(svg, "art/d.svg", out, error)) << error;
        SvgPath dashes;
        ASSERT_TRUE(SvgPath::Parse(DashesOf(out), dashes, error)) << out << ": " << error;
        const auto& subpaths = dashes.Subpaths();
        ASSERT_EQ(subpaths.size(), c.dashes) << out;
        auto near = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.5f; };
        EXPECT_TRUE(near(subpaths.front().points.front(), c.firstFrom)) << out;
        EXPECT_TRUE(near(subpaths.front().points.back(), c.firstTo)) << out;
        EXPECT_TRUE(near(subpaths.back().points.front(), c.lastFrom)) << out;
        EXPECT_TRUE(near(subpaths.back().points.back(), c.lastTo)) << out;
        for (const auto& sub : subpaths) EXPECT_FALSE(sub.closed);
        // The element itself strokes no more.
        EXPECT_NE(out.find(R"(stroke="none")"), std::string::npos) << out;
    }
    // A filled shape keeps its fill; the dashes carry no fill of their own.
    std::string out, error;
    ASSERT_TRUE(SvgDocument::CutDashes(R"(<svg viewBox="0 0 100 100"><rect width="20" height="10" fill="#fff" stroke="#000" stroke-dasharray="15 5"/></svg>)",
                                       "art/d.svg", out, error));
    EXPECT_NE(out.find(R"(<rect width="20" height="10" fill="#fff" stroke="none")"), std::string::npos) << out;
    EXPECT_NE(out.find(R"(fill="none")"), std::string::npos) << out;

    // Nothing dashed, or a pattern of none: the text comes back as it was.
    for (const std::string& solid : {std::string(R"(<svg viewBox="0 0 10 10"><path d="M0 0 h 10" stroke="#000"/></svg>)"),
                                    std::string(R"(<svg viewBox="0 0 10 10"><path d="M0 0 h 10" stroke="#000" stroke-dasharray="none"/></svg>)")}) {
        ASSERT_TRUE(SvgDocument::CutDashes(solid, "art/d.svg", out, error)) << error;
        EXPECT_EQ(out.find("<path", out.find("<path") + 1), std::string::npos) << out;  // no second path
        EXPECT_EQ(out.find(R"(stroke="none")"), std::string::npos) << out;
    }
}

// What the reader refuses is refused here too, and so are more dash points than the bound.
TEST(SvgDocument, CuttingDashesRefusesWhatItCannotFinish) {
    std::string out = "untouched", error;
    EXPECT_FALSE(SvgDocument::CutDashes(R"(<svg viewBox="0 0 10 10"><path d="M0 0 h 1000" stroke-dasharray=".01"/></svg>)", "art/d.svg", out, error));
    EXPECT_EQ(error.rfind("art/d.svg: <path> has a dash pattern too fine", 0), 0u) << error;
    // Each path is within the reader's dash bound (10,000 dashes of two points), the file is not.
    std::string many = R"(<svg viewBox="0 0 10 10">)";
    for (int i = 0; i < 11; ++i) many += R"(<path d="M0 0 h 1000" stroke="#000" stroke-dasharray=".05"/>)";
    many += "</svg>";
    EXPECT_FALSE(SvgDocument::CutDashes(many, "art/d.svg", out, error));
    EXPECT_EQ(error, "art/d.svg: <path> brings the points of the file's dashes past " + std::to_string(engine::kMaxSvgDashPoints));
    EXPECT_EQ(out, "untouched");
}

// Every SVG under content/ reads, and every outline a scene or clip names reads too (the content
// tests load those scenes; this names the file when one goes wrong).
TEST(SvgDocument, EverySvgTheGameShipsReads) {
    engine::Assets assets;
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets.Root())) {
        if (entry.path().extension() != ".svg") continue;
        std::string error;
        const std::string file = fs::relative(entry.path(), assets.Root()).string();
        EXPECT_TRUE(assets.Svg(file, error)) << error;
        std::string bytes;
        EXPECT_TRUE(assets.ReadPicture(file, bytes, error)) << error;  // its dashes cut
        ++checked;
    }
    EXPECT_GT(checked, 40);
    for (const char* file : {"art/outline_sneaker_sole.svg", "art/outline_sneaker_midsole.svg"}) {
        for (const char* id : {"outline", "outline2"}) {
            SvgPath path;
            std::string error;
            EXPECT_TRUE(assets.SvgPathById(file, id, path, error)) << error;
        }
    }
}

}  // namespace
