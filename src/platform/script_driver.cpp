/*
 * Runs test scripts against a running world. Text is split into numbered lines of words, and the
 * first word of a line picks a command from a table filled by the constructor. Advance works
 * through the lines within one frame until a command waits, and resumes that command when called
 * again. A false result becomes a failure message made from the shared error_ text with the
 * script's file and line. The commands expect and wait-until use a second table, of conditions,
 * through Evaluate, which keeps "does not hold" (found) apart from "cannot be asked" (error).
 */
#include "platform/script_driver.h"
#include "platform/float_text.h"
#include "platform/front_end.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/data_file.h"
#include "platform/file_read.h"
#include "platform/particles.h"
#include "platform/reflection.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {
namespace {

// Every component's switch (Component::Enabled), readable on any type as Type.enabled.
constexpr std::string_view kEnabledField = "enabled";

using Words = std::vector<std::string>;

// Puts single spaces between the words from `from` up to but not including `to`. The default end
// is clamped to the count of words, and a start past the end gives an empty text. Quotes of the
// script are not put back, so a quoted "a b" and the two words a b read the same in messages.
std::string Join(const Words& words, size_t from = 0, size_t to = std::string::npos) {
    std::string out;
    to = std::min(to, words.size());
    for (size_t i = from; i < to; ++i) out += (i > from ? " " : "") + words[i];
    return out;
}

std::string Number(double v) { return ScriptNumber(v); }

// The component of type `typeName` on the object at `path`, with what went wrong otherwise.
Component* FindTyped(World& world, const std::string& path, const std::string& typeName, const TypeInfo*& info, std::string& why) {
    ObjectHandle o = world.Find(path);
    // The comma form used throughout: the message is assigned first, then the value after the
    // comma is returned, so failure text and result stay in one statement.
    if (!o) return why = "no object '" + path + "'", nullptr;
    info = TypeRegistry::Global().Find(typeName);
    if (!info) return why = "no component type '" + typeName + "'", nullptr;
    std::string has;
    for (const auto& c : o->Components()) {
        // Compares type records by identity and takes the first match in the order of adding. With
        // two components of one type on an object, scripts reach only the first one this way.
        if (c->Type() == info) return c.get();
        // Collects the names of the other typed components, so that the message for a missing one
        // can list what the object does have.
        if (c->Type()) has += (has.empty() ? "" : ", ") + c->Type()->name;
    }
    return why = "no " + typeName + " on '" + path + "' (it has " + (has.empty() ? std::string("none") : has) + ")", nullptr;
}

// Splits "Type.Member".
bool SplitMember(const std::string& word, std::string& type, std::string& member) {
    // Splits at the first dot: "A.b.c" gives type "A" and member "b.c". Without a dot, or with
    // nothing before or after it, the result is false and both outputs keep their old values.
    const size_t dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) return false;
    type = word.substr(0, dot);
    member = word.substr(dot + 1);
    return true;
}

// References in a `set` value are paths in the running world.
class WorldFieldContext final : public FieldContext {
public:
    // Keeps only a reference to the world, so it must not outlive it; the set command makes one on
    // the stack for a single assignment.
    explicit WorldFieldContext(World& world) : world_(world) {}
    ObjectHandle ResolveObject(std::string_view path, std::string& error) override {
        ObjectHandle o = world_.Find(path);
        // The error text is what marks an unresolved path; the handle returned with it is the
        // empty one.
        if (!o) error = "no object '" + std::string(path) + "'";
        return o;
    }
    Assets* GetAssets() override { return &world_.GetAssets(); }

private:
    World& world_;
};

}  // namespace

