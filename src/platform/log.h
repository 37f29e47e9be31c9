// The debug log: one process-wide stream of lines with a level. Lines go to standard error and,
// when set, to a log file, exactly as given (the level only colours a terminal); tests read them
// through a LogCapture. Engine lines carry a subsystem prefix ("SCENE: ..."); the game's own lines
// are written verbatim. Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Also append every line to this file (created or appended). Returns false, and logs why, when
// the file cannot be opened. An empty path closes the file.
bool SetFile(const std::string& path);
// Standard error output on or off (tests keep it quiet).
void SetStderr(bool enabled);
}  // namespace Log

// Records every line written while it lives. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    int Count(std::string_view exact) const;
    int CountPrefix(std::string_view prefix) const;
    bool Contains(std::string_view exact) const { return Count(exact) > 0; }
    bool ContainsSubstring(std::string_view part) const;
    void Clear();

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace engine
