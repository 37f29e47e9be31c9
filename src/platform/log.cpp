/*
 * Sends each line, under one process-wide mutex, to standard error, then the log file, then the
 * live captures. The level functions all go through Write, which holds the lock for the whole
 * line, so lines from different threads do not mix. The captures' read methods take the same lock.
 * The mutex is not recursive, so code that holds it must not log through these functions.
 */
#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    bool toStderr = true;
    std::FILE* file = nullptr;  // the log file, when one is set
    std::string filePath;
    std::vector<LogCapture*> captures;
};

// Built on first use, so a static object elsewhere can log from its constructor whatever the
// initialisation order.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        // Asked once and kept, so redirecting standard error later does not change the colouring.
        static const bool tty = isatty(STDERR_FILENO) != 0;
        const char* colour = level == LogLevel::Error ? "\x1b[31m" : level == LogLevel::Warning ? "\x1b[33m" : "";
        // Info has an empty colour string and takes the plain branch even on a terminal. The
        // explicit length is needed because a string_view need not end in a null character.
        if (tty && *colour) {
            std::fprintf(stderr, "%s%.*s\x1b[0m\n", colour, static_cast<int>(text.size()), text.data());
        } else {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        }
    }
    if (s.file) {
        // Cleared so that the failure message below cannot show an error left by some earlier
        // call.
        errno = 0;
        const bool written = std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fputc('\n', s.file) != EOF &&
                             std::fflush(s.file) == 0;
        if (!written) {
            // A full disk, say: the log is lost from here on, so say so once, where it can be
            // seen, and stop writing to the file.
            const int err = errno;
            // Printed directly, even with standard error switched off: calling Error here would
            // lock a mutex this thread already holds.
            std::fprintf(stderr, "LOG: cannot write the log file '%s'%s%s%s; it gets no more lines\n",
                         s.filePath.c_str(), err ? " (" : "", err ? std::strerror(err) : "", err ? ")" : "");
            std::fclose(s.file);
            s.file = nullptr;
        }
    }
    for (LogCapture* capture : s.captures) capture->lines_.push_back({level, std::string(text)});
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        if (path.empty()) return true;
        s.file = std::fopen(path.c_str(), "a");
        s.filePath = path;
        if (s.file) return true;
    }
    // Logged after the block has released the lock, since Error takes it again. The file is null
    // by now, so the line reaches only standard error and the captures.
    Error("LOG: cannot open log file '" + path + "'");
    return false;
}

void Log::SetStderr(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().toStderr = enabled;
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    auto& list = State().captures;
    // Removal is by address, so captures may end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(State().mutex);
    return lines_;
}

int LogCapture::Count(std::string_view exact) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == exact; }));
}

int LogCapture::CountPrefix(std::string_view prefix) const {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text.starts_with(prefix); }));
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(State().mutex);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(State().mutex);
    lines_.clear();
}

}  // namespace engine
