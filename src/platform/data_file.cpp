// Data files: a recursive-descent reader of JSON with comments and trailing commas. See
// data_file.h for the accepted language and the form of its messages.
#include "platform/data_file.h"
#include "platform/file_read.h"
#include "platform/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <unordered_set>

namespace engine {
namespace {

// Turns JSON text, with comments and trailing commas allowed, into a DataValue tree, or into one
// error that names the file, line and column. ParseDataFile loads the bytes and passes them to
// ParseDataText, which runs a Reader once over the whole text. The Reader's methods share one
// cursor and call each other as the text nests: ReadValue picks a reader by the first character,
// and lists and records call ReadValue again for what they hold. The first failure returns false
// through every level, so its message is the one reported. The string-error overloads wrap the
// others and flatten the error to text.
constexpr int kMaxDepth = 256;

// Good for a single document, since nothing resets the cursor or the error. It keeps a view of the
// text and a reference to the file name, so both must outlive it; the values it builds own their
// strings.
class Reader {
public:
    Reader(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

    // Exactly one value may stand in the text, with space and comments around it. Text left after
    // it is an error, so "{} {}" is refused at the second brace.
    bool ReadDocument(DataValue& out) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark some editors write
        if (!SkipSpace()) return false;
        if (AtEnd()) return Fail("the file holds no value");
        if (!ReadValue(out, 0)) return false;
        if (!SkipSpace()) return false;
        if (!AtEnd()) return Fail("unexpected " + Describe(Peek()) + " after the end of the value");
        return true;
    }

    const DataFileError& Error() const { return error_; }

private:
    // Peek and Advance index the text without a check, so each use of them must follow a test that
    // the end is not reached.
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }

    // Every step of the cursor past the start goes through here, one byte at a time, because the
    // line count and line start are kept here. Only '\n' ends a line, so "\r\n" counts once.
    void Advance() {
        if (text_[pos_] == '\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }

    // Reports the cursor's position, so call it before advancing past the offending character.
    // Columns count bytes from 1. Both forms return false, which lets a caller fail and leave in
    // one statement.
    bool Fail(const std::string& what) { return FailAt(line_, pos_ - lineStart_ + 1, what); }
    bool FailAt(int line, size_t column, const std::string& what) {
        error_.file = fileName_;
        error_.line = line;
        error_.column = static_cast<int>(column);
        error_.what = what;
        return false;
    }

    // Bytes outside printable ASCII are shown in hex, so a message never holds half of a UTF-8
    // character or a raw control code: a newline reads "byte 0x0A". The unsigned cast keeps bytes
    // from 0x80 up from becoming negative indexes into the digit table.
    static std::string Describe(char c) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
        }
        return std::string("'") + c + "'";
    }

