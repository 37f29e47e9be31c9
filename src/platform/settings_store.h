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
//
// Where there is no file system to keep it in (the browser), the same text lives in a
// SettingsMedium instead, which replaces it as one whole on each save. A medium that refuses to
// store (full, or denied) does not stop the game: the store keeps its values in memory and says
// once in the log that the settings will not be kept.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A place other than a file that holds the settings text.
class SettingsMedium {
public:
    enum class ReadResult { Missing, Read, Unreadable };
    virtual ~SettingsMedium() = default;
    // Names the place for log lines.
    virtual std::string Describe() const = 0;
    // The stored text into `text`; Unreadable with `problem` when the place refuses to be read.
    virtual ReadResult Read(std::string& text, std::string& problem) = 0;
    // Replaces the stored text with `text` as one whole: afterwards the place holds either the
    // old text or the new, never a part. False with `problem` (full, refused).
    virtual bool Write(const std::string& text, std::string& problem) = 0;
    // Keeps `text` (a bad one) where the next Write cannot destroy it; the name it is kept under,
    // or empty with `problem`.
    virtual std::string SetAside(const std::string& text, std::string& problem) = 0;
};

class SettingsStore {
public:
    // A store that lives in memory only (tests, tools).
    SettingsStore() = default;
    // Opens the store at `path`, reading it if it exists.
    static SettingsStore Open(const std::string& path);
    // Opens the store kept in `medium`, reading what it holds.
    static SettingsStore Open(std::shared_ptr<SettingsMedium> medium);
    // $XDG_DATA_HOME/shoe-atelier/settings.txt, or ~/.local/share/shoe-atelier/settings.txt, or
    // ./settings.txt when neither is set.
    static std::string DefaultPath();

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // Keys are 1 to 64 letters, digits, '_', '-' and '.'; any other key is refused with a log line.
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    // Writes the file (atomically). True on success; on failure logs why and keeps the old file.
    // A memory-only store saves nothing and returns true. Into a medium: false when the medium
    // refuses, logged the first time only.
    bool Save();
    // The file's text for the values held now.
    std::string Text() const;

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
    std::shared_ptr<SettingsMedium> medium_;
    // The medium refused once and the log has said the settings will not be kept.
    bool notKeptLogged_ = false;
    void NotKept(const std::string& why);
};

bool IsValidSettingsKey(std::string_view key);

}  // namespace engine
