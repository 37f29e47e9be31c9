// The script driver: plays a plain-text script against a running world, headless at the fixed
// step, through the same input a player gives. docs/scripting.md describes the language.
//
// Each line is one command: time ("frames 10", "seconds 2.5", "wait-until ... timeout 5"),
// input ("press", "hold", "drag", "release", "click", "back"), the world ("network off",
// "timescale 0", "call", "set", "ads"), and expectations ("expect scene Selection"). A line is
// read strictly: a wrong word count, a number out of its range, an unknown path, type, field or
// operation fails at that line, naming it. A failed expectation stops the script with the file,
// the line, what was expected and what was found.
//
// The driver plays through a front end's frames (FrameDriver): each command runs until it waits
// for frames (a FrameTask), and the front end steps them. Run plays a whole script on a headless
// front end; `atelier --script` hands AsFrameDriver to the front end of its run, so the
// developer tools can ride along.
//
// Limits, so that a script always ends: one command steps at most kMaxStepSeconds of frames
// (kMaxStepFrames), a script file holds at most kMaxScriptBytes, and integers are 32-bit.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/frame_task.h"
#include "platform/front_end.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/math.h"

namespace engine {

class World;

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;  // split on blanks; "quoted text" is one word
};

// The longest span one command may step: an hour of frames at the fixed 1/60 s step.
inline constexpr double kMaxStepSeconds = 3600;
inline constexpr long kMaxStepFrames = 216000;
// The largest script file read (far above any written or recorded one).
inline constexpr size_t kMaxScriptBytes = size_t{1} << 20;

// Splits a script into lines of words. False with "file:line: message" on a syntax error.
bool ParseScript(std::string_view text, const std::string& fileName, std::vector<ScriptLine>& out, std::string& error);
// Reads and splits a script file: a readable regular file of at most kMaxScriptBytes.
bool LoadScript(const std::string& path, std::vector<ScriptLine>& out, std::string& error);
// The settings that the `start-settings` lines at the top of a script give the run's settings
// file before its first frame. `present` tells whether there were any such lines (a bare
// `start-settings` gives an empty file). False with "file:line: message" on a malformed line.
bool ReadStartSettings(const std::vector<ScriptLine>& lines, const std::string& fileName, std::map<std::string, int>& out,
                       bool& present, std::string& error);

// Frames of the fixed step in S seconds: round(S * 60).
long FramesIn(double seconds);

// Plain decimal numbers only (no hex, no inf or nan, nothing after the digits), and whole numbers.
bool ParseScriptDecimal(const std::string& text, double& out);
bool ParseScriptWhole(const std::string& text, long long& out);
// A number as messages print it.
std::string ScriptNumber(double v);

// Reads the words of one command or condition in order, for the driver and for the commands
// that modules add. Every read names what it expected, and
// End() refuses words left over, so that a typo never passes as an ignored word.
class WordReader {
public:
    WordReader(const std::vector<std::string>& words, std::string usage, std::string& error, size_t at = 1)
        : words_(words), usage_(std::move(usage)), error_(error), at_(at) {}

    bool More() const { return at_ < words_.size(); }
    bool Next(std::string_view word) const { return More() && words_[at_] == word; }
    size_t At() const { return at_; }
    void Skip(size_t count = 1) { at_ += count; }

    bool Fail(const std::string& message) {
        error_ = words_[0] + ": " + message + " (usage: " + usage_ + ")";
        return false;
    }
    bool Word(const char* what, std::string& out) {
        if (!More()) return Fail(std::string("expected ") + what);
        out = words_[at_++];
        return true;
    }
    bool OneOf(std::initializer_list<const char*> options, std::string& out) {
        std::string list;
        for (const char* o : options) list += (list.empty() ? "" : "|") + std::string(o);
        if (!More()) return Fail("expected " + list);
        for (const char* o : options) {
            if (words_[at_] == o) {
                out = words_[at_++];
                return true;
            }
        }
        return Fail("'" + words_[at_] + "' is not " + list);
    }
    bool Decimal(double lo, double hi, const char* what, double& out) {
        if (!More()) return Fail(std::string("expected ") + what);
        double v = 0;
        if (!ParseScriptDecimal(words_[at_], v) || v < lo || v > hi)
            return Fail("'" + words_[at_] + "' is not " + what + " from " + ScriptNumber(lo) + " to " + ScriptNumber(hi));
        ++at_;
        out = v;
        return true;
    }
    bool Whole(long long lo, long long hi, const char* what, long long& out) {
        if (!More()) return Fail(std::string("expected ") + what);
        long long v = 0;
        if (!ParseScriptWhole(words_[at_], v) || v < lo || v > hi)
            return Fail("'" + words_[at_] + "' is not " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi));
        ++at_;
        out = v;
        return true;
    }
    bool Int32(const char* what, int& out) {
        long long v = 0;
        if (!Whole(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), what, v)) return false;
        out = static_cast<int>(v);
        return true;
    }
    bool Seconds(double lo, double& out) { return Decimal(lo, kMaxStepSeconds, "a number of seconds", out); }
    // "tolerance T" if present.
    bool Tolerance(double& out) {
        if (!Next("tolerance")) return true;
        ++at_;
        return Decimal(0, 1e9, "a tolerance", out);
    }
    bool End() {
        if (!More()) return true;
        return Fail("unexpected '" + words_[at_] + "'");
    }