// Plain decimal numbers only: no hex, no inf or nan, nothing after the digits.
bool ParseScriptDecimal(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    if (*begin == '+') ++begin;
    double v = 0;
    const auto [end, ec] = FloatFromChars(begin, text.c_str() + text.size(), v, std::chars_format::fixed | std::chars_format::scientific);
    // The number must reach the end of the text, so "1.5x" is refused although its start reads
    // well. `out` is written only after all checks pass, so a caller's default survives a refusal.
    if (ec != std::errc() || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Reads a whole number in base ten. "12.0" fails because reading stops at the dot, and a value too
// big for long long fails through the error code instead of wrapping. On failure `out` is left
// alone.
bool ParseScriptWhole(const std::string& text, long long& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
    // here.
    if (*begin == '+') ++begin;
    long long v = 0;
    const auto [end, ec] = std::from_chars(begin, text.c_str() + text.size(), v);
    if (ec != std::errc() || end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

// Narrows to float before printing, so digits beyond a float's precision are lost: 16777217 is
// printed from the value 16777216.
std::string ScriptNumber(double v) { return detail::PrintNumber(static_cast<float>(v)); }

// The fixed step is 1/60 s; multiplying keeps halves exact (0.025 s is 1.5 frames, so 2).
long FramesIn(double seconds) { return std::lround(seconds * 60.0); }

// Each line put in `out` has at least one word. ReadStartSettings and Advance read words[0]
// without a check and depend on this. On an error the lines read so far stay in `out`, so callers
// must look at the result first.
bool ParseScript(std::string_view text, const std::string& fileName, std::vector<ScriptLine>& out, std::string& error) {
    out.clear();
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // The search gives npos when no newline follows; the clamp turns that into the end of the
        // text, so a last line without a newline is still read.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted for blank and comment lines too, so that the numbers in messages agree with a
        // text editor.
        ++number;
        ScriptLine line;
        line.number = number;
        // A script is plain text. A control byte (a NUL above all) would also cut short every
        // message that quotes the word it is in, so the line is refused where it is.
        for (size_t at = 0; at < raw.size(); ++at) {
            // The cast matters: where plain char is signed, the bytes of non-ASCII UTF-8 text are
            // negative and would pass for control bytes below 0x20.
            const unsigned char c = static_cast<unsigned char>(raw[at]);
            // Tab is a separator and a carriage return comes with Windows line ends, so both pass.
            // The scan runs over the whole line before it is split, so a control byte inside a
            // comment is refused as well.
            if (c < 0x20 && c != '\t' && c != '\r') {
                static const char* kHex = "0123456789ABCDEF";
                // The column counts bytes from 1, not characters. The two halves of the byte index
                // the digit table: 0x1B gives 1 and 11, printed as "1B".
                error = fileName + ":" + std::to_string(number) + ": column " + std::to_string(at + 1) + " holds the control byte 0x" +
                        kHex[c >> 4] + kHex[c & 15] + "; a script is plain text";
                return false;
            }
        }
        size_t i = 0;
        while (i < raw.size()) {
            const char c = raw[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                // A comment starts only where a word could start; in a#b the sign is part of the
                // word, because the branch for bare words runs on to the next blank.
                break;
            } else if (c == '"') {
                std::string word;
                ++i;
                bool closed = false;
                while (i < raw.size()) {
                    // A backslash takes the next character as it stands, so \" gives a quote and
                    // \n gives the letter n, not a newline. A backslash at the very end of the
                    // line has nothing to take; it is kept as text and the missing quote is
                    // reported below.
                    if (raw[i] == '\\' && i + 1 < raw.size()) {
                        word += raw[i + 1];
                        i += 2;
                    } else if (raw[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        word += raw[i++];
                    }
                }
                // Only one line is looked at, so a quoted text cannot run on to the next line.
                if (!closed) {
                    error = fileName + ":" + std::to_string(number) + ": a quoted text is not closed";
                    return false;
                }
                // Added even when empty: "" is a word of its own, which lets a script pass an
                // empty text as an argument.
                line.words.push_back(word);
            } else {
                // A bare word ends at a blank only; a quote or backslash in its middle is an
                // ordinary character.
                const size_t start = i;
                while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') ++i;
                line.words.emplace_back(raw.substr(start, i - start));
            }
        }
        // Lines that are blank or hold only a comment are dropped here, which keeps words[0] valid
        // for the rest of the code.
        if (!line.words.empty()) out.push_back(std::move(line));
        if (end == text.size()) break;
    }
    return true;
}

// Turns each way a read can fail into a message that begins with the path, then hands the text to
// ParseScript. The path also serves as the file name in later messages.
bool LoadScript(const std::string& path, std::vector<ScriptLine>& out, std::string& error) {
    static_assert(kMaxScriptBytes <= 1 << 20, "a script is read as an option's file");
    std::string text;
    const FileRead read = ReadFileBounded(path, FileKind::Options, text);
    switch (read.status) {
        case FileRead::Status::Read: break;
        case FileRead::Status::Missing: return error = path + ": cannot read the script (no such file)", false;
        case FileRead::Status::Folder:
        case FileRead::Status::NotRegular: return error = path + ": cannot read the script (not a regular file)", false;
        case FileRead::Status::TooLarge: return error = path + ": the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes", false;
        case FileRead::Status::Unreadable: return error = path + ": the script " + read.problem, false;
    }
    // The read above is bounded for the Options kind of file, not for scripts, so a text it
    // accepts is still held to the script's own limit.
    if (text.size() > kMaxScriptBytes) return error = path + ": the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes", false;
    return ParseScript(text, path, out, error);
}

// Gathers the settings from the unbroken run of start-settings lines at the top and stops at the
// first other command. `present` becomes true even for a line without pairs, which lets a caller
// tell "start with no settings" from "nothing said". On failure `out` may hold the pairs read
// before the bad one.
bool ReadStartSettings(const std::vector<ScriptLine>& lines, const std::string& fileName, std::map<std::string, int>& out,
                       bool& present, std::string& error) {
    out.clear();
    present = false;
    for (const ScriptLine& line : lines) {
        if (line.words[0] != "start-settings") break;
        present = true;
        std::string why;
        // The reader writes its complaint into `why`. The loop below just breaks on a failure, and
        // the check after it decides whether the line was good.
        WordReader r(line.words, "start-settings [KEY VALUE ...]", why);
        while (r.More()) {
            std::string key;
            int value = 0;
            if (!r.Word("KEY", key)) break;
            if (!IsValidSettingsKey(key)) {
                r.Fail("'" + key + "' is not a settings key");
                break;
            }
            if (!r.Int32("a whole number", value)) break;
            // A key given twice, on one line or on several, keeps the last value.
            out[key] = value;
        }
        if (!why.empty()) return error = fileName + ":" + std::to_string(line.number) + ": " + why, false;
    }
    return true;
}

ScriptDriver::ScriptDriver(World& world) : world_(world) {
    // A UI element's point is the centre of its rectangle on the screen.
    uiPoint = [](World& w, const std::string& path, Vec2& screen) {
        const ObjectHandle o = w.Find(path);
        // False for a missing object or one without a screen rectangle; ReadPoint and click then
        // fall back to projecting the world position through the camera.
        return o && UiCentre(*o, screen);
    };
    // Notes how often each clip has been played before the script begins, so that played-count can
    // leave those plays out. Sources created later are not in this list.
    for (const Ref<AudioSource>& source : world.FindComponents<AudioSource>()) playsAtStart_.emplace_back(source.Handle(), source->PlayCounts());
    AddTimeAndInput();
    AddWorldCommands();
    AddConditions();
}

// Subtracts the count noted by the constructor: a clip played 3 times before the script and 5
// times by now gives 2. A clip the source had not played yet subtracts 0, and a source that was
// not there at the start returns its full count.
int ScriptDriver::PlaysSinceStart(const ComponentHandle& source, int now, const std::string& clipPath) const {
    for (const auto& [handle, counts] : playsAtStart_) {
        if (!(handle == source)) continue;
        auto it = counts.find(clipPath);
        return now - (it == counts.end() ? 0 : it->second);
    }
    return now;
}

// Commands that wait are coroutines returning FrameTask. Their line and error arguments are
// references and must stay valid while they are suspended; Advance passes an element of lines_ and
// the member error_ for that reason. The plain functions returning bool do not wait for a frame.
void ScriptDriver::AddTimeAndInput() {
    AddCommand("frames", [](ScriptDriver&, const ScriptLine& l, std::string& error) -> FrameTask {
        WordReader r(l.words, "frames N", error);
        long long n = 0;
        // The reader fills `error` when a word is missing or out of range, so a bare false is
        // enough here. End comes last and refuses extra words, before anything has been done.
        if (!r.Whole(0, kMaxStepFrames, "a count of frames", n) || !r.End()) co_return false;
        co_await Frames(static_cast<long>(n));
        co_return true;
    });
    AddCommand("seconds", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        WordReader r(l.words, "seconds S", error);
        double s = 0;
        if (!r.Seconds(0, s) || !r.End()) co_return false;
        // At time scale 0 the game's clock would not move however many frames passed, so the wait
        // is refused rather than passing without effect. "seconds 0" is still allowed.
        if (s > 0 && d.GetWorld().TimeScale() == 0) co_return error = "seconds: game time stands still (timescale 0); use real-seconds", false;
        // The count of frames does not depend on the time scale: "seconds 1" waits 60 frames at
        // scale 0.5 as well as at scale 1.
        co_await Frames(FramesIn(s));
        co_return true;
    });
    AddCommand("real-seconds", [](ScriptDriver&, const ScriptLine& l, std::string& error) -> FrameTask {
        WordReader r(l.words, "real-seconds S", error);
        double s = 0;
        if (!r.Seconds(0, s) || !r.End()) co_return false;
        co_await Frames(FramesIn(s));
        co_return true;
    });
    AddCommand("wait-until", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        // wait-until <condition...> timeout S
        const Words& w = l.words;
        // Four words are the least: the command, one word of condition, "timeout" and its number.
        // The keyword is looked for only next to the end, so the same word earlier on belongs to
        // the condition.
        if (w.size() < 4 || w[w.size() - 2] != "timeout") co_return error = "wait-until: expected CONDITION timeout S (usage: wait-until CONDITION timeout S)", false;
        // The reader starts at the last word, the number; the condition in between is left to
        // Evaluate.
        WordReader r(w, "wait-until CONDITION timeout S", error, w.size() - 1);
        double timeout = 0;
        if (!r.Seconds(0, timeout)) co_return false;
        const Words condition(w.begin() + 1, w.end() - 2);
        const long frames = FramesIn(timeout);
        std::string found;
        // The condition is tested before the first wait, so one that already holds costs no frame.
        // A timeout of 0.05 s is 3 frames and gives 4 tests, the last after the third wait.
        for (long f = 0;; ++f) {
            if (d.Evaluate(condition, found, error)) co_return true;
            // An error means the condition itself cannot be asked, such as an unknown name, and
            // waiting would not help. An object that does not exist yet is reported in `found`, so
            // the loop goes on until it appears.
            if (!error.empty()) co_return false;
            if (f >= frames) co_return error = "waited " + Number(timeout) + " s for " + Join(condition) + ", found " + found, false;
            co_await Frames(1);
        }
    });

    AddCommand("press", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        size_t at = 1;
        Vec2 p;
        // ReadPoint moves `at` past the point, and the reader below starts there to make sure
        // nothing follows it.
        if (!d.ReadPoint(l.words, at, p, error)) co_return false;
        WordReader r(l.words, "press POINT", error, at);
        if (!r.End()) co_return false;
        // The pointer stays down after this command; hold and drag build on that, and release ends
        // it.
        d.GetWorld().GetInput().PointerDown(p);
        co_await Frames(1);
        co_return true;
    });
    AddCommand("release", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        Input& in = d.GetWorld().GetInput();
        // Without a point the pointer is let go where it is; a point in the script replaces this
        // default.
        Vec2 p = in.PointerPosition();
        size_t at = 1;
        if (l.words.size() > 1 && !d.ReadPoint(l.words, at, p, error)) co_return false;
        WordReader r(l.words, "release [POINT]", error, at);
        if (!r.End()) co_return false;
        in.PointerUp(p);
        co_await Frames(1);
        co_return true;
    });
    AddCommand("tap", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        size_t at = 1;
        Vec2 p;
        if (!d.ReadPoint(l.words, at, p, error)) co_return false;
        WordReader r(l.words, "tap POINT", error, at);
        if (!r.End()) co_return false;
        d.GetWorld().GetInput().PointerDown(p);
        // Down and up fall in different frames, so the press is held for one frame before it ends.
        co_await Frames(1);
        d.GetWorld().GetInput().PointerUp(p);
        co_await Frames(1);
        co_return true;
    });
    AddCommand("hold", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        WordReader r(l.words, "hold S", error);
        double s = 0;
        if (!r.Seconds(0, s) || !r.End()) co_return false;
        // Hold neither presses nor releases, it only lets frames pass, so without an earlier press
        // it would be a plain wait under a misleading name.
        if (!d.GetWorld().GetInput().PointerHeld()) co_return error = "hold: the pointer is not pressed (press first)", false;
        co_await Frames(FramesIn(s));
        co_return true;
    });
    AddCommand("drag", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        // drag POINT to POINT [to POINT ...] over S : moves the held pointer along the path.
        const char* usage = "drag POINT to POINT [to POINT ...] over S";
        std::vector<Vec2> path;
        size_t at = 1;
        Vec2 p;
        if (!d.ReadPoint(l.words, at, p, error)) co_return false;
        path.push_back(p);
        // Each "to" adds one more point, and ReadPoint leaves `at` on the word after it, which is
        // either another "to" or "over".
        while (at < l.words.size() && l.words[at] == "to") {
            ++at;
            if (!d.ReadPoint(l.words, at, p, error)) co_return false;
            path.push_back(p);
        }
        WordReader r(l.words, usage, error, at);
        if (path.size() < 2) co_return r.Fail("expected 'to POINT'");
        std::string over;
        double s = 0;
        // The shortest drag is one fixed step, so there is at least one frame in which to move.
        if (!r.OneOf({"over"}, over) || !r.Decimal(TimeState::kFixedStep, kMaxStepSeconds, "a number of seconds", s) || !r.End()) co_return false;
        Input& in = d.GetWorld().GetInput();
        // A free pointer is pressed at the first point and given one extra frame. A pointer that
        // is already held is not sent to the first point; its first move is already a step along
        // the path.
        if (!in.PointerHeld()) {
            in.PointerDown(path[0]);
            co_await Frames(1);
        }
        const long frames = std::max(1L, FramesIn(s));
        const size_t legs = path.size() - 1;
        for (long f = 1; f <= frames; ++f) {
            // `t` runs over all legs, each getting the same share of time whatever its length.
            // With three points over 1 s there are 60 frames and 2 legs: frame 45 gives t = 1.5,
            // so leg 1 at u = 0.5.
            const float t = static_cast<float>(f) / static_cast<float>(frames) * static_cast<float>(legs);
            // In the last frame t equals the number of legs, one past the last index. The clamp
            // keeps the last leg and u becomes 1, which lands on the final point.
            const size_t leg = std::min(static_cast<size_t>(t), legs - 1);
            const float u = t - static_cast<float>(leg);
            in.PointerMove({Lerp(path[leg].x, path[leg + 1].x, u), Lerp(path[leg].y, path[leg + 1].y, u)});
            co_await Frames(1);
        }
        // The pointer is still down here; a script lets go with release or up.
        co_return true;
    });
    // Raw events that do not step a frame: what a recording is made of.
    auto raw = [](std::string kind) {
        // Captures `kind` by value because the function is kept in the command table long after
        // this call returns. It is no coroutine, so several raw events can fall in one frame.
        return [kind](ScriptDriver& d, const ScriptLine& l, std::string& error) {
            size_t at = 1;
            Vec2 p;
            if (!d.ReadPoint(l.words, at, p, error)) return false;
            WordReader r(l.words, kind + " POINT", error, at);
            if (!r.End()) return false;
            Input& in = d.GetWorld().GetInput();
            if (kind == "down") in.PointerDown(p);
            if (kind == "move") in.PointerMove(p);
            if (kind == "up") in.PointerUp(p);
            return true;
        };
    };
    AddCommand("down", raw("down"));
    AddCommand("move", raw("move"));
    AddCommand("up", raw("up"));
    // Sends back-key events without stepping a frame. The separate command back sends the same
    // BackKey and then waits one frame.
    AddCommand("key", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "key back|back-down|back-up", error);
        std::string what;
        if (!r.OneOf({"back", "back-down", "back-up"}, what) || !r.End()) return false;
        Input& in = d.GetWorld().GetInput();
        if (what == "back") in.BackKey();
        if (what == "back-down") in.BackDown();
        if (what == "back-up") in.BackUp();
        return true;
    });
    // Sends an ordinary pointer press and release at the button's place rather than calling the
    // button, so the click goes through the game's own input handling.
    AddCommand("click", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        WordReader r(l.words, "click PATH", error);
        std::string path;
        if (!r.Word("PATH", path) || !r.End()) co_return false;
        Vec2 p;
        ObjectHandle target = d.GetWorld().Find(path);
        if (!target) co_return error = "click: no object '" + path + "'", false;
        // The Button must sit on the named object itself; its parents and children are not
        // searched.
        if (!target->GetComponent<Button>()) co_return error = "click: '" + path + "' is not a button", false;
        if (!target->ActiveInHierarchy()) co_return error = "click: the button '" + path + "' is hidden", false;
        // The centre of the UI rectangle is used when there is one; otherwise the object's world
        // position is projected through the main camera.
        if (!d.uiPoint || !d.uiPoint(d.GetWorld(), path, p)) p = d.GetWorld().MainCamera().WorldToScreen(target->Position());
        d.GetWorld().GetInput().PointerDown(p);
        co_await Frames(1);
        d.GetWorld().GetInput().PointerUp(p);
        co_await Frames(1);
        co_return true;
    });
    AddCommand("back", [](ScriptDriver& d, const ScriptLine& l, std::string& error) -> FrameTask {
        WordReader r(l.words, "back", error);
        if (!r.End()) co_return false;
        d.GetWorld().GetInput().BackKey();
        co_await Frames(1);
        co_return true;
    });
}

