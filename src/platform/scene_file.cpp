// Scene files: builds a scene's objects from its text file (see docs/scene-files.md).
//
// Two passes over one parsed file and its includes. The first creates every object and
// component (prefabs expanded, repeats placed along their paths) and applies names, tags,
// active flags and transforms; the second assigns component fields through the reflection
// codecs, so that a reference may name any object of the file, earlier or later. Both run while
// the world is staging: on the first error the function stops, and the world discards whatever
// was built. Every file is found through the world's Assets, which also keep each file's parse
// for the next load. Depends on data_file (the
// parser), assets (files, outlines, and through the codecs clips, sprites and sounds) and
// reflection.
#include "platform/scene_file.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/assets.h"
#include "platform/data_file.h"
#include "platform/reflection.h"
#include "platform/svg_path.h"
#include "platform/world.h"

namespace engine {

std::string SceneFileError::ToString() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line);
    out += ": ";
    std::string where;
    if (!objectPath.empty()) where = "object '" + objectPath + "'";
    if (!field.empty()) where += (where.empty() ? "" : ", ") + std::string("field '") + field + "'";
    if (!where.empty()) out += where + ": ";
    return out + message;
}

namespace {

constexpr int kMaxRepeat = 10000;
// Tested against the number of prefabs open at once, so with 32 open a 33rd is refused. This
// bounds the recursion of BuildObject.
constexpr size_t kMaxPrefabDepth = 32;

// A file of the scene and its parsed tree, shared with the world's Assets (which keep it for
// the next load of the same scene).
struct Source {
    std::string file;
    std::shared_ptr<const DataFileAsset> data;
};

// Both pointers are borrowed: the body lies in a parsed tree and the file name in a Source, and
// sources_ keeps both alive for the whole build.
struct Prefab {
    const DataValue* body = nullptr;
    const std::string* file = nullptr;
};

// A field value waiting for the second pass.
struct PendingField {
    // Held as a handle, so the second pass can tell that a component has gone and skip its fields.
    // The three pointers below are borrowed from the registry, the parsed or expanded tree, and
    // the Source that names the file.
    ComponentHandle component;
    const FieldInfo* field = nullptr;
    const DataValue* value = nullptr;
    const std::string* file = nullptr;
};

// Where a repeated copy goes: its name, and its position and turn from the path.
struct Placement {
    // Still holds any "{name}" of the pattern. BuildObject replaces it once the object has its own
    // name.
    std::string name;
    Vec2 position;
    // Added to the copy's own z rotation, not put in its place. Empty when the repeat does not ask
    // for orient.
    std::optional<float> angle;  // degrees, when the copies follow the path's direction
};

std::string Join(const std::string& parentPath, const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; }

// The search resumes after the inserted text, so a replacement that contains the token is not
// expanded again. The token must not be empty, or the loop would not end; the callers here pass
// fixed tokens such as "{i}".
std::string ReplaceAll(std::string text, std::string_view token, const std::string& with) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size())) text.replace(at, token.size(), with);
    return text;
}

// Holds the state of a single build. It is also the FieldContext given to the field codecs, which
// is how a field's text path reaches ResolveObject and an asset name reaches the world's Assets.
class SceneBuilder : public FieldContext {
public:
    SceneBuilder(World& world, SceneFileError& error) : world_(world), error_(error) {}

    // Runs the whole build in a fixed order: camera, includes, the file's own prefabs, objects,
    // then fields and validation. Prefabs must be complete before the first object is built,
    // because BuildObject looks them up by name at once. A false return means that error_ has been
    // filled in.
    bool Build(const std::string& path) {
        if (!world_.Staging()) {
            return Fail(path, 0, "", "", "scene files are built while the world is staging (from a scene provider)");
        }
        const std::string file = ContentPath(path);
        sources_.push_back({file, world_.GetAssets().DataFile(file)});
        // This reference stays valid while ReadIncludes adds more sources, because push_back on a
        // deque does not move its elements. With a vector it would dangle, and so would the file
        // names passed down from here.
        const Source& scene = sources_.back();
        if (!scene.data->parsed) return Fail(scene.file, scene.data->syntax.line, "", "", SyntaxMessage(scene.data->syntax));
        const DataValue& root = scene.data->root;
        if (!root.IsRecord()) return Fail(scene.file, root.Line(), "", "", "a scene file holds a record { \"objects\": [...] }, found " + std::string(root.KindName()));
        // Keys are checked before anything is built, so a misspelt key such as "object" is
        // reported instead of quietly giving an empty scene.
        for (const auto& [key, value] : root.AsRecord()) {
            if (key != "camera" && key != "prefabs" && key != "include" && key != "objects") {
                return Fail(scene.file, value.Line(), "", key, "unknown key (a scene file has camera, prefabs, include and objects)");
            }
        }
        if (const DataValue* camera = root.Get("camera"); camera && !ReadCamera(*camera, scene.file)) return false;
        if (const DataValue* include = root.Get("include"); include && !ReadIncludes(*include, scene.file)) return false;
        if (const DataValue* prefabs = root.Get("prefabs"); prefabs && !AddPrefabs(*prefabs, scene.file)) return false;
        const DataValue* objects = root.Get("objects");
        if (objects) {
            if (!objects->IsList()) return Fail(scene.file, objects->Line(), "", "objects", "expected a list of objects, found " + std::string(objects->KindName()));
            for (const DataValue& object : objects->AsList()) {
                if (!BuildEntry(object, scene.file, {}, "")) return false;
            }
        }
        // Second pass: every object and component exists, so references resolve anywhere.
        for (const PendingField& pending : pendingFields_) {
            Component* component = pending.component.Get();
            if (!component) continue;
            std::string why;
            // The registry's setters take a component as its Component* and cast it themselves.
            if (!pending.field->assign(component, *pending.value, *this, why)) {
                return Fail(*pending.file, pending.value->Line(), component->Object().Path(), pending.field->name, why);
            }
        }
        // Third pass: each component checks what only the whole scene can tell (an animator's
        // tracks and events, say) and may refuse the file.
        for (const BuiltComponent& b : built_) {
            Component* component = b.component.Get();
            if (!component) continue;
            std::string why;
            if (!component->OnValidate(why)) return Fail(*b.file, b.line, component->Object().Path(), "", why);
        }
        // The camera is changed only after the passes have succeeded, so a file that fails leaves
        // the main camera's size and aspect alone. A key that was not given leaves that setting as
        // it is.
        if (cameraSize_) world_.MainCamera().SetSize(*cameraSize_);
        if (cameraAspect_) world_.MainCamera().SetAspect(*cameraAspect_);
        return true;
    }

