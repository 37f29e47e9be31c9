#include "platform/settings_store.h"

#include "platform/file_read.h"
#include "platform/log.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

constexpr std::string_view kHeader = "# Shoe Atelier settings";
constexpr std::size_t kMaxKeyLength = 64;
// Far beyond any real settings file; a bigger file is something else and is not read into memory.
constexpr long long kMaxFileBytes = 1 << 20;
// How many "-N" suffixes to try when several bad files are moved aside within the same second.
constexpr int kMaxAsideSuffix = 1000;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The file a path leads to: the path itself, or, through symbolic links (into a folder of the
// player's own configuration, say), their last target, which need not exist yet (a first save
// creates it). Renaming over a link would replace it with a plain file and leave its target
// stale. A loop of links is taken as the path itself.
std::string FollowLinks(const std::string& path) {
    std::filesystem::path at = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return at.string();
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec) return at.string();
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return path;
}

// A save killed between creating its temporary file ("settings.txt.tmp-PID") and the rename
// leaves that file behind. Those of processes that no longer run are removed; one of a running
// process (another copy of the game saving now) is left alone.
void RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    int removed = 0;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string digits = name.substr(prefix.size());
        long long pid = 0;
        const auto [end, parse] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (parse != std::errc() || end != digits.data() + digits.size() || pid <= 0 || pid > INT32_MAX) continue;
        if (pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        std::error_code removeError;
        if (entry.is_regular_file(removeError) && std::filesystem::remove(entry.path(), removeError)) ++removed;
    }
    if (removed > 0) {
        Log::Info("SETTINGS: removed " + std::to_string(removed) + " temporary file" + (removed > 1 ? "s" : "") +
                  " left by an interrupted save beside " + path);
    }
}

// A piece of the file for a log line: bounded, and with control or non-ASCII bytes escaped so a
// binary file cannot garble the log.
std::string Quote(std::string_view text) {
    constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (text.size() > kShown) out += "...";
    out += "'";
    return out;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

struct ReadResult {
    enum class Kind { Missing, Read, Unreadable };
    Kind kind = Kind::Missing;
    std::string content;
    std::string problem;  // for Unreadable
};

ReadResult ReadWholeFile(const std::string& path) {
    static_assert(kMaxFileBytes <= 1 << 20, "the settings file is read as an option's file");
    ReadResult result;
    const FileRead read = ReadFileBounded(path, FileKind::Options, result.content);
    switch (read.status) {
        case FileRead::Status::Read: result.kind = ReadResult::Kind::Read; return result;
        // Also when a parent is not a folder: there is no file here to lose either.
        case FileRead::Status::Missing: return result;
        case FileRead::Status::Folder: result.problem = "is a folder, not a settings file"; break;
        case FileRead::Status::NotRegular: result.problem = "is not a regular file"; break;
        case FileRead::Status::TooLarge: result.problem = read.problem + ", too large for a settings file"; break;
        case FileRead::Status::Unreadable: result.problem = read.problem; break;
    }
    result.kind = ReadResult::Kind::Unreadable;
    return result;
}

struct ParseError {
    int line = 0;
    std::string problem;
};

// Parses the whole file into `out`; the caller uses `out` only when this succeeds, so a bad file
// never contributes half its values.
std::optional<ParseError> Parse(std::string_view content, std::map<std::string, int, std::less<>>& out) {
    // An editor may have saved the file with a UTF-8 byte order mark.
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    std::map<std::string, int, std::less<>> firstLine;
    int lineNumber = 0;
    while (!content.empty()) {
        const auto newline = content.find('\n');
        std::string_view line = content.substr(0, newline);
        content.remove_prefix(newline == std::string_view::npos ? content.size() : newline + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);  // written on Windows
        for (const char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            if ((c < 0x20 && c != '\t') || c == 0x7f) {
                static constexpr char kHex[] = "0123456789abcdef";
                return ParseError{lineNumber, std::string("unexpected byte 0x") + kHex[c >> 4] + kHex[c & 0xf] +
                                                  ", not a text settings file"};
            }
        }
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) return ParseError{lineNumber, Quote(text) + " is not 'key = value'"};
        const std::string_view key = Trim(text.substr(0, equals));
        const std::string_view valueText = Trim(text.substr(equals + 1));
        if (key.empty()) return ParseError{lineNumber, "no key before '='"};
        if (!IsValidSettingsKey(key)) return ParseError{lineNumber, Quote(key) + " is not a valid key"};
        if (valueText.empty()) return ParseError{lineNumber, "no value for " + Quote(key)};
        std::string_view digits = valueText;
        // A hand-edited "+5" is harmless; "+-5" is not a number.
        if (digits.size() > 1 && digits[0] == '+' && digits[1] >= '0' && digits[1] <= '9') digits.remove_prefix(1);
        int value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc::result_out_of_range) {
            return ParseError{lineNumber, Quote(valueText) + " is out of range for a 32-bit integer"};
        }
        if (ec != std::errc() || end != digits.data() + digits.size()) {
            return ParseError{lineNumber, Quote(valueText) + " is not an integer"};
        }
        const auto [seen, inserted] = firstLine.try_emplace(std::string(key), lineNumber);
        if (!inserted) {
            return ParseError{lineNumber, Quote(key) + " appears twice (first on line " +
                                              std::to_string(seen->second) + ")"};
        }
        out.emplace(std::string(key), value);
    }
    return std::nullopt;
}