// These commands return at once without waiting for a frame, so a run of them takes effect before
// the next frame. To let the game react, a script has to put a waiting command after them.
void ScriptDriver::AddWorldCommands() {
    AddCommand("network", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "network on|off", error);
        std::string v;
        if (!r.OneOf({"on", "off"}, v) || !r.End()) return false;
        d.GetWorld().App().SetNetworkReachable(v == "on");
        return true;
    });
    AddCommand("timescale", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "timescale X", error);
        double s = 0;
        if (!r.Decimal(0, World::kMaxTimeScale, "a time scale", s) || !r.End()) return false;
        d.GetWorld().SetTimeScale(static_cast<float>(s));
        return true;
    });
    AddCommand("seed", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "seed N", error);
        long long n = 0;
        // The range is that of 32 bits, 0 to 4294967295, although the generator is handed a 64-bit
        // value.
        if (!r.Whole(0, std::numeric_limits<uint32_t>::max(), "a seed", n) || !r.End()) return false;
        d.GetWorld().Rng().Seed(static_cast<uint64_t>(n));
        return true;
    });
    AddCommand("setting", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "setting KEY VALUE", error);
        std::string key;
        int value = 0;
        if (!r.Word("KEY", key)) return false;
        // The key is checked before the value is read, so a line with both wrong reports the key.
        // The same check guards start-settings.
        if (!IsValidSettingsKey(key)) return r.Fail("'" + key + "' is not a settings key");
        if (!r.Int32("a whole number", value) || !r.End()) return false;
        d.GetWorld().Settings().SetInt(key, value);
        return true;
    });
    AddCommand("start-settings", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        // Advance sets this flag once any other command has succeeded. Settings meant for the
        // start would come too late after that.
        if (d.pastStartSettings_) return error = "start-settings: only at the top of a script, before any other command", false;
        std::map<std::string, int> values;
        bool present = false;
        // The line is read by the same function that reads the top of a script, with an empty file
        // name. Its message starts like ":12: ", which is cut off after the first colon and space
        // because Advance adds file and line itself.
        if (!ReadStartSettings({l}, "", values, present, error)) return error = error.substr(error.find(": ") + 2), false;
        // With the values already applied, the line has been checked for errors and there is
        // nothing left to do; writing it again could undo changes made since.
        if (d.startSettingsApplied) return true;
        // Without a front end that wrote the file first, the lines replace the store's contents.
        SettingsStore& store = d.GetWorld().Settings();
        if (!d.startSettingsCleared_) {
            // The keys are copied first, since deleting entries while walking over the store's
            // values could break the walk.
            std::vector<std::string> keys;
            for (const auto& [key, value] : store.Values()) keys.push_back(key);
            for (const std::string& key : keys) store.DeleteKey(key);
            // Clearing happens once, on the first such line. A second start-settings line then
            // adds to the first instead of wiping it.
            d.startSettingsCleared_ = true;
        }
        for (const auto& [key, value] : values) store.SetInt(key, value);
        if (!store.Save()) return error = "start-settings: the settings file could not be written", false;
        return true;
    });
    AddCommand("screenshot", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "screenshot FILE", error);
        std::string file;
        if (!r.Word("FILE", file) || !r.End()) return false;
        // The front end is known only while Advance drives the script, as it is handed over on
        // each call; without one the command fails with the same message as a failed write.
        if (!d.GetFrontEnd() || !d.GetFrontEnd()->Picture(file)) return error = "screenshot: could not write '" + file + "'", false;
        return true;
    });
    AddCommand("note", [](ScriptDriver&, const ScriptLine& l, std::string&) {
        Log::Info("SCRIPT: " + Join(l.words, 1));
        return true;
    });
    AddCommand("expect", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        // The condition is everything after the command's name and is tested once, in the current
        // frame. With no words left, Evaluate answers "expected a condition".
        const Words condition(l.words.begin() + 1, l.words.end());
        std::string found;
        if (d.Evaluate(condition, found, error)) return true;
        // An error already set explains why the condition could not be asked, and must not be
        // covered by the "expected, found" text.
        if (error.empty()) error = "expected " + Join(condition) + ", found " + found;
        return false;
    });

    AddCommand("call", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "call PATH Type.Operation [ARG]", error);
        std::string path, member, typeName, opName, why;
        if (!r.Word("PATH", path) || !r.Word("Type.Operation", member)) return false;
        if (!SplitMember(member, typeName, opName)) return r.Fail("'" + member + "' is not Type.Operation");
        const TypeInfo* info = nullptr;
        Component* c = FindTyped(d.GetWorld(), path, typeName, info, why);
        if (!c) return error = "call: " + why, false;
        const OperationInfo* op = info->FindOperation(opName);
        if (!op) return error = "call: " + typeName + " has no operation '" + opName + "'", false;
        // The kind of operation decides whether an argument is read and how. In each case End is
        // checked before the call, so a line with a missing or extra word invokes nothing.
        switch (op->kind) {
            case OperationKind::NoArgument:
                if (!r.End()) return false;
                op->invokeNoArgument(*c);
                return true;
            case OperationKind::Integer: {
                int n = 0;
                if (!r.Int32("a whole number (the operation's argument)", n) || !r.End()) return false;
                op->invokeInteger(*c, n);
                return true;
            }
            case OperationKind::Object: {
                std::string target;
                if (!r.Word("PATH (the operation's argument)", target) || !r.End()) return false;
                ObjectHandle o;
                // The word null passes an empty handle on purpose; any other path must exist, so
                // that a misspelled one is not passed as "no object".
                if (target != "null") {
                    o = d.GetWorld().Find(target);
                    if (!o) return error = "call: no object '" + target + "'", false;
                }
                op->invokeObject(*c, o);
                return true;
            }
        }
        return false;
    });
    AddCommand("set", [](ScriptDriver& d, const ScriptLine& l, std::string& error) {
        WordReader r(l.words, "set PATH Type.Field VALUE", error);
        std::string path, member, typeName, fieldName, text, why;
        if (!r.Word("PATH", path) || !r.Word("Type.Field", member) || !r.Word("VALUE", text) || !r.End()) return false;
        if (!SplitMember(member, typeName, fieldName)) return error = "set: '" + member + "' is not Type.Field", false;
        const TypeInfo* info = nullptr;
        Component* c = FindTyped(d.GetWorld(), path, typeName, info, why);
        if (!c) return error = "set: " + why, false;
        const FieldInfo* field = info->FindField(fieldName);
        // Whether a component is switched on is the game's to change: read it, never set it.
        if (!field && fieldName == kEnabledField) return error = "set: " + ReadOnlyMessage(typeName, fieldName), false;
        if (!field) return error = "set: " + typeName + " has no field '" + fieldName + "'", false;
        // A field without an assign function can be read by the field condition but not written
        // here.
        if (!field->assign) return error = "set: " + ReadOnlyMessage(typeName, fieldName), false;
        // The value is read as in a scene file; a word that is not data text (a path, a name) is a text.
        DataValue value;
        std::string parseError;
        // For a text field parsing is skipped, so the word 12 stays the text "12" and does not
        // become a number. For other fields a word that does not parse is passed on as text, and
        // assign decides whether it fits.
        if (field->typeName == std::string("text") || !ParseDataText(text, "value", value, parseError)) value = DataValue(text);
        WorldFieldContext context(d.GetWorld());
        if (!field->assign(c, value, context, why)) return error = "set: " + member + ": " + why, false;
        return true;
    });
}