    Assets* GetAssets() override { return &world_.GetAssets(); }

    // Walks the path one name at a time, from this file's root objects down through children. It
    // runs in the second pass, so it compares final names, after instance names and repeat numbers
    // have been applied. On failure it returns an empty handle and fills in error.
    ObjectHandle ResolveObject(std::string_view path, std::string& error) override {
        if (path.empty()) return error = "an empty path names no object", ObjectHandle{};
        std::string walked;
        ObjectHandle current;
        while (true) {
            const size_t slash = path.find('/');
            // When no slash is left, find gives npos and substr takes the whole rest. For
            // "Boss/Gun" the steps are "Boss", looked up among the roots, and then "Gun", looked
            // up among Boss's children.
            const std::string_view name = path.substr(0, slash);
            ObjectHandle found;
            // The whole level is counted instead of stopping at the first match, so two siblings
            // of the same name give an error and not a reference that depends on their order. Only
            // the first match is kept, and it is used only when it is the sole one.
            int matches = 0;
            auto consider = [&](const ObjectHandle& candidate) {
                const SceneObject* o = candidate.Get();
                if (o && o->Name() == name) {
                    if (++matches == 1) found = candidate;
                }
            };
            // An empty current marks the first step. Only roots that this file built are searched,
            // so a reference cannot reach other objects that the world may hold.
            if (!current) {
                for (const ObjectHandle& root : roots_) consider(root);
            } else {
                for (int i = 0; i < current->ChildCount(); ++i) consider(current->GetChild(i));
            }
            const std::string here = Join(walked, std::string(name));
            // An empty step, as in "Boss//Gun" or after a trailing slash, also ends here, since
            // ApplyAttributes refuses empty names.
            if (matches == 0) {
                error = "no object '" + here + "' in this scene" + (walked.empty() ? std::string() : " (no child '" + std::string(name) + "' under '" + walked + "')");
                return {};
            }
            if (matches > 1) {
                error = "ambiguous path: " + std::to_string(matches) + " objects are named '" + here + "'; give siblings distinct names";
                return {};
            }
            current = found;
            walked = here;
            if (slash == std::string_view::npos) return current;
            path = path.substr(slash + 1);
        }
    }

private:
    // Returns false so that a check can report and leave in one statement. The callers pass that
    // false straight up, so the first error is the one that stays in error_.
    bool Fail(const std::string& file, int line, std::string objectPath, std::string field, std::string message) {
        error_ = {file, line, std::move(objectPath), std::move(field), std::move(message)};
        return false;
    }

    static std::string SyntaxMessage(const DataFileError& e) {
        return e.line > 0 ? "syntax error at column " + std::to_string(e.column) + ": " + e.what : e.what;
    }

    std::string ContentPath(const std::string& path) const { return world_.GetAssets().PathOf(path); }

    bool ReadCamera(const DataValue& camera, const std::string& file) {
        if (!camera.IsRecord()) return Fail(file, camera.Line(), "", "camera", "expected a record {\"size\": ..., \"aspect\": ...}, found " + std::string(camera.KindName()));
        for (const auto& [key, value] : camera.AsRecord()) {
            if (key != "size" && key != "aspect") return Fail(file, value.Line(), "", "camera." + key, "unknown key (the camera has size and aspect)");
            // The range is tested on the double before the cast to float below, so a number too
            // large for a float is refused and not converted.
            if (!value.IsNumber() || !detail::FitsFloat(value.AsNumber()) || value.AsNumber() <= 0) {
                return Fail(file, value.Line(), "", "camera." + key, "expected a number above 0, found " + std::string(value.KindName()));
            }
            (key == "size" ? cameraSize_ : cameraAspect_) = static_cast<float>(value.AsNumber());
        }
        return true;
    }