private:
    const std::vector<std::string>& words_;
    std::string usage_;
    std::string& error_;
    size_t at_;
};



class ScriptDriver {
public:
    // A command: reads its words (words[0] is the command), acts on the world, and ends false
    // with a message when it fails. One that needs frames to pass is a coroutine that
    // co_awaits Frames(n); one that needs none returns true or false.
    using Command = std::function<FrameTask(ScriptDriver&, const ScriptLine&, std::string& error)>;
    // A condition, for "expect" and "wait-until": true when it holds; `found` says what was
    // seen instead. False with `error` set when the words are malformed.
    using Condition = std::function<bool(ScriptDriver&, const std::vector<std::string>& words, std::string& found, std::string& error)>;

    explicit ScriptDriver(World& world);

    // Runs the whole script on a headless front end. True when every command and expectation
    // held; otherwise false with `failure` set to "file:line: expected ..., found ...".
    bool Run(const std::vector<ScriptLine>& lines, const std::string& fileName, std::string& failure);
    bool RunFile(const std::string& path, std::string& failure);

    // The script one frame at a time: Start, then Advance once a frame before its input (what
    // AsFrameDriver does) until it gives 0 (every line held) or 1 (Failure says where and why).
    void Start(std::vector<ScriptLine> lines, std::string fileName);
    std::optional<int> Advance(FrontEnd& frontEnd);
    FrameDriver AsFrameDriver();
    const std::string& Failure() const { return failure_; }

    // Extension points for modules with commands or conditions of their own.
    void AddCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }
    void AddCondition(const std::string& name, Condition condition) { conditions_[name] = std::move(condition); }

    World& GetWorld() { return world_; }
    // The front end playing the script (null before its first frame): pictures, touches.
    FrontEnd* GetFrontEnd() { return frontEnd_; }
    // Screen point of a "screen X Y", "world X Y" or "object PATH" target starting at words[at];
    // advances `at` past it.
    bool ReadPoint(const std::vector<std::string>& words, size_t& at, Vec2& out, std::string& error);
    // How the screen position of a UI element is found; set by the UI module.
    std::function<bool(World&, const std::string& path, Vec2& screen)> uiPoint;
    // Set by a front end that wrote the script's start-settings into the settings file before
    // the world was built; otherwise `start-settings` puts them into the world's store itself.
    bool startSettingsApplied = false;
    const LogCapture& Log() const { return log_; }
    // Times `clipPath` was started on `source` since this driver was made.
    int PlaysSinceStart(const ComponentHandle& source, int now, const std::string& clipPath) const;

private:
    bool Evaluate(const std::vector<std::string>& words, std::string& found, std::string& error);
    void AddTimeAndInput();
    void AddWorldCommands();
    void AddConditions();
    World& world_;
    LogCapture log_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Condition> conditions_;
    // Each audio source's play counts when the script began.
    std::vector<std::pair<ComponentHandle, std::map<std::string, int, std::less<>>>> playsAtStart_;
    std::vector<ScriptLine> lines_;
    std::string fileName_;
    size_t next_ = 0;                  // the line running or next
    std::optional<FrameTask> current_;
    std::string error_;                // the running command's
    std::string failure_;
    std::optional<int> result_;
    FrontEnd* frontEnd_ = nullptr;
    bool pastStartSettings_ = false;
    bool startSettingsCleared_ = false;
};

}  // namespace engine
