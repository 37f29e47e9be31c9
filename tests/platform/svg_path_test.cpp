// SVG paths: lengths of known shapes, sampling by arc length, the commands and their relative
// forms, refused input, and a shipped outline in world units.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets.h"
#include "platform/svg_path.h"

using engine::SvgPath;
using engine::Vec2;

namespace {

SvgPath Parsed(std::string_view d) {
    // The helper returns a value, so it cannot use ASSERT, which needs a void function. After a
    // refused parse the calling test therefore goes on with whatever is in path, and the first
    // failure printed is the one to read.
    SvgPath path;
    std::string error;
    EXPECT_TRUE(SvgPath::Parse(d, path, error)) << d << ": " << error;
    return path;
}

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance, const std::string& what = "") {
    // The tolerance applies to each axis on its own, so a point may be off by that much in x and
    // in y at once.
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST(SvgPath, TheSameSquareInEveryNotationIs400Long) {
    // The five forms cover absolute commands, H and V, relative commands, extra number pairs after
    // M taken as lines, and text without spaces. The fourth returns to 0 0 by a line instead of Z,
    // so its length matches although it is not closed.
    for (const char* d : {"M 0 0 L 100 0 L 100 100 L 0 100 Z", "M0,0 H100 V100 H0 z", "m 0 0 l 100 0 0 100 -100 0 z",
                          "M0 0 100 0 100 100 0 100 0 0", "m0 0h100v100h-100Z"}) {
        const SvgPath square = Parsed(d);
        EXPECT_NEAR(square.Length(), 400.0, 1e-9) << d;
        // 150 is the first side of 100 plus 50 along the second, which gives (100, 50). The next
        // sample, 399.5, lies half a unit before the start, on the side that Z draws in four of
        // the forms.
        ExpectNear(square.PointAt(150), {100, 50}, 1e-4f, d);
        ExpectNear(square.PointAt(399.5), {0, 0.5f}, 1e-4f, d);
    }
    EXPECT_TRUE(Parsed("M 0 0 H 100 V 100 H 0 Z").Closed());
    EXPECT_FALSE(Parsed("M 0 0 H 100 V 100 H 0 V 0").Closed()) << "only Z closes";
}

TEST(SvgPath, PointAtClampsToTheEndsAndGivesTheDirection) {
    const SvgPath line = Parsed("M 10 10 L 40 50");  // a 3-4-5 triangle: 50 long
    EXPECT_DOUBLE_EQ(line.Length(), 50.0);
    // Distances outside 0 to 50 give the nearest end instead of running on along the line. 25 is
    // half way, so (25, 30).
    ExpectNear(line.PointAt(-5), {10, 10}, 1e-6f);
    ExpectNear(line.PointAt(25), {25, 30}, 1e-5f);
    ExpectNear(line.PointAt(1e9), {40, 50}, 1e-6f);
    // The direction has unit length: (30, 40) divided by 50.
    ExpectNear(line.DirectionAt(10), {0.6f, 0.8f}, 1e-6f);
}

// Four cubic quarters with the usual 0.5523 handle trace a circle within a few parts in ten
// thousand: the length is 2 pi r and every sample lies on the radius.
TEST(SvgPath, CubicCircleHasTheCircumference) {
    // The handle length for a radius of 100, about 55.23 units from each end of a quarter along
    // its tangent.
    const double k = 0.5522847498 * 100;
    char d[256];
    std::snprintf(d, sizeof d, "M 100 0 C 100 %f %f 100 0 100 C %f 100 -100 %f -100 0 C -100 %f %f -100 0 -100 C %f -100 100 %f 100 0 Z", k, k, -k,
                  k, -k, -k, k, -k);
    const SvgPath circle = Parsed(d);
    // The allowed error is 5e-4 of the circumference, about 0.31 on 628.3. It covers the cubic's
    // own deviation from a circle as well as the measuring.
    EXPECT_NEAR(circle.Length(), 2 * M_PI * 100, 2 * M_PI * 100 * 5e-4);
    // 37 shares no factor with the four quarters, so apart from the first sample the points fall
    // between the joins, where the curve strays from the circle.
    for (const Vec2 p : circle.EvenlySpaced(37)) EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, 0.05);
    // Smooth continuation: S mirrors the previous control point, so this is the same circle.
    std::snprintf(d, sizeof d, "M 100 0 C 100 %f %f 100 0 100 S -100 %f -100 0 S %f -100 0 -100 S 100 %f 100 0 Z", k, k, k, -k, -k);
    // The tolerance is far tighter than the one for the circumference, because both notations
    // describe the same curve and should share the same error.
    EXPECT_NEAR(Parsed(d).Length(), circle.Length(), 1e-6);
}

