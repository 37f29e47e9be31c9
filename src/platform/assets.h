// Assets: where a world's content comes from. One object per world (World::GetAssets()) holds
// the content folder and a cache for each kind of asset read from it: scene and prefab files as
// parsed, SVG documents, the sprites made from them, animation clips and sounds.
//
// Everything that reads content asks the world's Assets: scene files and their includes, the
// outlines of repeats and of clip keys, the clips named by Animator states, sprites, sounds, the
// app's config, the build's scene list, and the SDL renderer and mixer. So a world pointed at
// another folder (a test's temporary folder, a tool's, the web build's packaged files) reads
// everything from there. The folder of a new world is DefaultContentRoot(), the one place that
// decides it: $ATELIER_CONTENT when set, else a content/ folder beside the executable (the
// shipped game, tools/package.sh), else the build's content folder (the source tree's content/,
// or /content, where the browser build packages it).
//
// Paths given to it are relative to the content folder ("art/pencil.svg"); an absolute path is
// taken as it is. Failed loads are remembered with their message (AssetCache): a missing sprite
// or sound is logged once and served as a placeholder, a bad clip or outline refuses the scene
// that names it with the same message every time.
//
// A file changed on disk is forgotten with Forget(path) and read again when next asked for; the
// caches as they stood can be saved and put back whole (CacheState), so that a change that is
// refused leaves everything as it was. Revision() counts the changes, for whoever keeps something
// made from the files (the renderer's textures).
//
// Depends on: asset_cache.h, data_file.h, svg_document.h, sprite.h, audio_clip.h, animation_clip.h,
// log.h; not on the world (the asset types have headers of their own). Limits:
// main thread only; files are read when first asked for; watching them is the caller's business.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation_clip.h"
#include "platform/asset_cache.h"
#include "platform/audio_clip.h"
#include "platform/data_file.h"
#include "platform/sprite.h"
#include "platform/svg_document.h"

namespace engine {

// A data file (a scene, a prefab include) as parsed: its tree, or where and why parsing stopped
// (line 0: the file could not be read). A scene loaded again is built from the same tree.
struct DataFileAsset {
    DataValue root;
    DataFileError syntax;
    bool parsed = false;
};

// The content folder of a world that is given none: $ATELIER_CONTENT when set and not empty,
// else the folder "content" beside the running executable when it holds scenes/build.json,
// else the build's content folder (ATELIER_CONTENT_DIR: the source tree's content/, or /content in
// the browser build's packaged files).
std::string DefaultContentRoot();
// That folder beside the running executable (Linux: /proc/self/exe), or empty when it is absent.
std::string ContentBesideExecutable();

class Assets {
public:
    // Rooted at DefaultContentRoot().
    Assets();
    explicit Assets(std::string root);
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const std::string& Root() const { return root_; }
    // Reads from `root` from now on and forgets every cached asset (those handed out stay valid).
    void SetRoot(std::string root);
    // The file of a path relative to the content folder; an absolute path is returned unchanged.
    std::string PathOf(std::string_view path) const;
    // The whole file at `path`, read as file_read.h reads (regular files within their kind's cap).
    // False with "path: no such file under ROOT" when it is absent, "path: <why>" when refused.
    bool ReadText(const std::string& path, std::string& out, std::string& error) const;
    // A picture's bytes for drawing: ReadText, and for an SVG the SVG reader's checks as well, so
    // that nothing the rasteriser could not finish (see svg_document.h) reaches it.
    bool ReadPicture(const std::string& path, std::string& out, std::string& error) const;

    // The sprite at `path`; an empty path gives the "none" sprite, a bad file the placeholder.
    SpriteAsset Sprite(const std::string& path);
    // The sound at `path`; an empty path gives the "none" clip, a bad file a missing clip.
    AudioClip Sound(const std::string& path);
    // The data file at `path` as parsed (never null; see DataFileAsset::parsed).
    std::shared_ptr<const DataFileAsset> DataFile(const std::string& path);
    // The animation clip at `path`, or null with the message naming the file (and line).
    std::shared_ptr<const AnimationClip> Clip(const std::string& path, std::string& error);
    // The SVG document at `path`, or null with the message naming the file.
    std::shared_ptr<const SvgDocument> Svg(const std::string& path, std::string& error);
    // The outline <path id="id"> of the SVG file at `svgFile`, in SVG units.
    bool SvgPathById(const std::string& svgFile, std::string_view id, SvgPath& out, std::string& error);

    // Forgets every cached asset.
    void Clear();

    // Forgets what was read from the file at `path` (relative to the content folder), so that the
    // next request reads it again: its data file, SVG document, sprite, clip or sound. An SVG
    // file also takes every clip with it, since clip keys may follow its outlines. Counts as a
    // change (Revision).
    void Forget(const std::string& path);
    // Increases with every Forget and Clear: what was made from files before may be out of date.
    uint64_t Revision() const { return revision_; }

    // Every cache as it stands; RestoreState puts them back, and the revision with them, as if
    // nothing had been forgotten since.
    struct CacheState {
        uint64_t revision = 0;
        AssetCache<DataFileAsset>::Entries dataFiles;
        AssetCache<SvgDocument>::Entries svgs;
        AssetCache<SpriteAsset>::Entries sprites;
        AssetCache<AnimationClip>::Entries clips;
        AssetCache<AudioClip>::Entries sounds;
    };
    CacheState SaveState() const;
    void RestoreState(CacheState state);

    // The caches, for tests and tools that look at what was loaded.
    const AssetCache<DataFileAsset>& DataFileCache() const { return dataFiles_; }
    const AssetCache<SvgDocument>& SvgCache() const { return svgs_; }
    const AssetCache<SpriteAsset>& SpriteCache() const { return sprites_; }
    const AssetCache<AnimationClip>& ClipCache() const { return clips_; }
    const AssetCache<AudioClip>& SoundCache() const { return sounds_; }

private:
    std::string root_;
    AssetCache<DataFileAsset> dataFiles_;
    AssetCache<SvgDocument> svgs_;
    AssetCache<SpriteAsset> sprites_;
    AssetCache<AnimationClip> clips_;
    AssetCache<AudioClip> sounds_;
    uint64_t revision_ = 0;
};

// The Assets a scene codec reads `what` ("a sprite path") through: the loader's; null with a
// message when the value is read where no content folder is known (clip keys, say).
Assets* AssetsFor(FieldContext& context, const char* what, std::string& error);

}  // namespace engine
