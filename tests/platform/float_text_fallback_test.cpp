// The browser build's float reading and writing (fast_float and a shortest round-trip search,
// standing in for the floating-point from_chars and to_chars its libc++ lacks), held against the
// standard calls of this build: the same value, the same end of reading, the same error.
#define ATELIER_FAST_FLOAT 1
#include "platform/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Texts a scene file, an SVG path, a script or a settings value may hold, and some they must not.
const std::vector<std::string> kTexts = {
    "0", "-0", "1", "-1", "0.5", ".5", "-.5", "5.", "1e5", "1E-3", "-2.5e+2", "12.75px", "3.4028235e38", "1.17549435e-38",
    "1e39", "-1e39", "1e-50", "1e400", "-1e400", "1e-400", "inf", "-inf", "Infinity", "nan", "1.5abc", "1e", "1e+", "1.2.3",
    "abc", "+1", " 1", "", "-", ".", "0x10", "123456789012345678901234567890", "0.000000000000000000000000000000000000000000001",
};

template <class Float>
bool SameValue(Float a, Float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return a == b && std::signbit(a) == std::signbit(b);
}

template <class Float>
void ReadsAsTheStandardDoes(const std::chars_format* format) {
    for (const std::string& text : kTexts) {
        const char* first = text.data();
        const char* last = text.data() + text.size();
        Float ours = 7, theirs = 7;
        const std::from_chars_result a = format ? engine::FloatFromChars(first, last, ours, *format) : engine::FloatFromChars(first, last, ours);
        const std::from_chars_result b = format ? std::from_chars(first, last, theirs, *format) : std::from_chars(first, last, theirs);
        SCOPED_TRACE("'" + text + "' as " + (sizeof(Float) == 4 ? "float" : "double") +
                     (format ? " in format " + std::to_string(static_cast<int>(*format)) : std::string()));
        EXPECT_EQ(a.ec, b.ec);
        EXPECT_EQ(a.ptr - first, b.ptr - first) << "where reading stopped";
        if (a.ec == std::errc() && b.ec == std::errc()) {
            EXPECT_TRUE(SameValue(ours, theirs)) << ours << " against " << theirs;
        }
    }
}

TEST(FloatTextFallback, ReadsEveryTextAsTheStandardCallDoes) {
    ReadsAsTheStandardDoes<float>(nullptr);
    ReadsAsTheStandardDoes<double>(nullptr);
    for (const std::chars_format format : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
        ReadsAsTheStandardDoes<float>(&format);
        ReadsAsTheStandardDoes<double>(&format);
    }
}

TEST(FloatTextFallback, WritesTheShortestTextThatReadsBack) {
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 1.0f / 3.0f, 2.5e-3f, 1e-5f, 123456.78f, 1e20f, 3.4028235e38f,
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 1.17549435e-38f};
    // And a spread of bit patterns over the whole range.
    for (uint32_t bits = 0x00000001; bits < 0x7f800000; bits += 0x00fedcb7) values.push_back(std::bit_cast<float>(bits));
    for (const float value : values) {
        char ours[64], theirs[64];
        const std::to_chars_result a = engine::FloatToChars(ours, ours + sizeof ours, value);
        const std::to_chars_result b = std::to_chars(theirs, theirs + sizeof theirs, value);
        ASSERT_EQ(a.ec, std::errc());
        ASSERT_EQ(b.ec, std::errc());
        const std::string text(ours, a.ptr), standard(theirs, b.ptr);
        SCOPED_TRACE(text + " (the standard call writes " + standard + ")");
        float back = 0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), back).ec, std::errc());
        EXPECT_TRUE(SameValue(back, value)) << "does not read back";
        // As few significant digits as the standard's shortest form: only the notation may differ.
        const auto digits = [](const std::string& s) {
            std::string d;
            for (const char c : s.substr(0, s.find_first_of("eE"))) {
                if (c >= '0' && c <= '9') d += c;
            }
            const size_t lead = d.find_first_not_of('0');
            d = lead == std::string::npos ? "" : d.substr(lead);
            const size_t trail = d.find_last_not_of('0');
            return trail == std::string::npos ? std::string() : d.substr(0, trail + 1);
        };
        EXPECT_LE(digits(text).size(), digits(standard).size());
    }
}

TEST(FloatTextFallback, RefusesABufferTooSmallAndWritesNothingPastIt) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    const std::to_chars_result r = engine::FloatToChars(buffer, buffer + 3, 1.0f / 3.0f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buffer + 3);
    EXPECT_EQ(buffer[3], 'x');
}

// Path data is written with printf's "%.3f"; the faster writing makes the same text, halves of a
// thousandth and all, for any value.
TEST(FloatText, WritesThousandthsAsPrintfDoes) {
    std::vector<double> values = {0, -0.0, 1, -1, 0.0005, -0.0005, 0.0015, 0.0025, 2.5e-4, -4e-4, 0.1 + 0.2, 123.4565, -123.4565,
                                  999.9995, 1e6 + 0.25, 1234.56789, 1e8, 999999.9999995, 1e9, 1e12, -1e300, 5e-324,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // Values about the size of a picture's coordinates, some on a thousandth or half of one.
    uint64_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 6364136223846793005ULL + 1442695040888963407ULL) >> 11; };
    for (int i = 0; i < 200000; ++i) {
        const double unit = static_cast<double>(next()) / 9007199254740992.0;
        const double magnitude = std::pow(10.0, static_cast<double>(next() % 9) - 3);
        double v = (unit * 2 - 1) * magnitude;
        if (i % 3 == 1) v = std::round(v * 1000) / 1000;
        if (i % 3 == 2) v = (std::round(v * 1000) + 0.5) / 1000;
        values.push_back(v);
    }
    char ours[400], theirs[400];
    for (const double v : values) {
        const std::to_chars_result r = engine::ThousandthsToChars(ours, ours + sizeof ours, v);
        ASSERT_EQ(r.ec, std::errc());
        std::snprintf(theirs, sizeof theirs, "%.3f", v);
        ASSERT_EQ(std::string(ours, r.ptr), std::string(theirs)) << std::hexfloat << v;
    }
    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    for (const double v : {1234.5, 12345.0, 1e300}) {
        const std::to_chars_result r = engine::ThousandthsToChars(small, small + 5, v);
        EXPECT_EQ(r.ec, std::errc::value_too_large) << v;
        EXPECT_EQ(r.ptr, small + 5);
        EXPECT_EQ(small[5], 'x');
    }
}

}  // namespace
