// Watching the content folder: which files under a folder were written since the last look.
//
// WatchFolder uses the system's change notification where the platform layer has one (inotify
// on Linux, backend/linux/) and falls back to comparing modification times a few times a second
// elsewhere. Either way Changes() never blocks, and a file written in several steps (an editor's
// save) is reported once it is closed or moved into place. Depends on the standard library only.
// Limits: main thread; files only (a folder made later is watched too, a deleted file is not
// reported); paths use '/'.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class FileWatch {
public:
    virtual ~FileWatch() = default;
    // The files under the folder written, created or moved in since the last call: paths relative
    // to the folder ("scenes/Menu.scene"), each once, sorted.
    virtual std::vector<std::string> Changes() = 0;
    // How it watches: "inotify" or "polling".
    virtual const char* Kind() const = 0;
};

// A watch on every file under `root`, with the system's notification where there is one. Null,
// with a message, when the folder cannot be watched.
std::unique_ptr<FileWatch> WatchFolder(const std::string& root, std::string& error);

// The fallback: compares each file's modification time and size, at most every `intervalSeconds`
// of wall time.
std::unique_ptr<FileWatch> PollFolder(const std::string& root, std::string& error, double intervalSeconds = 0.25);

namespace detail {
// The inotify watch (backend/linux/); null with a message where it cannot start.
std::unique_ptr<FileWatch> OpenInotifyWatch(const std::string& root, std::string& error);
}  // namespace detail

}  // namespace engine
