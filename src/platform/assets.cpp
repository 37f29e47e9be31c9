// Assets: the content folder and the caches of one world. See assets.h.
#include "platform/assets.h"

#include <cstdlib>
#include <filesystem>

#include "platform/file_read.h"
#include "platform/log.h"

namespace engine {

// For a binary at /opt/game/run this looks for /opt/game/content/scenes/build.json. Asking for
// that file, not just the folder, keeps an unrelated folder called "content" from being taken.
// Where /proc is absent the link cannot be read and the result is empty.
std::string ContentBesideExecutable() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path content = executable.parent_path() / "content";
    return std::filesystem::is_regular_file(content / "scenes" / "build.json", error) ? content.string() : std::string();
}

std::string DefaultContentRoot() {
    if (const char* env = std::getenv("ATELIER_CONTENT"); env && *env) return env;
    // The shipped game: the binary with its content folder beside it, wherever it was put.
    if (std::string beside = ContentBesideExecutable(); !beside.empty()) return beside;
    return ATELIER_CONTENT_DIR;
}

Assets::Assets() : Assets(DefaultContentRoot()) {}

// Nothing is read here. Each loader captures `this` and uses root_ at the moment it runs, so a new
// root applies from the next load on. The captured pointer also means the object must stay at one
// address, which the deleted copy operations ensure.
Assets::Assets(std::string root)
    : root_(std::move(root)),
      // A syntax error is part of the parse result, kept with its line for the scene's message.
      dataFiles_([this](const std::string& path, DataFileAsset& out, std::string&) {
          // Succeeds even when parsing failed: on false the cache would drop `out`, and the line
          // of the syntax error with it. Callers of DataFile must therefore look at `parsed`.
          out.parsed = ParseDataFile(PathOf(path), out.root, out.syntax);
          return true;
      }),
      svgs_([this](const std::string& path, SvgDocument& out, std::string& error) {
          std::string text;
          return ReadText(path, text, error) && SvgDocument::Parse(text, path, out, error);
      }),
      sprites_([this](const std::string& path, SpriteAsset& out, std::string& error) {
          // Going through the SVG cache means a file used both as a sprite and for its outlines is
          // parsed once.
          const auto document = svgs_.Find(path, error);
          if (!document) {
              Log::Error("RENDER: cannot read sprite " + error);  // once: the failure is cached
              return false;
          }
          out = SpriteAsset::FromSvg(path, *document);
          return true;
      }),
      clips_([this](const std::string& path, AnimationClip& out, std::string& error) {
          std::string text;
          DataValue data;
          // Each step runs only if the one before it succeeded, so `error` holds the first
          // failure. Passing `this` lets keys that follow an SVG outline find their file under the
          // same root.
          return ReadText(path, text, error) && ParseDataText(text, path, data, error) && ReadAnimationClip(data, path, out, error, this);
      }),
      sounds_([this](const std::string& path, AudioClip& out, std::string& error) {
          std::string bytes, why;
          AudioFileInfo info;
          // A failed read skips ReadAudioFileInfo and keeps its own message. The cache hands in an
          // empty `error`, so whether it has text afterwards tells failure from success.
          if (ReadText(path, bytes, error) && !ReadAudioFileInfo(bytes, info, why)) error = path + ": " + why;
          if (!error.empty()) {
              Log::Error("AUDIO: cannot read clip " + error);  // once: the failure is cached
              return false;
          }
          out.path = path;
          out.length = info.length;
          out.sampleRate = info.sampleRate;
          out.channels = info.channels;
          return true;
      }) {}

void Assets::SetRoot(std::string root) {
    root_ = std::move(root);
    // The caches are keyed by the path as asked, mostly relative, so entries from the old folder
    // would otherwise answer for files of the new one.
    Clear();
}

std::string Assets::PathOf(std::string_view path) const {
    if (!path.empty() && path.front() == '/') return std::string(path);
    // With the root "/game", "art/a.svg" becomes "/game/art/a.svg".
    return root_ + "/" + std::string(path);
}