TEST(SvgPath, QuadraticAndSmoothQuadratic) {
    // A parabola y = x^2 / 100 from -100 to 100, as one Q, and as two halves with T.
    const SvgPath one = Parsed("M -100 100 Q 0 -100 100 100");
    // T mirrors the control point (-50, 0) about the join (0, 0), giving (50, 0), which is the
    // control point the right half of the parabola needs.
    const SvgPath two = Parsed("M -100 100 Q -50 0 0 0 T 100 100");
    // Arc length of y = x^2/100 over [-100, 100]: exact value 2 * integral_0^100 sqrt(1 + (x/50)^2) dx.
    const double a = 2.0;  // x/50 at x = 100
    // With u = x/50 the integral becomes 50 times that of sqrt(1 + u^2) from 0 to 2, whose value
    // is half of the bracket. The result is about 295.79.
    const double exact = 2 * 50 * 0.5 * (a * std::sqrt(1 + a * a) + std::asinh(a));
    EXPECT_NEAR(one.Length(), exact, exact * 1e-4);
    EXPECT_NEAR(two.Length(), exact, exact * 1e-4);
    ExpectNear(one.PointAt(one.Length() / 2), {0, 0}, 1e-3f, "the middle of a symmetric curve");
    // In the relative form both pairs count from the current point (-100, 100): the control
    // becomes (0, -100) and the end (100, 100).
    EXPECT_NEAR(Parsed("m -100 100 q 100 -200 200 0").Length(), one.Length(), 1e-9) << "relative form";
}

TEST(SvgPath, EvenlySpacedPointsOnOpenAndClosedPaths) {
    const SvgPath square = Parsed("M 0 0 H 100 V 100 H 0 Z");
    // On a whole closed loop the step is the length divided by the count, 400 / 8 = 50. A ninth
    // point would land on the start again.
    const std::vector<Vec2> loop = square.EvenlySpaced(8);
    ASSERT_EQ(loop.size(), 8u);
    const Vec2 expected[] = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}};
    for (size_t i = 0; i < 8; ++i) ExpectNear(loop[i], expected[i], 1e-4f, "closed: the last point does not repeat the first");

    // The last two arguments are fractions of the length. From 0 to 0.5 is 200 units, and since
    // both ends are included, three points lie 100 apart.
    const std::vector<Vec2> half = square.EvenlySpaced(3, 0.0, 0.5);
    ASSERT_EQ(half.size(), 3u);
    ExpectNear(half[0], {0, 0}, 1e-4f);
    ExpectNear(half[1], {100, 0}, 1e-4f);
    ExpectNear(half[2], {100, 100}, 1e-4f, "a part of a loop includes both ends");

    const SvgPath open = Parsed("M 0 0 L 90 0");
    // An open path has one gap fewer than points: 90 / 3 = 30.
    const std::vector<Vec2> four = open.EvenlySpaced(4);
    ASSERT_EQ(four.size(), 4u);
    for (size_t i = 0; i < 4; ++i) ExpectNear(four[i], {30.0f * static_cast<float>(i), 0}, 1e-4f, "open: both ends");
    ASSERT_EQ(open.EvenlySpaced(1).size(), 1u);
    // A single point has no gap to divide by, so it sits at the start of the range: 0.5 of 90 is
    // 45.
    ExpectNear(open.EvenlySpaced(1, 0.5)[0], {45, 0}, 1e-4f);
    EXPECT_TRUE(open.EvenlySpaced(0).empty());

    // Along a curve the spacing is by arc length, not by curve parameter.
    const SvgPath curve = Parsed("M 0 0 C 0 0 0 0 100 100");  // parameter speed varies a lot
    // Three control points coincide, so the curve is a straight diagonal travelled as the cube of
    // the parameter. Chords therefore equal arc lengths, about 14.14 each. Equal parameter steps
    // would make the first chord only about 0.14 long.
    const std::vector<Vec2> onCurve = curve.EvenlySpaced(11);
    for (size_t i = 1; i < onCurve.size(); ++i) {
        const double chord = std::hypot(onCurve[i].x - onCurve[i - 1].x, onCurve[i].y - onCurve[i - 1].y);
        EXPECT_NEAR(chord, curve.Length() / 10, 0.05) << i;
    }
}

