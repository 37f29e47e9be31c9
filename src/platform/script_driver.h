// The script driver: plays a plain-text script against a running world, headless at the fixed
// step, through the same input a player gives. docs/scripting.md describes the language.
//
// Each line is one command: time ("frames 10", "seconds 2.5", "wait-until ... timeout 5"),
// input ("press", "hold", "drag", "release", "click", "back"), the world ("network off",
// "timescale 0", "seed 7") and expectations ("expect scene Selection", "expect log ...").
// A failed expectation stops the script with the file, the line, what was expected and what
// was found.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/math.h"

namespace engine {

class World;

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;  // split on blanks; "quoted text" is one word
};

// Splits a script into lines of words. False with "file:line: message" on a syntax error.
bool ParseScript(std::string_view text, const std::string& fileName, std::vector<ScriptLine>& out, std::string& error);

class ScriptDriver {
public:
    // A command: reads its words (words[0] is the command), acts on the world, and returns
    // false with a message when it fails.
    using Command = std::function<bool(ScriptDriver&, const ScriptLine&, std::string& error)>;
    // A condition, for "expect" and "wait-until": true when it holds; `found` says what was
    // seen instead. False with `error` set when the words are malformed.
    using Condition = std::function<bool(ScriptDriver&, const std::vector<std::string>& words, std::string& found, std::string& error)>;

    explicit ScriptDriver(World& world);

    // Runs the whole script. True when every command and expectation held; otherwise false
    // with `failure` set to "file:line: expected ..., found ...".
    bool Run(const std::vector<ScriptLine>& lines, const std::string& fileName, std::string& failure);
    bool RunFile(const std::string& path, std::string& failure);

    // Extension points for modules with commands or conditions of their own.
    void AddCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }
    void AddCondition(const std::string& name, Condition condition) { conditions_[name] = std::move(condition); }

    World& GetWorld() { return world_; }
    // Steps one frame at the fixed step (and writes a pending screenshot).
    void Frame();
    void Frames(long count);
    // Screen point of a "screen X Y", "world X Y" or "object PATH" target starting at words[at];
    // advances `at` past it.
    bool ReadPoint(const std::vector<std::string>& words, size_t& at, Vec2& out, std::string& error);
    // How pictures are taken ("screenshot FILE"); set by the front end when it can draw.
    std::function<bool(const std::string& path)> screenshot;
    // How the screen position of a UI element is found; set by the UI module.
    std::function<bool(World&, const std::string& path, Vec2& screen)> uiPoint;
    const LogCapture& Log() const { return log_; }

private:
    bool Evaluate(const std::vector<std::string>& words, std::string& found, std::string& error);
    World& world_;
    LogCapture log_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Condition> conditions_;
};

}  // namespace engine
