// Content reloaded while the game runs (atelier --watch): when a scene, prefab, clip or SVG file
// under the content folder changes on disk, the running scene is built again from the files as
// they are now, aside, and swapped in only if it builds.
//
// A change is all or nothing. The Assets caches are saved, the changed files forgotten, each of
// them read on its own (so a broken file is caught even when the running scene does not read
// it), then the current scene is built again; the old scene goes only once the new one has
// built (World::LoadSceneNow). On any failure the caches are put back as they were and the
// running scene keeps running; the message (file:line: what) stays in Error() until a change
// loads. A refused change's files stay suspect: every later change judges them again, read from
// disk, so the message stays until every one of them loads (a good save of another file does not
// clear it while a broken one is still there). Objects kept across loads (the sound manager, the ad wrapper) are never rebuilt, and
// the settings are not touched. Depends on world.h, assets.h, file_watch.h, log.h. Limits: the
// build's scene list, sounds and config are not reloaded; a reload starts the scene afresh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_watch.h"

namespace engine {

class World;

// True for the files a change of which reloads the scene: .scene, .prefab, .clip, .svg.
bool IsReloadedContent(const std::string& path);

class LiveReload {
public:
    // `watch` (may be null: only Apply then) looks at the world's content folder.
    LiveReload(World& world, std::unique_ptr<FileWatch> watch);

    // Between frames: applies what the watch saw change since the last call.
    void Poll();
    // Applies a change of these files (relative to the content folder). True when the scene was
    // built again from them; false when none of them is reloaded content or the change was
    // refused (Error() says why).
    bool Apply(const std::vector<std::string>& changed);

    // The last refused change's message, until a change loads; empty otherwise.
    const std::string& Error() const { return error_; }
    // Changes that loaded.
    int Reloads() const { return reloads_; }

private:
    // The file read on its own through the world's Assets; false with its message.
    bool Check(const std::string& path, std::string& error);

    World& world_;
    std::unique_ptr<FileWatch> watch_;
    std::string error_;
    std::vector<std::string> broken_;  // the files of refused changes, judged again until one loads
    int reloads_ = 0;
};

}  // namespace engine
