// The file watch and its polling fallback. See file_watch.h.
#include "platform/file_watch.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two stamps are equal only when time and size both match, so a rewrite that keeps the
// modification time still shows if the length changed.
struct Stamp {
    fs::file_time_type time{};
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
};

class PollingWatch final : public FileWatch {
public:
    // The first scan is the baseline: files already there are not reported as changes.
    PollingWatch(fs::path root, double interval) : root_(std::move(root)), interval_(interval) { stamps_ = Scan(); }

    std::vector<std::string> Changes() override {
        const auto now = std::chrono::steady_clock::now();
        // An early call leaves stamps_ alone, so a change is only reported later, not lost. At 60
        // calls a second and 0.25 s, about one call in 15 scans.
        if (std::chrono::duration<double>(now - lastScan_).count() < interval_) return {};
        lastScan_ = now;
        std::map<std::string, Stamp> stamps = Scan();
        std::vector<std::string> changed;
        // Only the new scan is walked, so a deleted file just drops out of stamps_ and counts as
        // new if it comes back.
        for (const auto& [path, stamp] : stamps) {
            auto it = stamps_.find(path);
            if (it == stamps_.end() || !(it->second == stamp)) changed.push_back(path);
        }
        stamps_ = std::move(stamps);
        return changed;  // sorted: the map's order
    }
    const char* Kind() const override { return "polling"; }

private:
    std::map<std::string, Stamp> Scan() const {
        std::map<std::string, Stamp> out;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileError;
            if (!it->is_regular_file(fileError)) continue;
            Stamp stamp{it->last_write_time(fileError), it->file_size(fileError)};
            // The key is relative to the root with '/' separators: root "content" and file
            // "content/scenes/Menu.scene" give "scenes/Menu.scene".
            if (!fileError) out[it->path().lexically_relative(root_).generic_string()] = stamp;
        }
        return out;
    }

    fs::path root_;
    double interval_;
    std::chrono::steady_clock::time_point lastScan_ = std::chrono::steady_clock::now();
    std::map<std::string, Stamp> stamps_;
};

}  // namespace

std::unique_ptr<FileWatch> PollFolder(const std::string& root, std::string& error, double intervalSeconds) {
    std::error_code ec;
    // The comma expression sets the message, then yields the null that is returned.
    if (!fs::is_directory(root, ec)) return error = root + ": not a folder that can be watched", nullptr;
    return std::make_unique<PollingWatch>(fs::path(root), intervalSeconds);
}

std::unique_ptr<FileWatch> WatchFolder(const std::string& root, std::string& error) {
#if defined(__linux__)
    // When polling takes over, error may still hold the message from here, so callers must test
    // the returned pointer, not error.
    if (auto watch = detail::OpenInotifyWatch(root, error)) return watch;
    // No notification here (the system's limit on watches reached, say): look now and then.
#endif
    return PollFolder(root, error);
}

}  // namespace engine