    // Skips white space and comments; false on an unterminated block comment or a lone '/'.
    bool SkipSpace() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                Advance();
            } else if (c == '/') {
                if (pos_ + 1 >= text_.size()) return Fail("unexpected '/' (comments start with // or /*)");
                const char next = text_[pos_ + 1];
                if (next == '/') {
                    while (!AtEnd() && Peek() != '\n') Advance();
                } else if (next == '*') {
                    // The opening position is saved because an unclosed comment is noticed only at
                    // the end of the text, far from the place to mend.
                    const int startLine = line_;
                    const size_t startColumn = pos_ - lineStart_ + 1;
                    Advance();
                    Advance();
                    bool closed = false;
                    while (!AtEnd()) {
                        if (Peek() == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                            Advance();
                            Advance();
                            closed = true;
                            break;
                        }
                        Advance();
                    }
                    if (!closed) return FailAt(startLine, startColumn, "unterminated comment: /* without */");
                } else {
                    return Fail("unexpected '/' (comments start with // or /*)");
                }
            } else {
                break;
            }
        }
        return true;
    }

    // The caller must have skipped space and checked for the end. `depth` is the number of
    // containers already open around this value; only a record or list adds one.
    bool ReadValue(DataValue& out, int depth) {
        const int line = line_;
        const char c = Peek();
        switch (c) {
            case '{': return ReadRecord(out, depth + 1);
            case '[': return ReadList(out, depth + 1);
            case '"': {
                std::string s;
                if (!ReadString(s)) return false;
                out = DataValue(std::move(s), line);
                return true;
            }
            case 't': return ReadWord("true", DataValue(true, line), out);
            case 'f': return ReadWord("false", DataValue(false, line), out);
            case 'n': {
                DataValue null;
                null.SetLine(line);
                return ReadWord("null", std::move(null), out);
            }
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber(out);
                return Fail("expected a value, found " + Describe(c));
        }
    }

    // The character after the word is checked too, so "trueish" is refused as a whole instead of
    // being read as true with "ish" left over. The message quotes at most 32 characters of what
    // was found.
    bool ReadWord(std::string_view word, DataValue value, DataValue& out) {
        if (text_.substr(pos_, word.size()) != word || IsWordChar(pos_ + word.size())) {
            return Fail("expected a value, found '" + std::string(Word()) + "'");
        }
        for (size_t i = 0; i < word.size(); ++i) Advance();
        out = std::move(value);
        return true;
    }

    bool IsWordChar(size_t at) const {
        if (at >= text_.size()) return false;
        const char c = text_[at];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    std::string_view Word() const {
        size_t end = pos_;
        while (end < text_.size() && end - pos_ < 32 && IsWordChar(end)) ++end;
        if (end == pos_) end = pos_ + 1;
        return text_.substr(pos_, end - pos_);
    }

    // JSON numbers: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool ReadNumber(DataValue& out) {
        // The grammar is checked by hand first, and the conversion then gets exactly the span that
        // passed. Forms such as "01", "1." or "1e" are refused here with their own messages.
        const int line = line_;
        const size_t start = pos_;
        auto digits = [&] {
            size_t n = 0;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') Advance(), ++n;
            return n;
        };
        if (Peek() == '-') Advance();
        if (AtEnd() || !(Peek() >= '0' && Peek() <= '9')) return Fail("expected a digit in the number");
        if (Peek() == '0') {
            // After a leading 0 only a fraction, an exponent or the end may follow: "0.5" and "-0"
            // pass, "07" does not.
            Advance();
            if (!AtEnd() && Peek() >= '0' && Peek() <= '9') return Fail("a number cannot start with 0 followed by digits");
        } else {
            digits();
        }
        if (!AtEnd() && Peek() == '.') {
            Advance();
            if (digits() == 0) return Fail("expected a digit after the decimal point");
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            Advance();
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) Advance();
            if (digits() == 0) return Fail("expected a digit in the exponent");
        }
        // Catches a letter, digit or underscore stuck to the number, as in "12px". At the end of
        // the text IsWordChar is false, so Peek is not reached there.
        if (IsWordChar(pos_)) return Fail("unexpected " + Describe(Peek()) + " in a number");
        double value = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        const auto result = FloatFromChars(first, last, value);
        if (result.ec == std::errc::result_out_of_range) {
            // from_chars leaves the value unset either way; strtod tells overflow (infinity, refused)
            // from underflow (harmless, it reads as zero). The text is plain JSON digits here.
            const double rough = std::strtod(std::string(first, last).c_str(), nullptr);
            // A number holds no newline, so the current line start still fits its first character.
            // As examples, 1e400 is refused and 1e-400 is stored as 0.
            if (std::isinf(rough)) return FailAt(line, start - lineStart_ + 1, "the number is too large");
            value = 0;
        } else if (result.ec != std::errc() || result.ptr != last) {
            return FailAt(line, start - lineStart_ + 1, "malformed number");
        }
        out = DataValue(value, line);
        return true;
    }

    static bool HexValue(char c, unsigned& v) {
        if (c >= '0' && c <= '9') return v = static_cast<unsigned>(c - '0'), true;
        if (c >= 'a' && c <= 'f') return v = static_cast<unsigned>(c - 'a' + 10), true;
        if (c >= 'A' && c <= 'F') return v = static_cast<unsigned>(c - 'A' + 10), true;
        return false;
    }

    // Reads the four hex digits after "\u" (pos_ at the first digit).
    bool ReadHex4(unsigned& code) {
        // Each digit shifts the earlier ones up by four bits: 00E9 gives 0, 0, 14, then 14 * 16 +
        // 9 = 233. On success the cursor stands just past the fourth digit.
        code = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned v = 0;
            if (AtEnd() || !HexValue(Peek(), v)) return Fail("bad escape: \\u needs four hex digits");
            code = code * 16 + v;
            Advance();
        }
        return true;
    }

    // The code's size picks one to four bytes; the lead byte tells the length and each later byte
    // carries six bits. For example 0x20AC becomes E2 82 AC. Surrogates must not arrive here;
    // ReadString has joined or refused them.
    static void AppendUtf8(std::string& s, unsigned code) {
        if (code < 0x80) {
            s += static_cast<char>(code);
        } else if (code < 0x800) {
            s += static_cast<char>(0xC0 | (code >> 6));
            s += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            s += static_cast<char>(0xE0 | (code >> 12));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (code >> 18));
            s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // The cursor must be on the opening quote and ends past the closing one. Also used for record
    // keys, so keys accept the same escapes. `out` is set only on success.
    bool ReadString(std::string& out) {
        const int startLine = line_;
        const size_t startColumn = pos_ - lineStart_ + 1;
        Advance();  // the opening quote
        std::string s;
        while (true) {
            // A raw line break ends the attempt at once, so a forgotten quote is reported where
            // its string opened and does not swallow the following lines.
            if (AtEnd() || Peek() == '\n' || Peek() == '\r') {
                return FailAt(startLine, startColumn, "unterminated string (a string ends on the line it starts)");
            }
            const char c = Peek();
            if (c == '"') {
                Advance();
                break;
            }
            if (c == '\\') {
                Advance();
                if (AtEnd()) return FailAt(startLine, startColumn, "unterminated string");
                const char e = Peek();
                switch (e) {
                    case '"': s += '"'; break;
                    case '\\': s += '\\'; break;
                    case '/': s += '/'; break;
                    case 'b': s += '\b'; break;
                    case 'f': s += '\f'; break;
                    case 'n': s += '\n'; break;
                    case 'r': s += '\r'; break;
                    case 't': s += '\t'; break;
                    case 'u': {
                        Advance();
                        unsigned code = 0;
                        if (!ReadHex4(code)) return false;
                        // A code above 0xFFFF is written as two escapes, high half first, so a low
                        // half met here has no partner.
                        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("bad escape: a low surrogate without a high one");
                        if (code >= 0xD800 && code <= 0xDBFF) {
                            unsigned low = 0;
                            if (text_.substr(pos_, 2) != "\\u") return Fail("bad escape: a high surrogate must be followed by \\u and a low one");
                            Advance();
                            Advance();
                            if (!ReadHex4(low)) return false;
                            if (low < 0xDC00 || low > 0xDFFF) return Fail("bad escape: a high surrogate must be followed by a low one");
                            // Each half carries ten bits above its base. For D83D and DE00: 0x3D
                            // << 10 is 0xF400, plus 0x200, plus 0x10000, gives 0x1F600.
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        }
                        AppendUtf8(s, code);
                        continue;  // already past the digits
                    }
                    default: return Fail("bad escape '\\" + std::string(1, e) + "' (use \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX)");
                }
                Advance();
                continue;
            }
            // A raw tab is let through, which strict JSON forbids. Bytes from 0x80 up are copied
            // as they stand, with no check that they form valid UTF-8.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return Fail("control character " + Describe(c) + " in a string (write it as an escape)");
            s += c;
            Advance();
        }
        out = std::move(s);
        return true;
    }

    // Bounds the recursion, so deeply nested input gives an error instead of exhausting the call
    // stack. The outermost container has depth 1, so 256 levels are read and the 257th is refused.
    bool CheckDepth(int depth) {
        if (depth > kMaxDepth) return Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        return true;
    }

    bool ReadList(DataValue& out, int depth) {
        if (!CheckDepth(depth)) return false;
        const int line = line_;
        const size_t column = pos_ - lineStart_ + 1;
        Advance();  // [
        DataValue::List items;
        while (true) {
            if (!SkipSpace()) return false;
            if (AtEnd()) return FailAt(line, column, "unterminated list: '[' without ']'");
            // Tested at the top of each round, which is what allows both "[]" and a trailing comma
            // as in "[1,]". A comma with no item before it, "[,]", still fails in ReadValue.
            if (Peek() == ']') break;
            DataValue item;
            if (!ReadValue(item, depth)) return false;
            items.push_back(std::move(item));
            if (!SkipSpace()) return false;
            if (AtEnd()) return FailAt(line, column, "unterminated list: '[' without ']'");
            if (Peek() == ',') {
                Advance();
            } else if (Peek() != ']') {
                return Fail("expected ',' or ']' in a list, found " + Describe(Peek()));
            }
        }
        Advance();  // ]
        // The list carries the line of its opening bracket, not the one where it closed.
        out = DataValue(std::move(items), line);
        return true;
    }

    bool ReadRecord(DataValue& out, int depth) {
        if (!CheckDepth(depth)) return false;
        const int line = line_;
        const size_t column = pos_ - lineStart_ + 1;
        Advance();  // {
        DataValue::Record members;
        // Serves only to find duplicates; the members themselves are appended in the order of the
        // file.
        std::unordered_set<std::string> keys;
        while (true) {
            if (!SkipSpace()) return false;
            if (AtEnd()) return FailAt(line, column, "unterminated record: '{' without '}'");
            if (Peek() == '}') break;
            if (Peek() != '"') return Fail("expected a quoted key or '}', found " + Describe(Peek()));
            const int keyLine = line_;
            const size_t keyColumn = pos_ - lineStart_ + 1;
            std::string key;
            if (!ReadString(key)) return false;
            if (!keys.insert(key).second) return FailAt(keyLine, keyColumn, "duplicate key '" + key + "' in one record");
            if (!SkipSpace()) return false;
            if (AtEnd() || Peek() != ':') return AtEnd() ? Fail("unterminated record: expected ':'") : Fail("expected ':' after the key, found " + Describe(Peek()));
            Advance();
            if (!SkipSpace()) return false;
            if (AtEnd()) return Fail("unterminated record: expected a value");
            DataValue value;
            if (!ReadValue(value, depth)) return false;
            members.emplace_back(std::move(key), std::move(value));
            if (!SkipSpace()) return false;
            if (AtEnd()) return FailAt(line, column, "unterminated record: '{' without '}'");
            // As in lists, the comma is optional before the closing brace and required between
            // members.
            if (Peek() == ',') {
                Advance();
            } else if (Peek() != '}') {
                return Fail("expected ',' or '}' in a record, found " + Describe(Peek()));
            }
        }
        Advance();  // }
        out = DataValue(std::move(members), line);
        return true;
    }

    std::string_view text_;
    const std::string& fileName_;
    size_t pos_ = 0;
    int line_ = 1;
    size_t lineStart_ = 0;
    DataFileError error_;
};

}  // namespace

