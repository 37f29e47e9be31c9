// The one shape of every asset cache: assets of one kind by their path relative to the content
// folder, each read once through a loader function.
//
// A failed load is kept as well as a good one: the file is not read again, and every later
// request gets the same message, which names the file (loaders write it so). Good assets are
// shared, so that what a player or a component holds stays whole when the cache is cleared.
// Depends on nothing but the standard library. Limits: main thread only; no eviction (the
// game's content is small), Clear() forgets everything at once.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

template <class T>
class AssetCache {
public:
    // Reads the asset at `path` (relative to the content folder) into `out`. False with a
    // message naming the file on failure.
    using Loader = std::function<bool(const std::string& path, T& out, std::string& error)>;

    // One path's outcome: the asset, or null and the message of the failed load.
    struct Entry {
        std::shared_ptr<const T> asset;
        std::string error;
    };

    explicit AssetCache(Loader loader) : loader_(std::move(loader)) {}

    // The entry for `path`, loading it on the first request only.
    const Entry& Get(const std::string& path) {
        if (auto it = entries_.find(path); it != entries_.end()) return it->second;
        ++loads_;
        Entry entry;
        auto asset = std::make_shared<T>();
        if (loader_(path, *asset, entry.error)) {
            entry.asset = std::move(asset);
            entry.error.clear();
        } else if (entry.error.empty()) {
            entry.error = path + ": cannot be loaded";  // a loader should say why; never leave it blank
        }
        return entries_.emplace(path, std::move(entry)).first->second;
    }

    // The asset at `path`, or null with the load's message in `error`.
    std::shared_ptr<const T> Find(const std::string& path, std::string& error) {
        const Entry& entry = Get(path);
        if (!entry.asset) error = entry.error;
        return entry.asset;
    }

    // Forgets every entry; assets already handed out stay valid.
    void Clear() { entries_.clear(); }
    // Forgets the entry of `path`: the next request reads the file again.
    void Forget(const std::string& path) { entries_.erase(path); }
    // Forgets the entries whose path satisfies `which`.
    template <class Predicate>
    void ForgetIf(Predicate which) {
        std::erase_if(entries_, [&](const auto& item) { return which(item.first); });
    }

    // Every entry as it stands, to be put back whole with Restore (a change tried and refused).
    using Entries = std::map<std::string, Entry, std::less<>>;
    const Entries& Saved() const { return entries_; }
    void Restore(Entries entries) { entries_ = std::move(entries); }
    // Paths known, loaded or failed.
    size_t Size() const { return entries_.size(); }
    // How many times the loader ran since the cache was made (tests, benchmarks).
    size_t LoadCount() const { return loads_; }

private:
    Loader loader_;
    Entries entries_;
    size_t loads_ = 0;
};

}  // namespace engine