    // Adds the prefabs of each listed file. An included file may hold nothing but "prefabs", so
    // includes do not nest and cannot form a cycle. Sources are kept in sources_ because the
    // prefabs point into their trees.
    bool ReadIncludes(const DataValue& include, const std::string& file) {
        if (!include.IsList()) return Fail(file, include.Line(), "", "include", "expected a list of prefab files, found " + std::string(include.KindName()));
        for (const DataValue& item : include.AsList()) {
            if (!item.IsString()) return Fail(file, item.Line(), "", "include", "expected a file path, found " + std::string(item.KindName()));
            const std::string includedFile = ContentPath(item.AsString());
            sources_.push_back({includedFile, world_.GetAssets().DataFile(includedFile)});
            const Source& included = sources_.back();
            if (!included.data->parsed) {
                // A syntax line of 0 means that the file could not be read at all. The error then
                // points at the include entry in the including file, where the path can be
                // corrected; a real syntax error points into the included file instead.
                if (included.data->syntax.line == 0) {
                    const std::string& why = included.data->syntax.what;
                    return Fail(file, item.Line(), "", "include", "cannot open '" + included.file + "'" + (why == "cannot open the file" ? "" : ": it " + why));
                }
                return Fail(included.file, included.data->syntax.line, "", "", SyntaxMessage(included.data->syntax));
            }
            const DataValue& root = included.data->root;
            if (!root.IsRecord()) return Fail(included.file, root.Line(), "", "", "a prefab file holds a record { \"prefabs\": {...} }");
            for (const auto& [key, value] : root.AsRecord()) {
                if (key != "prefabs") return Fail(included.file, value.Line(), "", key, "unknown key (a prefab file has only prefabs)");
                if (!AddPrefabs(value, included.file)) return false;
            }
        }
        return true;
    }

    // Records where each body lies without looking inside it, so prefabs may use one another
    // whatever their order. Names are shared by the scene and its includes: the same name in two
    // files is an error, and neither overrides the other.
    bool AddPrefabs(const DataValue& prefabs, const std::string& file) {
        if (!prefabs.IsRecord()) return Fail(file, prefabs.Line(), "", "prefabs", "expected a record of prefabs by name, found " + std::string(prefabs.KindName()));
        for (const auto& [name, body] : prefabs.AsRecord()) {
            if (!body.IsRecord()) return Fail(file, body.Line(), "", "prefabs." + name, "a prefab is an object record { ... }, found " + std::string(body.KindName()));
            // BuildObject accepts the key "repeat" but does not act on it, since only BuildEntry
            // expands repeats. Without this check a repeat on a prefab's body would be silently
            // ignored. Objects among the body's children may repeat, as they go through
            // BuildEntry.
            if (body.Get("repeat")) return Fail(file, body.Get("repeat")->Line(), "", "prefabs." + name, "a prefab cannot repeat; repeat its instances");
            auto [it, added] = prefabs_.emplace(name, Prefab{&body, &file});
            if (!added) return Fail(file, body.Line(), "", "prefabs." + name, "prefab '" + name + "' is defined twice (also in " + *it->second.file + ")");
        }
        return true;
    }

    // One entry of an "objects" or "children" list: an object, or a repeat of one.
    bool BuildEntry(const DataValue& desc, const std::string& file, ObjectHandle parent, const std::string& parentPath) {
        if (!desc.IsRecord()) return Fail(file, desc.Line(), parentPath, "", "an object is a record { ... }, found " + std::string(desc.KindName()));
        if (const DataValue* repeat = desc.Get("repeat")) return BuildRepeat(desc, *repeat, file, parent, parentPath);
        return BuildObject(desc, file, parent, parentPath, nullptr);
    }