// rename() that never replaces an existing file: an older aside copy must survive.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL: the file system does not know the flag; fall back to check-then-rename.
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT) return -1;
    return ::rename(from.c_str(), to.c_str());
}

// Moves the file at `path` to "<path>.corrupt-YYYYMMDD-HHMMSS[-N]". Returns the new name, or
// nullopt with `err` set.
std::optional<std::string> MoveAside(const std::string& path, int& err) {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    char stamp[32] = "unknown-time";
    if (::localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 0; n < kMaxAsideSuffix; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, candidate) == 0) return candidate;
        if (errno != EEXIST) {
            err = errno;
            return std::nullopt;
        }
    }
    err = EEXIST;
    return std::nullopt;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t wrote = ::write(fd, data.data(), data.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace

bool IsValidSettingsKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (const char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

SettingsStore SettingsStore::Open(const std::string& path) {
    SettingsStore store;
    store.path_ = path;
    if (path.empty()) return store;

    // A link is followed: the file it names is the one read and replaced.
    std::error_code ec;
    store.path_ = FollowLinks(path);
    // Only a regular file is ever moved aside or replaced: a folder or a device named by
    // mistake is left alone, and nothing is saved over it.
    const std::filesystem::file_status status = std::filesystem::status(store.path_, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        store.saveBlocked_ = true;
        Log::Error("SETTINGS: " + store.path_ + " is " + (std::filesystem::is_directory(status) ? "a folder" : "not a regular file") +
                   ", not a settings file; starting with defaults and saving nothing");
        return store;
    }

    RemoveStaleTemporaries(store.path_);
    ReadResult file = ReadWholeFile(store.path_);
    if (file.kind == ReadResult::Kind::Missing) {
        Log::Info("SETTINGS: no settings file at " + store.path_ + ", first run");
        return store;
    }
    std::string where = "SETTINGS: " + store.path_;
    std::string problem = std::move(file.problem);
    if (file.kind == ReadResult::Kind::Read) {
        std::map<std::string, int, std::less<>> parsed;
        const std::optional<ParseError> error = Parse(file.content, parsed);
        if (!error) {
            store.values_ = std::move(parsed);
            return store;
        }
        where += " line " + std::to_string(error->line);
        problem = error->problem;
    }

    int err = 0;
    if (const std::optional<std::string> aside = MoveAside(store.path_, err)) {
        Log::Warning(where + ": " + problem + "; moved aside to " + *aside + ", starting with defaults");
    } else {
        store.saveBlocked_ = true;
        Log::Warning(where + ": " + problem + "; could not move it aside (" + ErrnoText(err) +
                     "), starting with defaults and not saving over it");
    }
    return store;
}

bool SettingsStore::ParseText(std::string_view text, std::map<std::string, int, std::less<>>& out, std::string& error) {
    std::map<std::string, int, std::less<>> parsed;
    if (const std::optional<ParseError> problem = Parse(text, parsed)) {
        error = "line " + std::to_string(problem->line) + ": " + problem->problem;
        return false;
    }
    out = std::move(parsed);
    return true;
}

SettingsStore SettingsStore::Open(std::shared_ptr<SettingsMedium> medium) {
    SettingsStore store;
    store.medium_ = std::move(medium);
    if (!store.medium_) return store;
    const std::string where = "SETTINGS: " + store.medium_->Describe();
    std::string text, problem;
    switch (store.medium_->Read(text, problem)) {
        case SettingsMedium::ReadResult::Missing:
            Log::Info(where + " holds no settings, first run");
            return store;
        case SettingsMedium::ReadResult::Unreadable:
            store.NotKept("cannot be read (" + problem + ")");
            return store;
        case SettingsMedium::ReadResult::Read: break;
    }
    std::map<std::string, int, std::less<>> parsed;
    const std::optional<ParseError> error = Parse(text, parsed);
    if (!error) {
        store.values_ = std::move(parsed);
        return store;
    }
    const std::string bad = where + " line " + std::to_string(error->line) + ": " + error->problem;
    std::string why;
    if (const std::string aside = store.medium_->SetAside(text, why); !aside.empty()) {
        Log::Warning(bad + "; kept aside as " + aside + ", starting with defaults");
    } else {
        store.saveBlocked_ = true;
        Log::Warning(bad + "; could not keep it aside (" + why + "), starting with defaults and not saving over it");
    }
    return store;
}

void SettingsStore::NotKept(const std::string& why) {
    if (notKeptLogged_) return;
    notKeptLogged_ = true;
    Log::Warning("SETTINGS: " + medium_->Describe() + " " + why + "; the game goes on, but its settings will not be kept");
}

std::string SettingsStore::DefaultPath() {
    constexpr std::string_view kRelative = "shoe-atelier/settings.txt";
    // Relative values are invalid by the XDG rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        std::string dir = xdg;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (dir != "/") dir += '/';
        return dir + std::string(kRelative);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        std::string dir = home;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (dir != "/") dir += '/';
        return dir + ".local/share/" + std::string(kRelative);
    }
    return "./settings.txt";
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    if (!IsValidSettingsKey(key)) {
        Log::Warning("SETTINGS: refused invalid key " + Quote(key) +
                     " (keys are 1 to 64 letters, digits, '_', '-' or '.')");
        return;
    }
    values_.insert_or_assign(std::string(key), value);
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

std::string SettingsStore::Text() const {
    std::string content(kHeader);
    content += '\n';
    for (const auto& [key, value] : values_) {
        char digits[16];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        (void)ec;  // 16 chars always hold an int
        content += key;
        content += " = ";
        content.append(digits, end);
        content += '\n';
    }
    return content;
}

bool SettingsStore::Save() {
    if (medium_) {
        if (saveBlocked_) {
            Log::Warning("SETTINGS: not saving into " + medium_->Describe() + ": the bad text there could not be kept aside and would be lost");
            return false;
        }
        std::string problem;
        if (medium_->Write(Text(), problem)) return true;
        NotKept("refused the settings (" + problem + ")");
        return false;
    }
    if (path_.empty()) return true;
    if (saveBlocked_) {
        Log::Warning("SETTINGS: not saving " + path_ +
                     ": the bad file there could not be moved aside and would be lost");
        return false;
    }
    const auto fail = [this](const std::string& why) {
        Log::Warning("SETTINGS: could not save " + path_ + ": " + why);
        return false;
    };

    const std::string content = Text();
    const std::string file = FollowLinks(path_);  // a link may have been put there since Open

    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) return fail("cannot create folder " + folder + " (" + ec.message() + ")");
    }

    // The temporary file sits beside the real one so that the rename stays on one file system;
    // the pid keeps two running copies of the game from writing the same temporary file.
    const std::string temp = file + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("cannot create " + temp + " (" + ErrnoText(errno) + ")");
    // Written with write(2), so there is no user-space buffer to flush before fsync.
    if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("cannot write " + temp + " (" + ErrnoText(err) + ")");
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot write " + temp + " (" + ErrnoText(err) + ")");
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace it (" + ErrnoText(err) + ")");
    }

    // Makes the rename itself durable. The new file is already in place, so a failure here is
    // reported but is not a failed save: the old file no longer exists to be kept.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL)) {
        Log::Warning("SETTINGS: saved " + path_ + " but could not flush folder " + folder + " to disk (" +
                     ErrnoText(errno) + ")");
    }
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

}  // namespace engine
