// SVG paths: parsing `d`, flattening curves into chords, and sampling by arc length. Finding a
// path in an SVG file is the SVG reader's business (svg_document.cpp).
#include "platform/svg_path.h"
#include "platform/float_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

// Working points stay in double; they narrow to float only when Builder stores them, so rounding
// does not build up across relative commands.
struct P {
    double x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
double Distance(P a, P b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Chords per curve: about one per SVG unit of control polygon, within bounds that keep a
// tiny curve smooth and a huge one affordable.
int ChordCount(double controlLength) {
    // A control length of 2.3 rounds up to 3 and is then raised to 8; 30 stays 30. A non-finite
    // length becomes 512 before the cast, because converting infinity or NaN to int is undefined.
    const double n = std::ceil(controlLength);
    return static_cast<int>(std::clamp(std::isfinite(n) ? n : 512.0, 8.0, 512.0));
}

// Collects points into the current subpath and hands it to `out_` when it ends. `points` and
// `cumulative` grow together, one entry each per kept point, and Locate relies on those matching
// indexes. `out_` is a reference, so the vector must outlive the builder.
class Builder {
public:
    explicit Builder(std::vector<SvgPath::Subpath>& out) : out_(out) {}

    // Ends any open subpath but stores no point yet. Begin adds the start when something is drawn,
    // so several moves in a row leave no subpaths behind.
    void MoveTo(P p) {
        Finish(false);
        start_ = p;
    }
    void LineTo(P p) {
        Begin();
        Add(p);
    }
    void Close() {
        if (current_.points.empty()) return;  // "M x y Z" draws nothing
        // The closing chord; Add drops it when the outline has already returned to its start.
        Add(start_);
        Finish(true);
    }
    void Cubic(P from, P c1, P c2, P to) {
        Begin();
        // The control polygon is never shorter than the curve, so its length serves as an upper
        // estimate without measuring the curve. For (0,0), (0,10), (10,10), (10,0) it is 30,
        // giving 30 chords.
        const int n = ChordCount(Distance(from, c1) + Distance(c1, c2) + Distance(c2, to));
        // Starts at 1 because `from` is already the last stored point. At i = n, t is exactly 1
        // and u is 0, so the curve ends on `to`.
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, u = 1 - t;
            Add(from * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + to * (t * t * t));
        }
    }
    void Quadratic(P from, P c, P to) {
        Begin();
        const int n = ChordCount(Distance(from, c) + Distance(c, to));
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n, u = 1 - t;
            Add(from * (u * u) + c * (2 * u * t) + to * (t * t));
        }
    }
    void Finish(bool closed) {
        // A subpath needs two distinct points to have a chord. Dropping shorter ones guarantees
        // Locate at least one segment in each subpath and a positive length.
        if (current_.points.size() >= 2) {
            current_.closed = closed;
            out_.push_back(std::move(current_));
        }
        // Needed after the move above, and it also discards a lone point that was not stored.
        // `start_` is kept.
        current_ = {};
        last_ = {};
    }

private:
    void Begin() {
        if (current_.points.empty()) {
            last_ = start_;
            current_.points.push_back({static_cast<float>(start_.x), static_cast<float>(start_.y)});
            current_.cumulative.push_back(0.0);
        }
    }
    void Add(P p) {
        // Measured between the double positions, not the stored floats. The negated test below
        // also rejects a NaN distance.
        const double d = Distance(last_, p);
        if (!(d > 0)) return;  // repeated points would give zero-length chords
        current_.cumulative.push_back(current_.cumulative.back() + d);
        current_.points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
        last_ = p;
    }

    std::vector<SvgPath::Subpath>& out_;
    SvgPath::Subpath current_;
    P start_;
    P last_;
};

// A cursor over the `d` text. It does not own the characters, so the string must stay alive while
// reading.
class DReader {
public:
    explicit DReader(std::string_view d) : d_(d) {}