    // Reads the settings, turns the path into one point and one direction per copy, and leaves the
    // building to PlaceCopies. Settings are all checked before the first copy is made. The path
    // comes either from an SVG file or from a list of points.
    bool BuildRepeat(const DataValue& desc, const DataValue& repeat, const std::string& file, ObjectHandle parent, const std::string& parentPath) {
        // No copy exists yet, so errors name the entry itself: a "Coin" under "Level" is reported
        // as "Level/Coin{repeat}".
        const std::string where = Join(parentPath, NameOf(desc) + "{repeat}");
        auto bad = [&](const DataValue& at, const std::string& field, const std::string& message) { return Fail(file, at.Line(), where, "repeat." + field, message); };
        if (!repeat.IsRecord()) return bad(repeat, "", "expected a record {\"count\": ..., \"along\": ...}, found " + std::string(repeat.KindName()));
        int count = 0;
        double start = 0, end = 1;
        bool orient = false;
        std::string pattern = "{name}{i}";
        const DataValue* along = nullptr;
        // Cleared so that a repeat without "first" does not pick up overrides from another one.
        first_ = nullptr;
        for (const auto& [key, value] : repeat.AsRecord()) {
            if (key == "count") {
                // The value is checked as a double before it is cast to int. 2.5 fails the
                // comparison with its floor, and 0 or 10001 fails the range.
                if (!value.IsNumber() || value.AsNumber() != std::floor(value.AsNumber()) || value.AsNumber() < 1 || value.AsNumber() > kMaxRepeat) {
                    return bad(value, key, "expected a whole number from 1 to " + std::to_string(kMaxRepeat));
                }
                count = static_cast<int>(value.AsNumber());
            } else if (key == "start" || key == "end") {
                // Written as "not within the range" so that a NaN, for which both comparisons are
                // false, is refused as well.
                if (!value.IsNumber() || !(value.AsNumber() >= 0 && value.AsNumber() <= 1)) return bad(value, key, "expected a fraction of the path from 0 to 1");
                (key == "start" ? start : end) = value.AsNumber();
            } else if (key == "name") {
                if (!value.IsString() || value.AsString().empty()) return bad(value, key, "expected a name pattern such as \"Mask{i}\"");
                pattern = value.AsString();
            } else if (key == "orient") {
                if (!value.IsBool()) return bad(value, key, "expected true or false");
                orient = value.AsBool();
            } else if (key == "along") {
                along = &value;
            } else if (key == "first") {
                if (!value.IsRecord()) return bad(value, key, "expected a record of overrides for the first copy (tag, active, components)");
                // Name and position are left out on purpose from what "first" may change: both
                // come from the placement, and ApplyAttributes would overwrite them.
                for (const auto& [firstKey, firstValue] : value.AsRecord()) {
                    if (firstKey != "tag" && firstKey != "active" && firstKey != "components") {
                        return bad(firstValue, "first." + firstKey, "unknown key (the first copy's overrides are tag, active and components)");
                    }
                }
                first_ = &value;
            } else {
                return bad(value, key, "unknown key (a repeat has count, along, name, start, end, orient and first)");
            }
        }
        // An accepted count is at least 1, so 0 can only mean that the key was missing.
        if (count == 0) return bad(repeat, "count", "a repeat needs a count");
        if (!along) return bad(repeat, "along", "a repeat needs a path: \"along\": {\"svg\": ..., \"path\": ...} or {\"points\": [...]}");
        // Equal values pass, so a path may be cut down to a single point. The defaults of 0 and 1
        // use the whole path.
        if (start > end) return bad(repeat, "start", "start comes after end");

        // The path in world units relative to the parent.
        SvgPath path;
        if (!along->IsRecord()) return bad(*along, "along", "expected a record, found " + std::string(along->KindName()));
        const DataValue* svg = along->Get("svg");
        const DataValue* id = along->Get("path");
        const DataValue* points = along->Get("points");
        const DataValue* closed = along->Get("closed");
        for (const auto& [key, value] : along->AsRecord()) {
            if (key != "svg" && key != "path" && key != "points" && key != "closed") return bad(value, "along." + key, "unknown key (along has svg and path, or points and closed)");
        }
        // Either key selects the SVG form, so giving only one of them yields an error about the
        // other and not about missing points.
        if (svg || id) {
            if (points) return bad(*points, "along.points", "give either svg and path, or points");
            if (!svg || !svg->IsString()) return bad(svg ? *svg : *along, "along.svg", "expected the SVG file's path");
            if (!id || !id->IsString()) return bad(id ? *id : *along, "along.path", "expected the id of a <path> in the SVG file");
            SvgPath svgPath;
            std::string why;
            if (!world_.GetAssets().SvgPathById(svg->AsString(), id->AsString(), svgPath, why)) return bad(*svg, "along", why);
            // Sampled in SVG units, then converted: the conversion keeps spacing uniform.
            std::vector<Vec2> worldPoints;
            std::vector<Vec2> worldDirections;
            for (const double d : svgPath.EvenlySpacedDistances(count, start, end)) {
                worldPoints.push_back(SvgToWorld(svgPath.PointAt(d)));
                const Vec2 dir = svgPath.DirectionAt(d);
                // SVG's y axis points down and the world's points up, so the direction is flipped
                // to match the converted points. The direction (0, 1) in the file becomes (0, -1),
                // an angle of -90 degrees. The length does not matter, as only atan2 uses it.
                worldDirections.push_back({dir.x, -dir.y});
            }
            return PlaceCopies(desc, file, parent, parentPath, pattern, worldPoints, worldDirections, orient);
        }
        if (!points) return bad(*along, "along", "expected svg and path, or points");
        if (!points->IsList() || points->AsList().size() < 2) return bad(*points, "along.points", "expected a list of at least two points [x, y]");
        std::vector<Vec2> polyline;
        for (const DataValue& p : points->AsList()) {
            Vec2 v;
            std::string why;
            // Uses the codec that Vec2 component fields use, so a point is written in a scene file
            // just as such a field is.
            if (!FieldCodec<Vec2>::Read(p, *this, v, why)) return bad(p, "along.points", why);
            polyline.push_back(v);
        }
        if (closed && !closed->IsBool()) return bad(*closed, "along.closed", "expected true or false");
        path = SvgPath::FromPoints(polyline, closed && closed->AsBool());
        // Points that all coincide have no length to space copies along and no direction to turn
        // them to.
        if (path.Empty()) return bad(*points, "along.points", "the points draw nothing (they are all the same)");
        std::vector<Vec2> worldPoints;
        std::vector<Vec2> worldDirections;
        for (const double d : path.EvenlySpacedDistances(count, start, end)) {
            worldPoints.push_back(path.PointAt(d));
            worldDirections.push_back(path.DirectionAt(d));
        }
        return PlaceCopies(desc, file, parent, parentPath, pattern, worldPoints, worldDirections, orient);
    }

    // Builds one full copy of desc for each point, with its components and children. points and
    // directions must be equally long, as both are read with the same index. An error in any copy
    // stops the rest.
    bool PlaceCopies(const DataValue& desc, const std::string& file, ObjectHandle parent, const std::string& parentPath, const std::string& pattern,
                     const std::vector<Vec2>& points, const std::vector<Vec2>& directions, bool orient) {
        // Taken out before the first copy is built, because a copy's children may hold repeats of
        // their own, and those reset and set first_ while this loop is still running.
        const DataValue* first = std::exchange(first_, nullptr);
        for (size_t i = 0; i < points.size(); ++i) {
            Placement placement;
            // {i} counts from 0 and {n} from 1: "Coin{n}" gives Coin1, Coin2 and so on. {name} is
            // left for BuildObject to replace afterwards, so an "{i}" inside the object's own name
            // is not taken for a counter.
            placement.name = ReplaceAll(ReplaceAll(pattern, "{i}", std::to_string(i)), "{n}", std::to_string(i + 1));
            placement.position = points[i];
            // atan2 gives radians, and dividing by kDegToRad turns them into degrees. A direction
            // of (0, 1) gives 90.
            if (orient) placement.angle = std::atan2(directions[i].y, directions[i].x) / kDegToRad;
            if (!BuildObject(desc, file, parent, parentPath, &placement)) return false;
            if (i == 0 && first) {
                // The first copy's overrides, as an instance's over its prefab.
                if (!ApplyAttributes(*lastBuilt_, *first, file, parentPath)) return false;
                if (const DataValue* components = first->Get("components"); components && !AddComponents(*lastBuilt_, *components, file, true)) return false;
            }
        }
        return true;
    }

