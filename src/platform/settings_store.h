// The persistent store of integer settings by key.
//
// Kept in a human-readable text file, one "key = value" per line (a line starting with '#' is a
// comment), in the user's data folder unless a path is given (--settings FILE). Saving writes a
// temporary file beside the real one, flushes it to disk and renames it over the old file, so a
// crash never leaves half a file. A missing file is a first run. A corrupt or unreadable file is
// reported in one log line, moved aside with a timestamp in its name, and the store starts empty;
// if it cannot even be moved aside, Save() refuses to write over it. Nothing is silently lost.
// Opening also removes the temporary files that saves of processes no longer running left
// beside the file when they were killed before their rename.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    // A store that lives in memory only (tests, tools).
    SettingsStore() = default;
    // Opens the store at `path`, reading it if it exists.
    static SettingsStore Open(const std::string& path);
    // $XDG_DATA_HOME/shoe-atelier/settings.txt, or ~/.local/share/shoe-atelier/settings.txt, or
    // ./settings.txt when neither is set.
    static std::string DefaultPath();

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // Keys are 1 to 64 letters, digits, '_', '-' and '.'; any other key is refused with a log line.
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    // Writes the file (atomically). True on success; on failure logs why and keeps the old file.
    // A memory-only store saves nothing and returns true.
    bool Save();

    // Reads the text of a settings file (what Open reads). False with "line N: problem" on the
    // first error; `out` is then untouched.
    static bool ParseText(std::string_view text, std::map<std::string, int, std::less<>>& out, std::string& error);

    const std::string& Path() const { return path_; }
    const std::map<std::string, int, std::less<>>& Values() const { return values_; }

private:
    std::string path_;
    std::map<std::string, int, std::less<>> values_;
    // A bad file sits at path_ and could not be moved aside: saving would destroy it.
    bool saveBlocked_ = false;
};

bool IsValidSettingsKey(std::string_view key);

}  // namespace engine
