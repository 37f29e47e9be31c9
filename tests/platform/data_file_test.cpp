// Data files: JSON with comments and trailing commas, the line of each value, the messages of
// refused input, and robustness against arbitrary bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/data_file.h"

using engine::DataValue;
using engine::ParseDataFile;
using engine::ParseDataText;

namespace {

// Feeds literal texts to ParseDataText, and a real file in the temp folder to ParseDataFile, then
// checks the resulting DataValue or the exact error text. Input meant to parse mostly goes through
// ParseOk, which reports a refusal with the parser's own message but lets the test go on with the
// value it has. Tests that expect a refusal call the parser directly, because they need the error
// string and the output value afterwards. Positions in messages read source:line:column, both
// counted from 1, where the source is the name or path passed in.
DataValue ParseOk(std::string_view text) {
    DataValue v;
    std::string error;
    EXPECT_TRUE(ParseDataText(text, "t.json", v, error)) << error;
    return v;
}

TEST(DataFile, ReadsEveryKindWithItsLine) {
    const DataValue v = ParseOk(
        "// a scene\n"
        "{\n"
        "  \"n\": -12.5e1, /* inline */ \"i\": 0,\n"
        "  \"s\": \"a\\\"b\\\\c\\/\\n\\t\\u00e9\\ud83d\\ude00\",\n"
        "  \"b\": [true, false, null,],\n"
        "  \"r\": {\"x\": 1,},\n"
        "}\n");
    ASSERT_TRUE(v.IsRecord());
    EXPECT_EQ(v.Line(), 2);
    ASSERT_EQ(v.AsRecord().size(), 5u);
    EXPECT_EQ(v.AsRecord()[0].first, "n") << "members keep file order";
    EXPECT_DOUBLE_EQ(v.Get("n")->AsNumber(), -125.0);
    EXPECT_EQ(v.Get("n")->Line(), 3);
    EXPECT_DOUBLE_EQ(v.Get("i")->AsNumber(), 0.0);
    EXPECT_EQ(v.Get("s")->AsString(), "a\"b\\c/\n\t\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(v.Get("s")->Line(), 4);
    const auto& list = v.Get("b")->AsList();
    // Stops the test on a wrong size, since the lines below index the list directly.
    ASSERT_EQ(list.size(), 3u) << "a trailing comma adds no item";
    EXPECT_TRUE(list[0].AsBool());
    EXPECT_FALSE(list[1].AsBool());
    EXPECT_TRUE(list[2].IsNull());
    EXPECT_EQ(list[2].Line(), 5);
    EXPECT_EQ(v.Get("r")->Line(), 6);
    EXPECT_DOUBLE_EQ(v.Get("r")->Get("x")->AsNumber(), 1.0);
}

TEST(DataFile, ScalarsAndEmptyContainersAtTopLevel) {
    EXPECT_DOUBLE_EQ(ParseOk("  42  ").AsNumber(), 42.0);
    EXPECT_EQ(ParseOk("\"x\" // done").AsString(), "x");
    EXPECT_TRUE(ParseOk("[]").AsList().empty());
    EXPECT_TRUE(ParseOk("{ /* nothing */ }").AsRecord().empty());
    EXPECT_EQ(ParseOk("\xEF\xBB\xBF[1]").AsList().size(), 1u) << "a byte-order mark is skipped";
    EXPECT_EQ(ParseOk("\"caf\xC3\xA9 \xFF\"").AsString(), "caf\xC3\xA9 \xFF") << "bytes pass through unchecked";
    // Too small is accepted while too large is refused: 1e999 is among the error cases below.
    EXPECT_DOUBLE_EQ(ParseOk("1e-400").AsNumber(), 0.0) << "underflow reads as zero";
}

TEST(DataFile, RefusedInputNamesFileLineColumnAndWhat) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\n  \"a\": \"open\n}", "t.json:2:8: unterminated string (a string ends on the line it starts)"},
        {"\"abc", "t.json:1:1: unterminated string (a string ends on the line it starts)"},
        {"[\"a\\q\"]", "t.json:1:5: bad escape '\\q' (use \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX)"},
        {"\"\\u12G4\"", "t.json:1:6: bad escape: \\u needs four hex digits"},
        {"\"\\ud800x\"", "t.json:1:8: bad escape: a high surrogate must be followed by \\u and a low one"},
        {"\"\\udc00\"", "t.json:1:8: bad escape: a low surrogate without a high one"},
        {"{\"a\": 1,\n \"b\": 2,\n \"a\": 3}", "t.json:3:2: duplicate key 'a' in one record"},
        {"{\"a\": 1} x", "t.json:1:10: unexpected 'x' after the end of the value"},
        {"[1] ]", "t.json:1:5: unexpected ']' after the end of the value"},
        {"", "t.json:1:1: the file holds no value"},
        {"// only a comment\n", "t.json:2:1: the file holds no value"},
        {"[1 2]", "t.json:1:4: expected ',' or ']' in a list, found '2'"},
        {"[1,\n  [2,", "t.json:2:3: unterminated list: '[' without ']'"},
        {"{\"a\" 1}", "t.json:1:6: expected ':' after the key, found '1'"},
        {"{a: 1}", "t.json:1:2: expected a quoted key or '}', found 'a'"},
        {"{\"a\": 1", "t.json:1:1: unterminated record: '{' without '}'"},
        {"[,]", "t.json:1:2: expected a value, found ','"},
        {"[tru]", "t.json:1:2: expected a value, found 'tru'"},
        {"[nullx]", "t.json:1:2: expected a value, found 'nullx'"},
        {"[01]", "t.json:1:3: a number cannot start with 0 followed by digits"},
        {"[1.]", "t.json:1:4: expected a digit after the decimal point"},
        {"[-]", "t.json:1:3: expected a digit in the number"},
        {"[1e]", "t.json:1:4: expected a digit in the exponent"},
        {"[12abc]", "t.json:1:4: unexpected 'a' in a number"},
        {"[1e999]", "t.json:1:2: the number is too large"},
        {"/* never closed\n[1]", "t.json:1:1: unterminated comment: /* without */"},
        {"[1] / ", "t.json:1:5: unexpected '/' (comments start with // or /*)"},
        {"[\"a\x01\"]", "t.json:1:4: control character byte 0x01 in a string (write it as an escape)"},
        {"\x01", "t.json:1:1: expected a value, found byte 0x01"},
    };
    for (const Case& c : cases) {
        DataValue v(true, 7);
        std::string error;
        EXPECT_FALSE(ParseDataText(c.text, "t.json", v, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        EXPECT_TRUE(v.IsBool() && v.Line() == 7) << "the output is untouched on error: " << c.text;
    }
}

TEST(DataFile, NestingIsCappedAt256Levels) {
    std::string ok = std::string(256, '[') + std::string(256, ']');
    DataValue v;
    std::string error;
    EXPECT_TRUE(ParseDataText(ok, "deep", v, error)) << error;

    const std::string tooDeep = std::string(257, '[') + std::string(257, ']');
    EXPECT_FALSE(ParseDataText(tooDeep, "deep", v, error));
    // Column 257 is the first bracket past the limit.
    EXPECT_EQ(error, "deep:1:257: nesting deeper than 256 levels");

    // Far deeper than any stack would allow without the cap.
    const std::string huge = std::string(1'000'000, '{') ;
    // A run of '{' never gets deep, because a record must start with a key and the second brace is
    // already refused. Only the run of '[' below reaches the cap.
    EXPECT_FALSE(ParseDataText(huge, "deep", v, error));
    EXPECT_EQ(error, "deep:1:2: expected a quoted key or '}', found '{'");
    const std::string hugeLists = std::string(1'000'000, '[');
    EXPECT_FALSE(ParseDataText(hugeLists, "deep", v, error));
    EXPECT_EQ(error, "deep:1:257: nesting deeper than 256 levels");
}

// Random bytes and random mutations of a valid file: the parser must return, never crash, and
// name a position whenever it refuses.
TEST(DataFile, ArbitraryBytesNeverCrash) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    const std::string seed =
        "{ \"camera\": {\"size\": 5}, // c\n \"objects\": [ {\"name\": \"A\\u00e9\", \"position\": [1, -2.5e3, 0],"
        " /* x */ \"children\": [], \"on\": true, \"off\": null }, ], }";
    const std::string alphabet = "{}[]\",:/*\\ \n\tabcdefnrtu0123456789-+.eE";
    int refused = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        // Even rounds build random text, alternating between arbitrary bytes and characters from
        // the alphabet; odd rounds damage the valid seed with one to four edits.
        if (i % 2 == 0) {
            const size_t length = rng() % 200;
            for (size_t k = 0; k < length; ++k) {
                text += (i % 4 == 0) ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
            }
        } else {
            text = seed;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                const size_t at = rng() % text.size();
                switch (rng() % 3) {
                    case 0: text[at] = static_cast<char>(rng() & 0xFF); break;
                    case 1: text.erase(at, 1 + rng() % 8); break;
                    default: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                }
                // An erase can remove the last bytes, and the next edit would then take a
                // remainder by zero.
                if (text.empty()) text = "x";
            }
        }
        DataValue v;
        std::string error;
        if (!ParseDataText(text, "fuzz", v, error)) {
            ++refused;
            ASSERT_TRUE(error.starts_with("fuzz:")) << error;
            // "fuzz:1:1" is already 8 characters, so a longer message has room for more than the
            // shortest position.
            ASSERT_GT(error.size(), 8u) << error;
        }
    }
    // Only 2000 rounds use random text, so passing this also needs refusals among the damaged
    // seeds.
    EXPECT_GT(refused, 2000) << "most random inputs are not JSON";
}

TEST(DataFile, ReadsFilesAndNamesTheMissingOne) {
    const std::string path = testing::TempDir() + "data_file_test.json";
    {
        // The inner block closes the stream, so the text is on disk before the parser opens the
        // file. Binary mode keeps each \n as one byte.
        std::ofstream out(path, std::ios::binary);
        out << "{\n\"a\": [1,\n 2]\n}\n";
    }
    DataValue v;
    std::string error;
    ASSERT_TRUE(ParseDataFile(path, v, error)) << error;
    EXPECT_EQ(v.Get("a")->AsList()[1].Line(), 3);
    {
        std::ofstream out(path, std::ios::binary);
        out << "{\n\"a\": [1,\n 2\n}\n";
    }
    EXPECT_FALSE(ParseDataFile(path, v, error));
    // The list is still open when the brace arrives, so the message is about the list and not the
    // record.
    EXPECT_EQ(error, path + ":4:1: expected ',' or ']' in a list, found '}'");
    // Removing the file cleans up and also sets up the last case, whose message has a path but no
    // position.
    std::remove(path.c_str());
    EXPECT_FALSE(ParseDataFile(path, v, error));
    EXPECT_EQ(error, path + ": cannot open the file");
}

}  // namespace