    // A best guess for error messages, used before an object exists. An instance without a name is
    // shown under its prefab's name, and "?" stands for an entry that has neither.
    static std::string NameOf(const DataValue& desc) {
        if (const DataValue* name = desc.Get("name"); name && name->IsString()) return name->AsString();
        if (const DataValue* prefab = desc.Get("prefab"); prefab && prefab->IsString()) return prefab->AsString();
        return "?";
    }

    // Builds one object and its subtree. A prefab instance first builds the prefab's body by
    // calling itself, then lays its own attributes, components and children over the result; a
    // plain object is created here. lastBuilt_ hands the object back. file must belong to a
    // Source, as pending fields keep its address.
    bool BuildObject(const DataValue& desc, const std::string& file, ObjectHandle parent, const std::string& parentPath, const Placement* placement) {
        const std::string guessPath = Join(parentPath, NameOf(desc));
        for (const auto& [key, value] : desc.AsRecord()) {
            // "repeat" is accepted because each copy of a repeat passes the same record through
            // here again; the expansion itself has been done by BuildRepeat.
            static const std::set<std::string, std::less<>> kKeys = {"name", "tag", "active", "position", "rotation", "scale", "components", "children", "prefab", "repeat", "with"};
            if (key == "params") return Fail(file, value.Line(), guessPath, key, "params belong to a prefab's definition, not to an object");
            if (!kKeys.count(key)) {
                return Fail(file, value.Line(), guessPath, key, "unknown key (an object has name, tag, active, position, rotation, scale, components, children, prefab, with and repeat)");
            }
            if (key == "with" && !desc.Get("prefab")) return Fail(file, value.Line(), guessPath, key, "with gives a prefab's parameters; this object names no prefab");
        }
        ObjectHandle object;
        bool fromPrefab = false;
        if (const DataValue* prefabName = desc.Get("prefab")) {
            if (!prefabName->IsString()) return Fail(file, prefabName->Line(), guessPath, "prefab", "expected a prefab name, found " + std::string(prefabName->KindName()));
            auto it = prefabs_.find(prefabName->AsString());
            if (it == prefabs_.end()) return Fail(file, prefabName->Line(), guessPath, "prefab", "no prefab named '" + prefabName->AsString() + "'");
            // The stack holds the prefabs now being built, outermost first. If A contains B and B
            // contains A, the stack is A, B when A comes up again, and the build stops. Using A
            // twice side by side is fine, since it is popped in between.
            for (const std::string& open : prefabStack_) {
                if (open == it->first) return Fail(file, prefabName->Line(), guessPath, "prefab", "prefab '" + open + "' contains itself");
            }
            if (prefabStack_.size() >= kMaxPrefabDepth) return Fail(file, prefabName->Line(), guessPath, "prefab", "prefabs nest too deep");
            const DataValue* body = it->second.body;
            // A body without params is used in place, with no copy. A "with" on such a prefab
            // still goes through ExpandPrefab, which reports its keys as unknown.
            if (body->Get("params") || desc.Get("with")) {
                DataValue expanded;
                if (!ExpandPrefab(it->first, it->second, desc.Get("with"), file, guessPath, expanded)) return false;
                // Kept for the whole build, because the pending fields point into the expanded
                // body until the second pass. A nested prefab may add another body while this one
                // is in use, which a deque allows without moving it.
                expanded_.push_back(std::move(expanded));
                body = &expanded_.back();
            }
            prefabStack_.push_back(it->first);
            // The body is built with the file that defines it, so its errors name that file. The
            // placement is held back here and applied below, after the instance's own attributes.
            // The body itself needs a name or another prefab, as it gets no placement.
            const bool built = BuildObject(*body, *it->second.file, parent, parentPath, nullptr);
            prefabStack_.pop_back();
            if (!built) return false;
            object = lastBuilt_;
            fromPrefab = true;
        } else {
            const DataValue* name = desc.Get("name");
            if (!name && !placement) return Fail(file, desc.Line(), Join(parentPath, "?"), "name", "an object needs a name");
            if (name && !name->IsString()) return Fail(file, name->Line(), Join(parentPath, "?"), "name", "expected a non-empty name, found " + std::string(name->KindName()));
            // Each level of prefabs and repeats is bounded, their product is not: the count is.
            if (++objectCount_ > kMaxSceneObjects) {
                return Fail(file, desc.Line(), Join(parentPath, NameOf(desc)), "",
                            "the scene expands to more than " + std::to_string(kMaxSceneObjects) + " objects (count its prefabs and repeats)");
            }
            object = world_.CreateObject(placement ? placement->name : name->AsString(), parent);
            // Stored as a handle, so it does not matter that the object may still be renamed
            // below.
            if (!parent) roots_.push_back(object);
        }
        // For an instance this runs again on an object that already has its prefab's attributes.
        // Only the keys that the instance gives are changed; the rest keep the prefab's values.
        if (!ApplyAttributes(*object, desc, file, parentPath)) return false;
        if (placement) {
            // With the pattern "{name}{i}" and an object named "Coin", the first copy arrives as
            // "{name}0" and becomes "Coin0". An object with neither a name nor a prefab was
            // created under the pattern itself, so "{name}" is replaced by nothing.
            object->SetName(ReplaceAll(placement->name, "{name}", fromPrefab || desc.Get("name") ? object->Name() : std::string()));
            // The path decides x and y, so a position in the record matters only for its z, which
            // lets copies keep their depth.
            const Vec3 p = object->LocalPosition();
            object->SetLocalPosition({placement->position.x, placement->position.y, p.z});
            if (placement->angle) {
                const Vec3 r = object->LocalRotation();
                // Added to the existing turn, so a sprite drawn facing up can be given a rotation
                // of -90 and still follow the path.
                object->SetLocalRotation({r.x, r.y, r.z + *placement->angle});
            }
        }
        if (const DataValue* components = desc.Get("components"); components && !AddComponents(*object, *components, file, fromPrefab)) return false;
        if (const DataValue* children = desc.Get("children")) {
            if (!children->IsList()) return Fail(file, children->Line(), object->Path(), "children", "expected a list of objects, found " + std::string(children->KindName()));
            // Read after the final name is set, so errors in children show the path as it will be.
            // An instance's children join those that its prefab has already built.
            const std::string path = object->Path();
            for (const DataValue& child : children->AsList()) {
                if (!BuildEntry(child, file, object, path)) return false;
            }
        }
        lastBuilt_ = object;
        return true;
    }