    bool AtEnd() {
        SkipSeparators();
        return pos_ >= d_.size();
    }
    bool NextIsNumber() {
        SkipSeparators();
        if (pos_ >= d_.size()) return false;
        const char c = d_[pos_];
        // Looks only at the first character, so a lone "-" passes here and is then refused by
        // Number as malformed.
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    // Requires a character at `pos_`; Parse makes sure of that with AtEnd, which also skips the
    // separators before it.
    char TakeCommand() { return d_[pos_++]; }
    size_t Position() const { return pos_; }

    bool Number(double& out, std::string& error) {
        if (!NextIsNumber()) {
            error = Here() + "expected a number" + (pos_ < d_.size() ? ", found '" + std::string(1, d_[pos_]) + "'" : " before the end");
            return false;
        }
        // The extent of the number is scanned by hand, because SVG lets numbers touch: "10-5"
        // reads as 10 and -5, and "1.5.5" as 1.5 and .5.
        const size_t start = pos_;
        if (d_[pos_] == '+' || d_[pos_] == '-') ++pos_;
        size_t digits = 0;
        while (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9') ++pos_, ++digits;
        if (pos_ < d_.size() && d_[pos_] == '.') {
            ++pos_;
            while (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9') ++pos_, ++digits;
        }
        if (digits > 0 && pos_ < d_.size() && (d_[pos_] == 'e' || d_[pos_] == 'E')) {
            // The exponent is consumed only when a digit follows. In "1e" the number is 1, and the
            // "e" is left to be read as a command.
            size_t e = pos_ + 1;
            if (e < d_.size() && (d_[e] == '+' || d_[e] == '-')) ++e;
            if (e < d_.size() && d_[e] >= '0' && d_[e] <= '9') {
                pos_ = e;
                while (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9') ++pos_;
            }
        }
        if (digits == 0) {
            // Rewinds so that the message points at the start of the number rather than the place
            // where scanning stopped.
            pos_ = start;
            error = Here() + "malformed number";
            return false;
        }
        const char* first = d_.data() + start;
        if (*first == '+') ++first;  // from_chars takes no plus sign
        const auto result = FloatFromChars(first, d_.data() + pos_, out);
        if (result.ec != std::errc() || !std::isfinite(out)) {
            pos_ = start;
            error = Here() + "number out of range";
            return false;
        }
        return true;
    }

    std::string Here() const { return "at character " + std::to_string(pos_ + 1) + ": "; }

private:
    void SkipSeparators() {
        while (pos_ < d_.size() && (d_[pos_] == ' ' || d_[pos_] == ',' || d_[pos_] == '\t' || d_[pos_] == '\n' || d_[pos_] == '\r' || d_[pos_] == '\f')) ++pos_;
    }
    std::string_view d_;
    size_t pos_ = 0;
};

}  // namespace

bool SvgPath::Parse(std::string_view d, SvgPath& out, std::string& error) {
    std::vector<Subpath> subpaths;
    Builder builder(subpaths);
    DReader reader(d);
    P current, subpathStart, lastControl;
    // Kept across iterations, so "L 1 1 2 2" draws two lines from one letter.
    char command = 0;      // the command whose parameters repeat
    char previous = 0;     // the command of the previous segment, for S and T reflection
    // Z reads no numbers, so repeating it on a number would never advance the reader and the loop
    // would not end.
    bool afterClose = false;
    while (!reader.AtEnd()) {
        if (!reader.NextIsNumber()) {
            const size_t at = reader.Position();
            command = reader.TakeCommand();
            if (command == 'A' || command == 'a') {
                error = "at character " + std::to_string(at + 1) + ": elliptical arcs (A) are not supported; draw the curve with C";
                return false;
            }
            if (std::string_view("MmLlHhVvCcSsQqTtZz").find(command) == std::string_view::npos) {
                error = "at character " + std::to_string(at + 1) + ": unknown command '" + std::string(1, command) + "'";
                return false;
            }
            // `previous` is still 0 only before the first segment, so this check applies to the
            // first command alone.
            if (previous == 0 && command != 'M' && command != 'm') {
                error = "at character " + std::to_string(at + 1) + ": a path starts with a move (M)";
                return false;
            }
            afterClose = false;
        } else if (command == 0) {
            error = reader.Here() + "a path starts with a move (M)";
            return false;
        } else if (afterClose) {
            error = reader.Here() + "numbers after Z need a command";
            return false;
        }
        const bool relative = command >= 'a' && command <= 'z';
        // Fixed for the whole segment: all points of a relative curve are offsets from where it
        // starts. After "M 10 10", "c 0 5 5 5 5 0" has controls (10,15) and (15,15) and ends at
        // (15,10). A leading "m" is offset from 0, 0, so it acts as absolute.
        const P base = relative ? current : P{};
        auto point = [&](P& p) {
            double x = 0, y = 0;
            if (!reader.Number(x, error) || !reader.Number(y, error)) return false;
            p = base + P{x, y};
            return true;
        };
        // Lower-case ASCII letters lie 32 above their capitals: 'm' is 109 and 'M' is 77.
        const char upper = static_cast<char>(relative ? command - 32 : command);
        switch (upper) {
            case 'M': {
                P p;
                if (!point(p)) return false;
                builder.MoveTo(p);
                current = subpathStart = p;
                command = relative ? 'l' : 'L';  // more pairs after a move are lines
                break;
            }
            case 'L': {
                P p;
                if (!point(p)) return false;
                builder.LineTo(p);
                current = p;
                break;
            }
            case 'H':
            case 'V': {
                double v = 0;
                if (!reader.Number(v, error)) return false;
                P p = current;
                (upper == 'H' ? p.x : p.y) = relative ? (upper == 'H' ? current.x : current.y) + v : v;
                builder.LineTo(p);
                current = p;
                break;
            }
            case 'C':
            case 'S': {
                P c1, c2, to;
                if (upper == 'C') {
                    if (!point(c1)) return false;
                } else {
                    // The first control point mirrors the previous curve's second one.
                    c1 = (previous == 'C' || previous == 'S') ? current * 2 - lastControl : current;
                }
                if (!point(c2) || !point(to)) return false;
                builder.Cubic(current, c1, c2, to);
                // Kept in absolute coordinates for a following S to mirror.
                lastControl = c2;
                current = to;
                break;
            }
            case 'Q':
            case 'T': {
                P c, to;
                if (upper == 'Q') {
                    if (!point(c)) return false;
                } else {
                    // With the current point at (10,0) and the last control at (5,5), the mirrored
                    // control is (15,-5). Storing the result in `lastControl` lets a run of T
                    // commands keep mirroring. After any other command the control falls on the
                    // current point, giving a straight line.
                    c = (previous == 'Q' || previous == 'T') ? current * 2 - lastControl : current;
                }
                if (!point(to)) return false;
                builder.Quadratic(current, c, to);
                lastControl = c;
                current = to;
                break;
            }
            case 'Z': {
                builder.Close();
                // Drawing may continue after Z without a move: in "M 0 0 L 10 0 L 10 10 Z L 5 5"
                // the second subpath runs from (0,0) to (5,5).
                builder.MoveTo(subpathStart);
                current = subpathStart;
                afterClose = true;
                break;
            }
            default: break;
        }
        // A move counts as a line here: it marks the path as started and gives S and T nothing to
        // mirror.
        previous = upper == 'M' ? 'L' : upper;
    }
    // Stores a last subpath that was left open; after Z there is nothing left to store.
    builder.Finish(false);

    SvgPath path;
    path.subpaths_ = std::move(subpaths);
    for (const Subpath& s : path.subpaths_) {
        // Running sums: subpaths of lengths 10 and 5 give starts 0 and 10 and a total of 15.
        // Locate searches these starts, so they must stay ascending and match `subpaths_` by
        // index.
        path.subpathStart_.push_back(path.length_);
        path.length_ += s.cumulative.back();
    }
    out = std::move(path);
    return true;
}

// Goes through Builder like Parse, so repeated points are dropped, and a list without two distinct
// points gives an empty path.
SvgPath SvgPath::FromPoints(const std::vector<Vec2>& points, bool closed) {
    std::vector<Subpath> subpaths;
    Builder builder(subpaths);
    if (!points.empty()) {
        builder.MoveTo({points[0].x, points[0].y});
        for (size_t i = 1; i < points.size(); ++i) builder.LineTo({points[i].x, points[i].y});
        if (closed) {
            builder.Close();
        } else {
            builder.Finish(false);
        }
    }
    SvgPath path;
    path.subpaths_ = std::move(subpaths);
    for (const Subpath& s : path.subpaths_) {
        path.subpathStart_.push_back(path.length_);
        path.length_ += s.cumulative.back();
    }
    return path;
}

// Finds the chord at `distance` by two binary searches, first for the subpath and then for the
// segment, with `t` the fraction along it. Callers must rule out an empty path first, since the
// index arithmetic needs at least one subpath.
void SvgPath::Locate(double distance, size_t& subpath, size_t& segment, double& t) const {
    distance = std::clamp(std::isfinite(distance) ? distance : 0.0, 0.0, length_);
    // The first start beyond `distance`, less one, is the subpath holding it. With starts 0 and
    // 10, distance 12 gives subpath 1 and local 2, while exactly 10 belongs to the later subpath.
    const auto s = std::upper_bound(subpathStart_.begin(), subpathStart_.end(), distance);
    subpath = static_cast<size_t>(s - subpathStart_.begin()) - 1;
    const Subpath& sp = subpaths_[subpath];
    const double local = std::min(distance - subpathStart_[subpath], sp.cumulative.back());
    const auto c = std::upper_bound(sp.cumulative.begin(), sp.cumulative.end(), local);
    // At the very end the search runs past the last entry; the min brings it back to the last
    // segment, where `t` becomes 1.
    segment = std::min(static_cast<size_t>(c - sp.cumulative.begin()), sp.points.size() - 1) - 1;
    const double span = sp.cumulative[segment + 1] - sp.cumulative[segment];
    t = span > 0 ? std::clamp((local - sp.cumulative[segment]) / span, 0.0, 1.0) : 0.0;
}

Vec2 SvgPath::PointAt(double distance) const {
    if (subpaths_.empty()) return {};
    size_t subpath = 0, segment = 0;
    double t = 0;
    Locate(distance, subpath, segment, t);
    const Vec2 a = subpaths_[subpath].points[segment], b = subpaths_[subpath].points[segment + 1];
    const float ft = static_cast<float>(t);
    return {Lerp(a.x, b.x, ft), Lerp(a.y, b.y, ft)};
}

// On a corner this is the direction of the outgoing chord, because Locate picks the later segment;
// at the path's end it is that of the last chord.
Vec2 SvgPath::DirectionAt(double distance) const {
    if (subpaths_.empty()) return {1, 0};
    size_t subpath = 0, segment = 0;
    double t = 0;
    Locate(distance, subpath, segment, t);
    const Vec2 d = subpaths_[subpath].points[segment + 1] - subpaths_[subpath].points[segment];
    const float length = std::hypot(d.x, d.y);
    // Two points distinct in double can round to the same floats, so a zero-length chord is still
    // possible here.
    return length > 0 ? d * (1.0f / length) : Vec2{1, 0};
}

std::vector<double> SvgPath::EvenlySpacedDistances(int count, double start, double end) const {
    std::vector<double> distances;
    if (count <= 0 || subpaths_.empty()) return distances;
    distances.reserve(static_cast<size_t>(count));
    // The tolerance lets a range that falls just short of 1 through rounding still count as the
    // whole loop.
    const bool wholeLoop = Closed() && end - start >= 1.0 - 1e-9;
    // For 4 points over a length of 40, a closed loop gives 0, 10, 20, 30; an open path has 3 gaps
    // and ends at 40. A single point on an open path has no gap and sits at `start`.
    const int gaps = wholeLoop ? count : count - 1;
    for (int i = 0; i < count; ++i) {
        const double f = gaps > 0 ? start + (end - start) * i / gaps : start;
        distances.push_back(f * length_);
    }
    return distances;
}

std::vector<Vec2> SvgPath::EvenlySpaced(int count, double start, double end) const {
    std::vector<Vec2> points;
    for (const double d : EvenlySpacedDistances(count, start, end)) points.push_back(PointAt(d));
    return points;
}

}  // namespace engine