// Each condition fills `found` with what it saw and returns whether it holds; `error` is for lines
// that can never be answered. wait-until gives up at once on an error but retries on a plain
// false, so something that may still appear must not be reported as an error.
void ScriptDriver::AddConditions() {
    AddCondition("scene", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "scene NAME", error);
        std::string name;
        if (!r.Word("NAME", name) || !r.End()) return false;
        found = "scene " + d.GetWorld().CurrentSceneName();
        return d.GetWorld().CurrentSceneName() == name;
    });
    AddCondition("exists", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "exists PATH", error);
        std::string path;
        if (!r.Word("PATH", path) || !r.End()) return false;
        // Written before the result is known; it is shown only when the condition turns out false.
        found = "no object '" + path + "'";
        return static_cast<bool>(d.GetWorld().Find(path));
    });
    AddCondition("active", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "active PATH true|false", error);
        std::string path, want;
        if (!r.Word("PATH", path) || !r.OneOf({"true", "false"}, want) || !r.End()) return false;
        ObjectHandle o = d.GetWorld().Find(path);
        if (!o) return found = "no object '" + path + "'", false;
        // Asks for the state in the hierarchy, not the object's own switch, so an object under a
        // hidden parent counts as inactive.
        const bool active = o->ActiveInHierarchy();
        found = std::string("active ") + (active ? "true" : "false");
        return active == (want == "true");
    });
    // Builds the conditions that compare three numbers; only the name and the function reading the
    // value differ. That function is a plain pointer, so the lambdas handed in must not capture
    // anything.
    auto vectorCondition = [](std::string name, Vec3 (*read)(const SceneObject&)) {
        return [name, read](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
            WordReader r(w, name + " PATH X Y [Z] [tolerance T]", error);
            std::string path;
            double v[3] = {0, 0, 0};
            if (!r.Word("PATH", path) || !r.Decimal(-1e9, 1e9, "X", v[0]) || !r.Decimal(-1e9, 1e9, "Y", v[1])) return false;
            // Z is optional: another word that is not "tolerance" is taken as Z. Without it only X
            // and Y are compared, although the message shows all three.
            const bool hasZ = r.More() && !r.Next("tolerance");
            if (hasZ && !r.Decimal(-1e9, 1e9, "Z", v[2])) return false;
            double tol = 1e-3;
            if (!r.Tolerance(tol) || !r.End()) return false;
            ObjectHandle o = d.GetWorld().Find(path);
            if (!o) return found = "no object '" + path + "'", false;
            const Vec3 p = read(*o);
            found = name + " " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z);
            // The tolerance is inclusive and applies to each axis by itself, not to the distance.
            // With the default 0.001, a value of 1.0005 matches 1.
            return std::fabs(p.x - v[0]) <= tol && std::fabs(p.y - v[1]) <= tol && (!hasZ || std::fabs(p.z - v[2]) <= tol);
        };
    };
    AddCondition("position", vectorCondition("position", [](const SceneObject& o) { return o.Position(); }));
    AddCondition("local-position", vectorCondition("local-position", [](const SceneObject& o) { return o.LocalPosition(); }));
    // Both scale and rotation read the local values, unlike position, which is the world one: a
    // child of scale 1 under a parent of scale 2 reads 1.
    AddCondition("scale", vectorCondition("scale", [](const SceneObject& o) { return o.LocalScale(); }));
    // Angles are compared as stored, without wrapping, so 360 does not match 0.
    AddCondition("rotation", vectorCondition("rotation", [](const SceneObject& o) { return o.LocalRotation(); }));
    AddCondition("field", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "field PATH Type.Field VALUE [tolerance T]", error);
        std::string path, member, want, typeName, fieldName, why;
        if (!r.Word("PATH", path) || !r.Word("Type.Field", member)) return false;
        if (!SplitMember(member, typeName, fieldName)) return r.Fail("'" + member + "' is not Type.Field");
        if (!r.Word("VALUE", want)) return false;
        // A tolerance applies when both values are numbers; texts compare exactly.
        double tol = 1e-4;
        if (!r.Tolerance(tol) || !r.End()) return false;
        // Type and field are checked before the object is looked up. A misspelled name is an error
        // that ends a wait at once, while a missing object or component is only a finding and can
        // still turn up.
        const TypeInfo* info = TypeRegistry::Global().Find(typeName);
        if (!info) return error = "field: no component type '" + typeName + "'", false;
        const FieldInfo* field = info->FindField(fieldName);
        // The switch every component has stands in only where the type declares no field of that
        // name.
        const bool enabledField = !field && fieldName == kEnabledField;
        if (!field && !enabledField) return error = "field: " + typeName + " has no field '" + fieldName + "'", false;
        if (field && !field->print) return error = "field: " + member + " cannot be read by scripts", false;
        Component* c = FindTyped(d.GetWorld(), path, typeName, info, why);
        if (!c) return found = why, false;
        const std::string value = enabledField ? std::string(c->Enabled() ? "true" : "false") : field->print(c);
        found = member + " " + value;
        double a = 0, b = 0;
        // Numbers are compared when both sides read as one, so "1" matches "1.0". Otherwise the
        // texts must be equal and a tolerance on the line has no effect.
        if (ParseScriptDecimal(value, a) && ParseScriptDecimal(want, b)) return std::fabs(a - b) <= tol;
        return value == want;
    });
    AddCondition("channel", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "channel PATH INDEX playing CLIP|stopped|muted|unmuted", error);
        std::string path, state, clip;
        long long index = 0;
        if (!r.Word("PATH", path) || !r.Whole(0, 1000, "a channel index", index) || !r.OneOf({"playing", "stopped", "muted", "unmuted"}, state))
            return false;
        // Only the playing state takes a clip; a word after stopped, muted or unmuted is refused
        // by End.
        if (state == "playing" && !r.Word("CLIP", clip)) return false;
        if (!r.End()) return false;
        ObjectHandle o = d.GetWorld().Find(path);
        if (!o) return found = "no object '" + path + "'", false;
        const auto sources = o->GetComponents<AudioSource>();
        // The index counts the object's AudioSource components from 0 in the order they were
        // added. Too few of them is a finding and not an error.
        if (static_cast<size_t>(index) >= sources.size()) return found = std::to_string(sources.size()) + " audio channels", false;
        const AudioSource& source = *sources[static_cast<size_t>(index)];
        // Playing and muted are independent: a muted source can still be playing, and the message
        // then shows both.
        found = std::string("channel ") + (source.IsPlaying() ? "playing " + source.clip.path : "stopped") + (source.mute ? ", muted" : "");
        if (state == "playing") return source.IsPlaying() && source.clip.path == clip;
        if (state == "stopped") return !source.IsPlaying();
        if (state == "muted") return source.mute;
        return !source.mute;
    });
    AddCondition("played-count", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "played-count PATH INDEX CLIP N", error);
        std::string path, clip;
        long long index = 0, n = 0;
        if (!r.Word("PATH", path) || !r.Whole(0, 1000, "a channel index", index) || !r.Word("CLIP", clip) ||
            !r.Whole(0, std::numeric_limits<int>::max(), "a count", n) || !r.End())
            return false;
        ObjectHandle o = d.GetWorld().Find(path);
        if (!o) return found = "no object '" + path + "'", false;
        const auto sources = o->GetComponents<AudioSource>();
        if (static_cast<size_t>(index) >= sources.size()) return found = std::to_string(sources.size()) + " audio channels", false;
        const Ref<AudioSource>& source = sources[static_cast<size_t>(index)];
        // Counts only plays since the driver was made, so music or sounds started before the
        // script do not disturb the expected number.
        const int count = d.PlaysSinceStart(source.Handle(), source->PlayCount(clip), clip);
        found = "played " + std::to_string(count) + " times";
        return count == n;
    });
    // Wraps a test on the captured log into a condition that takes a single text. The test sets
    // `found` itself, as only it knows what a miss means.
    auto logCondition = [](std::string name, std::string usage, bool (*holds)(const LogCapture&, const std::string&, std::string&)) {
        return [name, usage, holds](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
            WordReader r(w, usage, error);
            std::string text;
            if (!r.Word("\"TEXT\"", text) || !r.End()) return false;
            return holds(d.log_, text, found);
        };
    };
    AddCondition("log", logCondition("log", "log \"TEXT\"", [](const LogCapture& log, const std::string& text, std::string& found) {
        found = "no such log line";
        return log.Contains(text);
    }));
    AddCondition("log-prefix", logCondition("log-prefix", "log-prefix \"TEXT\"", [](const LogCapture& log, const std::string& text, std::string& found) {
        found = "no log line starting so";
        return log.CountPrefix(text) > 0;
    }));
    AddCondition("log-count", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "log-count \"TEXT\" N", error);
        std::string text;
        long long n = 0;
        if (!r.Word("\"TEXT\"", text) || !r.Whole(0, std::numeric_limits<int>::max(), "a count", n) || !r.End()) return false;
        const int count = d.log_.Count(text);
        found = std::to_string(count) + " such lines";
        return count == n;
    });
    AddCondition("log-level", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "log-level \"TEXT\" error|warning|debug", error);
        std::string text, level;
        if (!r.Word("\"TEXT\"", text) || !r.OneOf({"error", "warning", "debug"}, level) || !r.End()) return false;
        // The script's word "debug" stands for LogLevel::Info; there is no other word for that
        // level here.
        const LogLevel want = level == "error" ? LogLevel::Error : level == "warning" ? LogLevel::Warning : LogLevel::Info;
        found = "no such log line";
        bool holds = false;
        for (const LogLine& line : d.log_.Lines()) {
            // Compares the whole line, so a part of the text does not match.
            if (line.text != text) continue;
            if (line.level == want) holds = true;
            // One line at the wanted level is enough. When none has it, the message names the
            // level of the last line with this text.
            found = std::string("it was written at level ") + (line.level == LogLevel::Error ? "error" : line.level == LogLevel::Warning ? "warning" : "debug");
        }
        return holds;
    });
    AddCondition("setting", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "setting KEY VALUE|missing", error);
        std::string key;
        int value = 0;
        if (!r.Word("KEY", key)) return false;
        SettingsStore& s = d.GetWorld().Settings();
        // The value is asked for only if the key exists, so a missing key is reported as such and
        // not as some number.
        found = s.HasKey(key) ? "setting " + key + " = " + std::to_string(s.GetInt(key)) : "no setting " + key;
        // "missing" is looked for before a number is read, which lets a script tell an absent key
        // from one that holds 0.
        if (r.Next("missing")) {
            r.Skip();
            if (!r.End()) return false;
            return !s.HasKey(key);
        }
        if (!r.Int32("a whole number or missing", value) || !r.End()) return false;
        return s.HasKey(key) && s.GetInt(key) == value;
    });
    AddCondition("timescale", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "timescale X", error);
        double v = 0;
        if (!r.Decimal(0, World::kMaxTimeScale, "a time scale", v) || !r.End()) return false;
        found = "timescale " + Number(d.GetWorld().TimeScale());
        // The world was given the scale as a float, so an exact comparison with the double from
        // the script would fail: 0.1 as a float is off by about 1.5e-9.
        return std::fabs(d.GetWorld().TimeScale() - v) < 1e-6;
    });
    AddCondition("network", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "network on|off", error);
        std::string v;
        if (!r.OneOf({"on", "off"}, v) || !r.End()) return false;
        found = std::string("network ") + (d.GetWorld().App().NetworkReachable() ? "on" : "off");
        return d.GetWorld().App().NetworkReachable() == (v == "on");
    });
    AddCondition("url-opened", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "url-opened URL", error);
        std::string url;
        if (!r.Word("URL", url) || !r.End()) return false;
        // "{content}" stands for the run's content folder as a file URL (the shipped pages).
        if (const size_t at = url.find("{content}"); at != std::string::npos) url.replace(at, 9, FileUrl(d.GetWorld().GetAssets().Root()));
        // Opened URLs are recorded only by this kind of app services. With any other the question
        // has no answer, so it is an error and a wait ends at once.
        auto* fake = dynamic_cast<RecordingAppServices*>(&d.GetWorld().App());
        if (!fake) return error = "url-opened: this run opens URLs for real", false;
        found = std::to_string(fake->OpenedUrls().size()) + " urls opened";
        // Any URL opened during the run counts, not just the latest, and it must match in full.
        return std::find(fake->OpenedUrls().begin(), fake->OpenedUrls().end(), url) != fake->OpenedUrls().end();
    });
    AddCondition("aspect", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "aspect X [tolerance T]", error);
        double v = 0, tol = 1e-3;
        if (!r.Decimal(0, 1e6, "an aspect ratio", v) || !r.Tolerance(tol) || !r.End()) return false;
        const float aspect = d.GetWorld().MainCamera().Aspect();
        found = "aspect " + Number(aspect);
        // With the default tolerance of 0.001 a 16:9 screen (1.7778) matches 1.777 but not 1.78.
        return std::fabs(aspect - v) <= tol;
    });
    AddCondition("quit-requested", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "quit-requested", error);
        if (!r.End()) return false;
        found = "no quit was asked for";
        return d.GetWorld().App().QuitRequested();
    });
    AddCondition("multitouch", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "multitouch on|off", error);
        std::string v;
        if (!r.OneOf({"on", "off"}, v) || !r.End()) return false;
        const bool on = d.GetWorld().GetInput().MultiTouchEnabled();
        found = std::string("multitouch ") + (on ? "on" : "off");
        return on == (v == "on");
    });
    AddCondition("particles", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "particles PATH playing", error);
        std::string path, playing;
        // "playing" is the one state accepted; a script asks for the opposite with not.
        if (!r.Word("PATH", path) || !r.OneOf({"playing"}, playing) || !r.End()) return false;
        ObjectHandle o = d.GetWorld().Find(path);
        if (!o) return found = "no object '" + path + "'", false;
        Ref<ParticleEffect> effect = o->GetComponent<ParticleEffect>();
        if (!effect) return found = "no particle effect on '" + path + "'", false;
        // The number of particles is for the message only; the answer comes from IsPlaying.
        found = std::to_string(effect->Particles().size()) + " live particles";
        return effect->IsPlaying();
    });
    AddCondition("animator", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "animator PATH state NAME [enabled|frozen]", error);
        std::string path, state, name, mode;
        if (!r.Word("PATH", path) || !r.OneOf({"state"}, state) || !r.Word("NAME", name)) return false;
        if (r.More() && !r.OneOf({"enabled", "frozen"}, mode)) return false;
        if (!r.End()) return false;
        ObjectHandle o = d.GetWorld().Find(path);
        if (!o) return found = "no object '" + path + "'", false;
        Ref<Animator> animator = o->GetComponent<Animator>();
        if (!animator) return found = "no Animator on '" + path + "'", false;
        const std::string& current = animator->CurrentState();
        // An animator without a state is shown as "(none)", so that the message does not end in a
        // blank.
        found = "state " + (current.empty() ? std::string("(none)") : current) + (animator->Enabled() ? ", enabled" : ", frozen");
        if (current != name) return false;
        // enabled and frozen both read the component's switch. Without either word the state alone
        // decides.
        if (mode == "enabled") return animator->Enabled();
        if (mode == "frozen") return !animator->Enabled();
        return true;
    });
    AddCondition("count", [](ScriptDriver& d, const Words& w, std::string& found, std::string& error) {
        WordReader r(w, "count NAME N", error);
        std::string name;
        long long n = 0;
        if (!r.Word("NAME", name) || !r.Whole(0, std::numeric_limits<int>::max(), "a count", n) || !r.End()) return false;
        long long count = 0;
        // Walks the whole hierarchy with its own stack instead of recursion, inactive objects
        // included. The order of visits is of no importance, since only the number of exact name
        // matches is kept.
        std::vector<ObjectHandle> open = d.GetWorld().RootObjects();
        while (!open.empty()) {
            ObjectHandle o = open.back();
            open.pop_back();
            if (!o) continue;
            count += o->Name() == name;
            for (int i = 0; i < o->ChildCount(); ++i) open.push_back(o->GetChild(i));
        }
        found = std::to_string(count) + " objects named " + name;
        return count == n;
    });
}

