// The file watch on Linux: one inotify watch per folder under the root (inotify does not watch
// subfolders by itself), read without blocking. A file counts as changed when it is closed after
// writing or moved into place, which is how editors and generators save (one gone again by the
// time of the look, such as the copy written aside, is not reported); a folder that appears
// is watched from then on, and the files already in it are reported. See file_watch.h.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/file_watch.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MOVED_FROM | IN_DELETE;

class InotifyWatch final : public FileWatch {
public:
    InotifyWatch(int fd, fs::path root) : fd_(fd), root_(std::move(root)) {}
    ~InotifyWatch() override { close(fd_); }
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    // Watches `folder` and every folder below it; the files found go to `found` when given.
    bool WatchTree(const fs::path& folder, std::set<std::string>* found, std::string& error) {
        if (!WatchOne(folder, error)) return false;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind)) {
                if (!WatchOne(it->path(), error)) return false;
            } else if (found && it->is_regular_file(kind)) {
                found->insert(Relative(it->path()));
            }
        }
        return true;
    }

    std::vector<std::string> Changes() override {
        std::set<std::string> changed;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;  // EAGAIN: nothing more for now
            for (ssize_t at = 0; at < n;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + static_cast<ssize_t>(sizeof event);
                at += static_cast<ssize_t>(sizeof event + event.len);
                auto folder = folders_.find(event.wd);
                if (folder == folders_.end() || event.len == 0) continue;
                const fs::path path = folder->second / name;
                if (event.mask & IN_ISDIR) {
                    std::string unused;
                    if (event.mask & (IN_CREATE | IN_MOVED_TO)) WatchTree(path, &changed, unused);
                } else if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                    // IN_CREATE alone is a file still being written: its close comes later.
                    changed.insert(Relative(path));
                } else if (event.mask & (IN_MOVED_FROM | IN_DELETE)) {
                    // Written aside and moved into place: the file aside is no change.
                    changed.erase(Relative(path));
                }
            }
        }
        return {changed.begin(), changed.end()};
    }
    const char* Kind() const override { return "inotify"; }

private:
    bool WatchOne(const fs::path& folder, std::string& error) {
        const int wd = inotify_add_watch(fd_, folder.c_str(), kFileEvents | IN_ONLYDIR);
        if (wd < 0) return error = folder.string() + ": cannot watch: " + std::strerror(errno), false;
        folders_[wd] = folder;
        return true;
    }
    std::string Relative(const fs::path& path) const { return path.lexically_relative(root_).generic_string(); }

    int fd_;
    fs::path root_;
    std::map<int, fs::path> folders_;
};

}  // namespace

namespace detail {

std::unique_ptr<FileWatch> OpenInotifyWatch(const std::string& root, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return error = root + ": not a folder that can be watched", nullptr;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return error = std::string("inotify: ") + std::strerror(errno), nullptr;
    auto watch = std::make_unique<InotifyWatch>(fd, fs::path(root));
    if (!watch->WatchTree(fs::path(root), nullptr, error)) return nullptr;
    return watch;
}

}  // namespace detail
}  // namespace engine