    // A prefab's body with its parameters put in: a text that is exactly "${p}" becomes the value
    // of p (of whatever kind), and "${p}" inside a longer text is replaced by p's text. Values
    // come from the instance's "with", else from the defaults of the prefab's "params"; a
    // parameter whose default is null must be given.
    bool ExpandPrefab(const std::string& name, const Prefab& prefab, const DataValue* with, const std::string& file, const std::string& where,
                      DataValue& out) {
        // Points at values and does not copy them. The defaults go in first and the instance's
        // values then replace them by key, so this map also serves as the list of known
        // parameters.
        std::map<std::string, const DataValue*, std::less<>> values;
        if (const DataValue* params = prefab.body->Get("params")) {
            if (!params->IsRecord()) return Fail(*prefab.file, params->Line(), "", "prefabs." + name + ".params", "expected a record of parameters and their defaults");
            for (const auto& [key, value] : params->AsRecord()) values[key] = &value;
        }
        if (with) {
            if (!with->IsRecord()) return Fail(file, with->Line(), where, "with", "expected a record of the prefab's parameters, found " + std::string(with->KindName()));
            for (const auto& [key, value] : with->AsRecord()) {
                auto known = values.find(key);
                if (known == values.end()) return Fail(file, value.Line(), where, "with." + key, "prefab '" + name + "' has no parameter '" + key + "'");
                known->second = &value;
            }
        }
        for (const auto& [key, value] : values) {
            // A null counts as not given, whether it is the default or was written in "with".
            // Without a "with" the line is 0, which leaves it out of the message.
            if (value->IsNull()) return Fail(file, with ? with->Line() : 0, where, "with." + key, "prefab '" + name + "' needs its parameter '" + key + "'");
        }
        std::string why;
        int line = 0;
        out = Substitute(*prefab.body, values, why, line);
        // Substitute does not stop at an error but walks on, so why is tested once for the whole
        // body. If several texts are wrong, the last one met is reported.
        if (!why.empty()) return Fail(*prefab.file, line, where, "", why + " (prefab '" + name + "')");
        // The definition's parameter list is not part of the object.
        auto& members = out.AsRecord();
        // Must be removed, since BuildObject refuses an object that has a "params" key.
        std::erase_if(members, [](const auto& member) { return member.first == "params"; });
        return true;
    }

