// Content reloaded while the game runs. See live_reload.h.
#include "platform/dev/live_reload.h"

#include <algorithm>
#include <utility>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

bool IsReloadedContent(const std::string& path) {
    for (const char* ending : {".scene", ".prefab", ".clip", ".svg"}) {
        if (path.ends_with(ending)) return true;
    }
    return false;
}

LiveReload::LiveReload(World& world, std::unique_ptr<FileWatch> watch) : world_(world), watch_(std::move(watch)) {}

void LiveReload::Poll() {
    if (!watch_) return;
    const std::vector<std::string> changed = watch_->Changes();
    if (!changed.empty()) Apply(changed);
}

// Apply must forget the file first, so that these Assets calls read it again instead of answering
// from the cache.
bool LiveReload::Check(const std::string& path, std::string& error) {
    Assets& assets = world_.GetAssets();
    if (path.ends_with(".clip")) return static_cast<bool>(assets.Clip(path, error));
    if (path.ends_with(".svg")) return static_cast<bool>(assets.Svg(path, error));
    // Scene and prefab files: their syntax here, the rest when the scene builds.
    const auto file = assets.DataFile(assets.PathOf(path));  // the key the scene loader reads by
    if (file->parsed) return true;
    const DataFileError& e = file->syntax;
    error = e.line == 0 ? e.file + ": " + e.what
                        : e.file + ":" + std::to_string(e.line) + ": syntax error at column " + std::to_string(e.column) + ": " + e.what;
    return false;
}

bool LiveReload::Apply(const std::vector<std::string>& changed) {
    std::vector<std::string> files;
    for (const std::string& path : changed) {
        if (IsReloadedContent(path) && std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    }
    if (files.empty()) return false;
    std::string names;
    for (const std::string& path : files) names += (names.empty() ? "" : ", ") + path;
    // The files of earlier refused changes are judged again with these: the caches hold their
    // last good version, which would let a good save of another file pass over a broken one.
    std::vector<std::string> judged = files;
    for (const std::string& path : broken_) {
        if (std::find(judged.begin(), judged.end(), path) == judged.end()) judged.push_back(path);
    }

    Assets& assets = world_.GetAssets();
    Assets::CacheState before = assets.SaveState();
    for (const std::string& path : judged) assets.Forget(path);
    std::string error;
    std::vector<std::string> failed;
    for (const std::string& path : judged) {
        std::string why;
        if (Check(path, why)) continue;
        if (failed.empty()) error = why;
        failed.push_back(path);
    }
    const std::string scene = world_.CurrentSceneName();
    if (!failed.empty() || !world_.LoadSceneNow(scene, error)) {
        assets.RestoreState(std::move(before));
        // Every file judged stays suspect until a change loads: one that reads on its own may
        // still be what the scene does not build with (a prefab's unknown component).
        broken_ = judged;
        error_ = error;
        std::string still;
        for (const std::string& path : failed) {
            if (std::find(files.begin(), files.end(), path) == files.end()) still += (still.empty() ? "" : ", ") + path;
        }
        Log::Error("LIVE: " + names + " changed; the running scene stays: " + error + (still.empty() ? "" : " (still broken: " + still + ")"));
        return false;
    }
    broken_.clear();
    error_.clear();
    ++reloads_;
    Log::Info("LIVE: scene '" + scene + "' reloaded after a change of " + names);
    return true;
}

}  // namespace engine