std::string DataFileError::ToString() const {
    if (line == 0) return file + ": " + what;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

bool ParseDataText(std::string_view text, const std::string& fileName, DataValue& out, DataFileError& error) {
    Reader reader(text, fileName);
    // Parsing fills a local value first, so on failure the caller's `out` keeps what it had. In
    // the same way `error` is written only on failure.
    DataValue value;
    if (!reader.ReadDocument(value)) {
        error = reader.Error();
        return false;
    }
    out = std::move(value);
    return true;
}

bool ParseDataFile(const std::string& path, DataValue& out, DataFileError& error) {
    std::string text;
    // A missing file gets a fixed message, while other read failures pass on the reader's own
    // problem text. Both use line and column 0, as there is no place in the text to point to.
    const FileRead read = ReadFileBounded(path, FileKind::Data, text);
    if (read.status == FileRead::Status::Missing) {
        error = {path, 0, 0, "cannot open the file"};
        return false;
    }
    if (!read.Ok()) {
        error = {path, 0, 0, read.problem};
        return false;
    }
    return ParseDataText(text, path, out, error);
}

// The same parse for callers that only show the message: `error` receives the finished
// "file:line:column: what" text and is left alone on success.
bool ParseDataText(std::string_view text, const std::string& fileName, DataValue& out, std::string& error) {
    DataFileError detail;
    if (ParseDataText(text, fileName, out, detail)) return true;
    error = detail.ToString();
    return false;
}

bool ParseDataFile(const std::string& path, DataValue& out, std::string& error) {
    DataFileError detail;
    if (ParseDataFile(path, out, detail)) return true;
    error = detail.ToString();
    return false;
}

}  // namespace engine