    // Returns a changed copy of the tree and leaves the prefab's own body untouched for later
    // instances. Keys are copied as they are; only values are replaced. A nested instance's "with"
    // is walked like the rest, so an outer parameter can be handed on to an inner prefab.
    static DataValue Substitute(const DataValue& value, const std::map<std::string, const DataValue*, std::less<>>& values, std::string& why, int& line) {
        if (value.IsString()) {
            const std::string& text = value.AsString();
            if (text.find("${") == std::string::npos) return value;
            // The search from index 2 rules out texts such as "${a}${b}", which start and end in
            // the same way but must be joined as text. For "${speed}", 8 characters long,
            // substr(2, 5) gives "speed", and its value keeps its kind, so a number stays a
            // number.
            if (text.starts_with("${") && text.ends_with("}") && text.find("${", 2) == std::string::npos) {
                auto it = values.find(std::string_view(text).substr(2, text.size() - 3));
                if (it == values.end()) return why = "no parameter named '" + text.substr(2, text.size() - 3) + "'", line = value.Line(), value;
                DataValue copy = *it->second;
                // The copy takes the line of the place where it is used, so a later error about
                // this value points into the prefab's file, the one that such errors name.
                copy.SetLine(value.Line());
                return copy;
            }
            std::string result;
            size_t at = 0;
            while (at < text.size()) {
                const size_t open = text.find("${", at);
                const size_t close = open == std::string::npos ? open : text.find('}', open);
                // A "${" without a closing brace is ordinary text and is copied as it stands, as
                // is whatever follows the last parameter.
                if (open == std::string::npos || close == std::string::npos) {
                    result += text.substr(at);
                    break;
                }
                // Takes the text before the parameter. For "${color}Door" with color "Red", open
                // is 0 and close is 7, so nothing is copied, "Red" is added, and at moves to 8.
                // The next turn finds no "${" and adds "Door".
                result += text.substr(at, open - at);
                const std::string param = text.substr(open + 2, close - open - 2);
                auto it = values.find(param);
                if (it == values.end()) return why = "no parameter named '" + param + "'", line = value.Line(), value;
                // A bool, list or record has no agreed form inside a longer text, so it is refused
                // here; it can still be passed where the text is the parameter alone.
                if (!it->second->IsString() && !it->second->IsNumber()) {
                    return why = "parameter '" + param + "' is " + it->second->KindName() + " and cannot stand inside a text", line = value.Line(), value;
                }
                result += it->second->IsString() ? it->second->AsString() : detail::PrintNumber(static_cast<float>(it->second->AsNumber()));
                at = close + 1;
            }
            return DataValue(std::move(result), value.Line());
        }
        if (value.IsList()) {
            DataValue::List list;
            for (const DataValue& item : value.AsList()) list.push_back(Substitute(item, values, why, line));
            return DataValue(std::move(list), value.Line());
        }
        if (value.IsRecord()) {
            DataValue::Record record;
            for (const auto& [key, member] : value.AsRecord()) {
                // A nested definition's own defaults are its business, not this prefab's.
                record.emplace_back(key, key == "params" ? member : Substitute(member, values, why, line));
            }
            return DataValue(std::move(record), value.Line());
        }
        return value;
    }

    // Sets only what the record gives, so the same function serves a new object, an instance over
    // its prefab and the overrides of a repeat's first copy. The name goes first, so that errors
    // about the later keys show the new path.
    bool ApplyAttributes(SceneObject& object, const DataValue& desc, const std::string& file, const std::string& parentPath) {
        if (const DataValue* name = desc.Get("name")) {
            if (!name->IsString() || name->AsString().empty()) return Fail(file, name->Line(), Join(parentPath, "?"), "name", "expected a non-empty name");
            // ResolveObject splits paths at '/', so an object with one in its name could not be
            // referred to.
            if (name->AsString().find('/') != std::string::npos) return Fail(file, name->Line(), Join(parentPath, name->AsString()), "name", "a name cannot contain '/' (it separates path steps)");
            object.SetName(name->AsString());
        }
        if (const DataValue* tag = desc.Get("tag")) {
            if (!tag->IsString()) return Fail(file, tag->Line(), object.Path(), "tag", "expected a text, found " + std::string(tag->KindName()));
            object.SetTag(tag->AsString());
        }
        if (const DataValue* active = desc.Get("active")) {
            if (!active->IsBool()) return Fail(file, active->Line(), object.Path(), "active", "expected true or false, found " + std::string(active->KindName()));
            object.SetActive(active->AsBool());
        }
        struct Axis {
            const char* key;
            float fill;
        };
        for (const Axis axis : {Axis{"position", 0.0f}, Axis{"rotation", 0.0f}, Axis{"scale", 1.0f}}) {
            const DataValue* value = desc.Get(axis.key);
            if (!value) continue;
            // The third number is filled in beforehand for vectors that give only two: a scale of
            // [2, 2] becomes (2, 2, 1), not flattened to 0 in z. The fill does not come from the
            // object, so an instance's position [x, y] sets z to 0 even where its prefab had
            // another.
            float f[3] = {0, 0, axis.fill};
            std::string why;
            if (!detail::ReadFloats(*value, f, 3, 2, "a vector [x, y] or [x, y, z]", why)) return Fail(file, value->Line(), object.Path(), axis.key, why);
            const Vec3 v{f[0], f[1], f[2]};
            // The three keys are told apart by their first letter, so another key added to the
            // list must not begin with p or r.
            if (axis.key[0] == 'p') {
                object.SetLocalPosition(v);
            } else if (axis.key[0] == 'r') {
                object.SetLocalRotation(v);
            } else {
                object.SetLocalScale(v);
            }
        }
        return true;
    }