bool Assets::ReadText(const std::string& path, std::string& out, std::string& error) const {
    const FileRead read = ReadFileBounded(PathOf(path), FileKindOf(path), out);
    // The comma expression stores the message and then returns false.
    if (read.status == FileRead::Status::Missing) return error = path + ": no such file under " + root_, false;
    if (!read.Ok()) return error = path + ": " + read.problem, false;
    return true;
}

bool Assets::ReadPicture(const std::string& path, std::string& out, std::string& error) const {
    if (!ReadText(path, out, error)) return false;
    if (FileKindOf(path) != FileKind::Picture || !std::string_view(path).ends_with(".svg")) return true;
    // Checked by the reader, and with its dashed strokes cut into dashes for the rasteriser.
    std::string cut;
    if (!SvgDocument::CutDashes(out, path, cut, error)) {
        // ReadText has already filled `out`, so it is emptied to keep a refused picture from being
        // drawn.
        out.clear();
        return false;
    }
    out = std::move(cut);
    return true;
}

SpriteAsset Assets::Sprite(const std::string& path) {
    if (path.empty()) return {};
    const auto& entry = sprites_.Get(path);
    // The caller gets its own copy, which a later Forget or Clear does not touch.
    return entry.asset ? *entry.asset : SpriteAsset::Missing(path);
}

AudioClip Assets::Sound(const std::string& path) {
    if (path.empty()) return {};
    const auto& entry = sounds_.Get(path);
    if (entry.asset) return *entry.asset;
    AudioClip missing;
    missing.path = path;
    missing.missing = true;
    return missing;
}

std::shared_ptr<const DataFileAsset> Assets::DataFile(const std::string& path) {
    std::string unused;
    return dataFiles_.Find(path, unused);
}

std::shared_ptr<const AnimationClip> Assets::Clip(const std::string& path, std::string& error) { return clips_.Find(path, error); }

std::shared_ptr<const SvgDocument> Assets::Svg(const std::string& path, std::string& error) { return svgs_.Find(path, error); }

bool Assets::SvgPathById(const std::string& svgFile, std::string_view id, SvgPath& out, std::string& error) {
    const auto document = svgs_.Find(svgFile, error);
    return document && document->Path(id, out, error);
}

Assets* AssetsFor(FieldContext& context, const char* what, std::string& error) {
    Assets* assets = context.GetAssets();
    if (!assets) error = std::string(what) + " needs a content folder, and this value has none";
    return assets;
}

void Assets::Clear() {
    dataFiles_.Clear();
    svgs_.Clear();
    sprites_.Clear();
    clips_.Clear();
    sounds_.Clear();
    ++revision_;
}

// With the root "/game", "art/a.svg" drops the keys "art/a.svg" and "/game/art/a.svg" from each
// cache, since one file may be held under both.
void Assets::Forget(const std::string& path) {
    // Readers may ask by the path in the content folder or by the file's whole path.
    for (const std::string& key : {path, PathOf(path)}) {
        dataFiles_.Forget(key);
        svgs_.Forget(key);
        sprites_.Forget(key);
        clips_.Forget(key);
        sounds_.Forget(key);
    }
    // A clip's keys may have been read along one of this file's outlines.
    if (path.ends_with(".svg")) clips_.Clear();
    ++revision_;
}

// Copies the maps but not the assets, which both sides share through their pointers. A saved state
// therefore keeps its assets alive even after Clear.
Assets::CacheState Assets::SaveState() const {
    return {revision_, dataFiles_.Saved(), svgs_.Saved(), sprites_.Saved(), clips_.Saved(), sounds_.Saved()};
}

// Replaces each cache whole, so entries loaded since the save are dropped and forgotten ones
// return without reading their files.
void Assets::RestoreState(CacheState state) {
    dataFiles_.Restore(std::move(state.dataFiles));
    svgs_.Restore(std::move(state.svgs));
    sprites_.Restore(std::move(state.sprites));
    clips_.Restore(std::move(state.clips));
    sounds_.Restore(std::move(state.sounds));
    revision_ = state.revision;
}

}  // namespace engine
