// Scene files: the text files of the content folder that describe a scene's objects, their hierarchy,
// components and field values, prefabs, and objects repeated along a path.
//
// Loading is all or nothing: a file is parsed and its objects built while the world is staging;
// any error (syntax, unknown type, field, operation or reference, a wrong value, a duplicate
// name where a path must be unique) discards everything built and is reported as one line that
// names the file, the line, the object path and the field. See docs/scene-files.md.
#pragma once

#include <string>

namespace engine {

class World;

// The most objects one scene file may expand to, its prefabs and repeats counted out: each level
// of them is bounded, their product would not be. The largest shipped scene has 341 objects; a
// file past this is refused (by file and line) at the object that passes it, before it has
// cost more than a few tens of megabytes.
inline constexpr size_t kMaxSceneObjects = 20000;

struct SceneFileError {
    std::string file;
    int line = 0;
    std::string objectPath;
    std::string field;
    std::string message;
    // "content/scenes/Menu.scene:12: object 'Canvas/Play', field 'sceneNumber': expected ..."
    std::string ToString() const;
};

// Builds the objects of the scene file at `path` into `world` (call it from a SceneProvider, so
// that the world is staging). `path` and the paths inside the file (includes, SVG files, clips,
// sprites, sounds) are read through the world's Assets: relative to its content folder, or as
// they are when absolute. False with `error` set when the file is refused.
bool BuildSceneFromFile(World& world, const std::string& path, SceneFileError& error);

// Reads the build's scene list (scenes/build.json in the world's content folder: the scene names
// in order, the first being the start scene) and registers each scene with the world, to be
// built from scenes/<Name>.scene when it loads. False with a message on a bad list.
bool RegisterBuildScenes(World& world, std::string& error);

}  // namespace engine