// Returns whether the condition holds. The error is cleared first, so repeated calls, as in
// wait-until, do not see an old one; callers must look at `error` before they take false as an
// answer.
bool ScriptDriver::Evaluate(const Words& words, std::string& found, std::string& error) {
    error.clear();
    if (words.empty()) return error = "expected a condition", false;
    if (words[0] == "not") {
        const Words rest(words.begin() + 1, words.end());
        std::string inner;
        const bool holds = Evaluate(rest, inner, error);
        // An error passes through not unchanged. Without this check a condition that cannot be
        // asked would be turned into a success.
        if (!error.empty()) return false;
        // When the inner condition holds, its own `found` would not explain the failure, so "it
        // holds" replaces it. As not calls Evaluate again, it can be nested.
        found = holds ? "it holds" : inner;
        return !holds;
    }
    auto it = conditions_.find(words[0]);
    if (it == conditions_.end()) return error = "unknown condition '" + words[0] + "'", false;
    // The words are passed on with the name in front, since the readers expect the command or
    // condition name as their first word.
    return it->second(*this, words, found, error);
}

// Reads a point starting at words[at] and, on success, leaves `at` on the first word after it.
// That lets drag read several points in a row and the other commands check for extra words.
bool ScriptDriver::ReadPoint(const Words& words, size_t& at, Vec2& out, std::string& error) {
    const std::string command = words.empty() ? std::string("point") : words[0];
    if (at >= words.size()) return error = command + ": expected a point: screen X Y, world X Y or object PATH", false;
    const std::string& kind = words[at];
    if (kind == "screen" || kind == "world") {
        double x = 0, y = 0;
        // The count of words is tested first, because the || chain then stops before it reads past
        // the end. The limit of a million includes both ends.
        if (at + 2 >= words.size() || !ParseScriptDecimal(words[at + 1], x) || !ParseScriptDecimal(words[at + 2], y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
            return error = command + ": expected " + kind + " X Y (numbers from -1000000 to 1000000)", false;
        at += 3;
        const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        // World points are taken at depth 0; screen points are used as they are.
        out = kind == "screen" ? p : world_.MainCamera().WorldToScreen({p.x, p.y, 0});
        return true;
    }
    // "ui" does the same as "object": both try the UI rectangle first and then the world position.
    if (kind == "object" || kind == "ui") {
        if (at + 1 >= words.size()) return error = command + ": expected " + kind + " PATH", false;
        const std::string& path = words[at + 1];
        at += 2;
        if (uiPoint && uiPoint(world_, path, out)) return true;
        ObjectHandle o = world_.Find(path);
        if (!o) return error = command + ": no object '" + path + "'", false;
        out = world_.MainCamera().WorldToScreen(o->Position());
        return true;
    }
    return error = command + ": expected a point (screen X Y, world X Y or object PATH), found '" + kind + "'", false;
}

// Sets the driver back to the first line, dropping a command that may still be suspended. After
// this lines_ must not change until the script ends, since a waiting command holds a reference
// into it.
void ScriptDriver::Start(std::vector<ScriptLine> lines, std::string fileName) {
    lines_ = std::move(lines);
    fileName_ = std::move(fileName);
    next_ = 0;
    current_.reset();
    result_.reset();
    failure_.clear();
}

// Called once per frame. It returns nothing while a command waits, 0 when all lines are done and 1
// after a failure. Once there is a result, further calls return it again and run nothing.
std::optional<int> ScriptDriver::Advance(FrontEnd& frontEnd) {
    frontEnd_ = &frontEnd;
    while (!result_) {
        // A command just created below is resumed here in the next turn of the loop, so commands
        // that need no frame follow one another within a single call.
        if (current_) {
            const std::optional<bool> done = current_->Advance();
            if (!done) return std::nullopt;  // the command waits for this frame
            const ScriptLine& line = lines_[next_];
            current_.reset();
            if (!*done) {
                // next_ has not moved yet, so the line named is the one that failed. The text is
                // still there after the reset because it lives in error_ and not in the command.
                failure_ = fileName_ + ":" + std::to_string(line.number) + ": " + error_;
                result_ = 1;
                break;
            }
            // Set only after a command has succeeded, so the whole leading run of start-settings
            // lines is let through.
            if (line.words[0] != "start-settings") pastStartSettings_ = true;
            ++next_;
        }
        // Also true at once for a script without commands, which therefore succeeds.
        if (next_ >= lines_.size()) {
            result_ = 0;
            break;
        }
        const ScriptLine& line = lines_[next_];
        // Must come before the command is made: it gets a reference to this text and may write to
        // it straight away.
        error_.clear();
        auto it = commands_.find(line.words[0]);
        if (it == commands_.end()) {
            error_ = "unknown command '" + line.words[0] + "'";
            // A task that is already finished with false sends an unknown command down the same
            // failure path as a command that ran, with file and line added there.
            current_.emplace(false);
        } else {
            current_.emplace(it->second(*this, line, error_));
        }
    }
    return result_;
}

FrameDriver ScriptDriver::AsFrameDriver() {
    // The returned function keeps a pointer to this driver, so the driver must stay alive and in
    // place for as long as the function is used.
    return [this](World&, FrontEnd& frontEnd) { return Advance(frontEnd); };
}

// Runs the script to its end in the world's own frame loop. Success needs both a script result of
// 0 and a loop that ended with code 0.
bool ScriptDriver::Run(const std::vector<ScriptLine>& lines, const std::string& fileName, std::string& failure) {
    Start(lines, fileName);
    const int code = RunDriven(world_, AsFrameDriver());
    if (result_ == 0 && code == 0) return true;
    // Without a result the loop came back while commands were still left, for example because the
    // game stopped first, so the message is made here and names no line.
    failure = result_ ? failure_ : fileName + ": the run ended before the script did";
    return false;
}

// A script that cannot be read and one that fails while running are both reported through
// `failure`; nothing is run in the first case.
bool ScriptDriver::RunFile(const std::string& path, std::string& failure) {
    std::vector<ScriptLine> lines;
    if (!LoadScript(path, lines, failure)) return false;
    return Run(lines, path, failure);
}

}  // namespace engine