TEST(SvgPath, MovesStartSubpathsWhoseGapsDoNotCount) {
    const SvgPath twoLines = Parsed("M 0 0 h 10 M 100 100 h 10 m 5 0 M 3 3");
    EXPECT_EQ(twoLines.Subpaths().size(), 2u) << "a move with no drawing adds nothing";
    EXPECT_DOUBLE_EQ(twoLines.Length(), 20.0);
    // 15 uses up the 10 of the first line and goes 5 into the second. Counting the gap between
    // them would put the point somewhere else.
    ExpectNear(twoLines.PointAt(15), {105, 100}, 1e-5f);
    // After Z a drawing command starts again from the subpath's start.
    const SvgPath afterClose = Parsed("M 10 10 h 10 v 10 z l 0 -5");
    ASSERT_EQ(afterClose.Subpaths().size(), 2u);
    // Z brings the current point back to (10, 10), so the relative line ends at (10, 5). Had it
    // stayed at (20, 20), the end would be (20, 15).
    ExpectNear(afterClose.Subpaths()[1].points.back(), {10, 5}, 1e-6f);
    // The first subpath is closed and the second is not, so one closed part is not enough for the
    // whole path to count as closed.
    EXPECT_FALSE(afterClose.Closed());
    EXPECT_NEAR(Parsed("M0-5L10-5").Length(), 10.0, 1e-9) << "a sign separates numbers";
    EXPECT_NEAR(Parsed("M0 0L.5.5").Length(), std::sqrt(0.5), 1e-9) << "a second point separates numbers";
    EXPECT_NEAR(Parsed("M0 0L1e2 0").Length(), 100.0, 1e-9);
    EXPECT_TRUE(Parsed("").Empty());
}

TEST(SvgPath, RefusedInputSaysWhereAndWhy) {
    struct Case {
        const char* d;
        const char* message;
    };
    // Positions count from 1. When the text runs out, the position is one past its end: "M 0 0 L
    // 10" has 10 characters and reports 11.
    const Case cases[] = {
        {"M 0 0 A 10 10 0 0 1 20 20", "at character 7: elliptical arcs (A) are not supported; draw the curve with C"},
        {"L 10 10", "at character 1: a path starts with a move (M)"},
        {"10 10", "at character 1: a path starts with a move (M)"},
        {"M 0 0 X 1", "at character 7: unknown command 'X'"},
        {"M 0 0 L 10", "at character 11: expected a number before the end"},
        {"M 0 0 C 1 2 3 4 5 L", "at character 19: expected a number, found 'L'"},
        {"M 0 0 L - 5", "at character 9: malformed number"},
        {"M 0 0 L 1e999 0", "at character 9: number out of range"},
        {"M 0 0 L 1 1 Z 5 5", "at character 15: numbers after Z need a command"},
    };
    for (const Case& c : cases) {
        // The path starts as a line of length 1, so a parse that cleared it or stored the commands
        // read before the error would change the length checked below.
        SvgPath path = SvgPath::FromPoints({{1, 1}, {2, 1}}, false);
        std::string error;
        EXPECT_FALSE(SvgPath::Parse(c.d, path, error)) << c.d;
        EXPECT_EQ(error, c.message) << c.d;
        EXPECT_DOUBLE_EQ(path.Length(), 1.0) << "untouched on error: " << c.d;
    }
}

TEST(SvgPath, ShippedOutlineConvertsToWorldUnits) {
    SvgPath outline;
    std::string error;
    engine::Assets assets;
    ASSERT_TRUE(assets.SvgPathById("art/outline_sneaker_sole.svg", "outline", outline, error)) << error;
    EXPECT_TRUE(outline.Closed());
    // PointAt works in the drawing's units and the conversion comes afterwards, so a start at x =
    // -2.41 in the world is -241 in the file.
    const Vec2 start = engine::SvgToWorld(outline.PointAt(0));
    EXPECT_NEAR(start.x, -2.41f, 1e-5f);
    EXPECT_NEAR(start.y, 0.0f, 1e-5f);
    // Values away from zero show both the scale of 100 and the flipped sign, which the start point
    // above cannot show for y because its y is 0.
    const Vec2 below = engine::SvgToWorld({50, 80});
    EXPECT_FLOAT_EQ(below.x, 0.5f);
    EXPECT_FLOAT_EQ(below.y, -0.8f) << "SVG Y grows down, world Y up";
}

}  // namespace
