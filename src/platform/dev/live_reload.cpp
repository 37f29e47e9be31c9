// Content reloaded while the game runs. See live_reload.h.
#include "platform/dev/live_reload.h"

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
        if (IsReloadedContent(path)) files.push_back(path);
    }
    // Returns before anything is touched, so an earlier refusal's message stays in error_.
    if (files.empty()) return false;
    std::string names;
    for (const std::string& path : files) names += (names.empty() ? "" : ", ") + path;

    Assets& assets = world_.GetAssets();
    Assets::CacheState before = assets.SaveState();
    // All files are forgotten before the first is checked; otherwise a check that reads another
    // changed file could get its old cached content.
    for (const std::string& path : files) assets.Forget(path);
    std::string error;
    bool ok = true;
    for (const std::string& path : files) {
        // Stops at the first bad file, so error holds that file's message and the files after it
        // are not checked.
        if (!(ok = Check(path, error))) break;
    }
    const std::string scene = world_.CurrentSceneName();
    // Files that read well one by one can still fail to build together. After a failed check the
    // short circuit skips the build, and error keeps the check's message.
    if (ok && !world_.LoadSceneNow(scene, error)) ok = false;
    if (!ok) {
        assets.RestoreState(std::move(before));
        error_ = error;
        Log::Error("LIVE: " + names + " changed; the running scene stays: " + error);
        return false;
    }
    error_.clear();
    ++reloads_;
    Log::Info("LIVE: scene '" + scene + "' reloaded after a change of " + names);
    return true;
}

}  // namespace engine