    // Creates components at once but only queues their fields, as a field may refer to an object
    // that does not exist yet. mergeByType is set for prefab instances and first copies, where an
    // entry may change a component already there; without it each entry adds a new one.
    bool AddComponents(SceneObject& object, const DataValue& components, const std::string& file, bool mergeByType) {
        if (!components.IsList()) return Fail(file, components.Line(), object.Path(), "components", "expected a list of components, found " + std::string(components.KindName()));
        for (const DataValue& entry : components.AsList()) {
            if (!entry.IsRecord()) return Fail(file, entry.Line(), object.Path(), "components", "a component is a record {\"type\": ..., fields}, found " + std::string(entry.KindName()));
            const DataValue* type = entry.Get("type");
            if (!type || !type->IsString()) return Fail(file, (type ? *type : entry).Line(), object.Path(), "type", "a component needs a \"type\" name");
            const TypeInfo* info = TypeRegistry::Global().Find(type->AsString());
            if (!info) return Fail(file, type->Line(), object.Path(), "type", "unknown component type '" + type->AsString() + "'");
            // A registered type without a create function is known to reflection but cannot be
            // made from a file.
            if (!info->create) return Fail(file, type->Line(), object.Path(), "type", "'" + type->AsString() + "' is not a component type a scene file can create");
            // An instance's entry of a type its prefab already has changes that component.
            Component* component = nullptr;
            if (mergeByType) {
                // Takes the first component of the type, so when a prefab has two of the same
                // type, an instance's entry reaches only the first. Types are compared by address,
                // as both sides point at registry entries.
                for (const auto& existing : object.Components()) {
                    if (existing->Type() == info) {
                        component = existing.get();
                        break;
                    }
                }
            }
            if (!component) {
                component = object.AddComponent(info->create());
                // Only newly created components are recorded, so an entry that changes an existing
                // one does not add a second validation of it.
                if (component) built_.push_back({component->Handle(), &file, type->Line()});
            }
            if (!component) return Fail(file, type->Line(), object.Path(), "type", "the object refused the component");
            for (const auto& [key, value] : entry.AsRecord()) {
                if (key == "type") continue;
                // Handled apart from the type's fields and applied right away, since it is a plain
                // flag that can refer to nothing. It therefore takes effect before the fields are
                // assigned.
                if (key == "enabled") {
                    if (!value.IsBool()) return Fail(file, value.Line(), object.Path(), key, "expected true or false, found " + std::string(value.KindName()));
                    component->SetEnabled(value.AsBool());
                    continue;
                }
                const FieldInfo* field = info->FindField(key);
                if (!field) return Fail(file, value.Line(), object.Path(), key, info->name + " has no field '" + key + "'");
                if (!field->assign) return Fail(file, value.Line(), object.Path(), key, ReadOnlyMessage(info->name, key));
                // The addresses of value and file are kept until the second pass. Both must
                // outlive the build's first pass, which is why callers hand on references into
                // sources_ or expanded_ and not local copies.
                pendingFields_.push_back({component->Handle(), field, &value, &file});
            }
        }
        return true;
    }

    World& world_;
    SceneFileError& error_;
    // A deque so that adding an include does not move the file names already pointed to. Each
    // Source shares ownership of its tree, which therefore lives at least as long as the builder.
    std::deque<Source> sources_;  // prefabs and pending fields point into these trees
    std::map<std::string, Prefab, std::less<>> prefabs_;
    std::vector<std::string> prefabStack_;
    // Counts the objects created over the whole file, not per list or prefab.
    size_t objectCount_ = 0;
    std::vector<ObjectHandle> roots_;
    // A flat list in the order the fields were met, and that order decides which value wins when a
    // field is set more than once.
    std::vector<PendingField> pendingFields_;
    std::deque<DataValue> expanded_;
    const DataValue* first_ = nullptr;  // the repeat being placed: its first copy's overrides  // prefab bodies with their parameters put in; fields point into them
    struct BuiltComponent {
        ComponentHandle component;
        const std::string* file;
        int line;
    };
    std::vector<BuiltComponent> built_;
    // The result of the latest BuildObject that succeeded. Building children overwrites it, so it
    // must be read right after the call it belongs to.
    ObjectHandle lastBuilt_;
    std::optional<float> cameraSize_;
    std::optional<float> cameraAspect_;
};

}  // namespace

bool BuildSceneFromFile(World& world, const std::string& path, SceneFileError& error) {
    SceneBuilder builder(world, error);
    return builder.Build(path);
}

// Checks the whole list before registering anything, so a bad entry leaves the world without a
// half-registered set of scenes. The scene files are only looked for here; their contents are not
// read until a scene loads.
bool RegisterBuildScenes(World& world, std::string& error) {
    const Assets& assets = world.GetAssets();
    const std::string listFile = assets.PathOf("scenes/build.json");
    DataValue list;
    if (!ParseDataFile(listFile, list, error)) return false;
    // The size test makes "scenes" the only key allowed, so a misspelt or extra key is an error.
    const DataValue* scenes = list.Get("scenes");
    if (!list.IsRecord() || !scenes || list.AsRecord().size() != 1) {
        error = listFile + ":" + std::to_string(list.Line()) + ": expected {\"scenes\": [\"Name\", ...]}";
        return false;
    }
    if (!scenes->IsList() || scenes->AsList().empty()) {
        error = listFile + ":" + std::to_string(scenes->Line()) + ": expected a non-empty list of scene names";
        return false;
    }
    std::vector<std::string> names;
    for (const DataValue& name : scenes->AsList()) {
        const std::string at = listFile + ":" + std::to_string(name.Line()) + ": ";
        if (!name.IsString() || name.AsString().empty()) return error = at + "expected a scene name, found " + name.KindName(), false;
        // A linear search is enough for a list of scenes, and names keeps the order of the file
        // for the registration below.
        for (const std::string& seen : names) {
            if (seen == name.AsString()) return error = at + "scene '" + seen + "' is listed twice", false;
        }
        const std::string sceneFile = assets.PathOf("scenes/" + name.AsString() + ".scene");
        std::error_code ec;
        // The error_code form does not throw: a path that cannot be examined counts as no regular
        // file and gives the same message.
        if (!std::filesystem::is_regular_file(sceneFile, ec)) return error = at + "scene '" + name.AsString() + "' has no file " + sceneFile, false;
        names.push_back(name.AsString());
    }
    for (const std::string& name : names) {
        // The file is found when the scene loads, in whatever folder the world reads from then.
        world.RegisterScene(name, [name](World& w, std::string& why) {
            SceneFileError e;
            if (BuildSceneFromFile(w, w.GetAssets().PathOf("scenes/" + name + ".scene"), e)) return true;
            why = e.ToString();
            return false;
        });
    }
    return true;
}

}  // namespace engine
