// Animation clips (reading, sampling) and the Animator with its system.
// The rules of the player are in animation.h; the clip format in docs/animation-clips.md.
#include "platform/animation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/assets.h"
#include "platform/enum_names.h"
#include "platform/log.h"
#include "platform/svg_path.h"

namespace engine {
namespace {

// A codec context for values that hold no object references (colours in clip keys).
class NoObjects final : public FieldContext {
public:
    ObjectHandle ResolveObject(std::string_view path, std::string& error) override {
        error = "a clip key cannot name a scene object ('" + std::string(path) + "')";
        return {};
    }
};

constexpr EnumName<AnimatedProperty> kProperties[] = {
    {"position", AnimatedProperty::Position}, {"localPosition", AnimatedProperty::LocalPosition},
    {"rotation", AnimatedProperty::Rotation}, {"scale", AnimatedProperty::Scale},
    {"active", AnimatedProperty::Active},     {"color", AnimatedProperty::Color}};
constexpr EnumName<KeyInterpolation> kInterpolations[] = {{"linear", KeyInterpolation::Linear}, {"step", KeyInterpolation::Step}};

const char* PropertyName(AnimatedProperty p) { return EnumNameOf(kProperties, p); }

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// A finite number as float, or a message.
bool ReadTime(const DataValue& v, float& out, std::string& error) {
    // The comma operator stores the message first and then yields false. The readers below use
    // this form for nearly every refusal.
    if (!v.IsNumber()) return error = std::string("expected a time in seconds, found ") + v.KindName(), false;
    const double d = v.AsNumber();
    // Both forms are tested because a number such as 1e39 is finite as a double but lies beyond
    // the largest float, about 3.4e38.
    if (!std::isfinite(d) || !std::isfinite(static_cast<float>(d))) return error = "the time is not a finite number", false;
    out = static_cast<float>(d);
    return true;
}

// Reads one key value for `track` (whose valueCount is set on the first key by `firstKey`).
bool ReadKeyValue(const DataValue& v, AnimationTrack& track, bool firstKey, AnimationKey& key, std::string& error) {
    NoObjects none;
    // Copies the list into `key.value` from index 0 and returns its size, or -1 with `error` set.
    // Slots beyond the list keep what the caller put there, so each case presets its defaults
    // first. `maximum` must not exceed the four slots of a key.
    auto numbers = [&](size_t minimum, size_t maximum, const char* what) -> int {
        if (!v.IsList() || v.AsList().size() < minimum || v.AsList().size() > maximum) {
            error = std::string("expected ") + what + ", found " + v.KindName();
            if (v.IsList()) error += " of " + std::to_string(v.AsList().size()) + " items";
            return -1;
        }
        const auto& list = v.AsList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].IsNumber() || !std::isfinite(list[i].AsNumber()) ||
                !std::isfinite(static_cast<float>(list[i].AsNumber()))) {
                error = std::string("expected ") + what + ", item " + std::to_string(i) + " is not a finite number";
                return -1;
            }
            key.value[i] = static_cast<float>(list[i].AsNumber());
        }
        return static_cast<int>(list.size());
    };
    switch (track.property) {
        case AnimatedProperty::Position:
        case AnimatedProperty::LocalPosition: {
            // The preset supplies the missing z: [3, 4] becomes 3, 4, 0. The track still counts
            // three values, so keys with and without z can be mixed.
            key.value = {0, 0, 0, 0};
            if (numbers(2, 3, "a vector [x, y] or [x, y, z]") < 0) return false;
            track.valueCount = 3;
            return true;
        }
        case AnimatedProperty::Scale: {
            // A missing z scale has to be 1, so [2, 3] becomes 2, 3, 1. With the zero used for
            // positions the object would be flattened along Z.
            key.value = {1, 1, 1, 0};
            if (numbers(2, 3, "a scale [x, y] or [x, y, z]") < 0) return false;
            track.valueCount = 3;
            return true;
        }
        case AnimatedProperty::Rotation: {
            // The first key decides between one angle and three, and later keys must agree,
            // because Sample reads the same `valueCount` from every key of the track. Anything
            // that is not a number counts as three here, and `numbers` then refuses it if it is
            // not a list of three.
            const uint8_t count = v.IsNumber() ? 1 : 3;
            if (!firstKey && count != track.valueCount) {
                error = track.valueCount == 1 ? "expected an angle about Z like the first key, found " + std::string(v.KindName())
                                              : "expected angles [x, y, z] like the first key, found " + std::string(v.KindName());
                return false;
            }
            track.valueCount = count;
            if (count == 1) {
                if (!std::isfinite(v.AsNumber()) || !std::isfinite(static_cast<float>(v.AsNumber())))
                    return error = "the angle is not a finite number", false;
                key.value = {static_cast<float>(v.AsNumber()), 0, 0, 0};
                return true;
            }
            key.value = {0, 0, 0, 0};
            return numbers(3, 3, "an angle about Z or angles [x, y, z]") >= 0;
        }
        case AnimatedProperty::Active: {
            if (!v.IsBool()) return error = std::string("expected true or false, found ") + v.KindName(), false;
            track.valueCount = 1;
            // A flag is stored as 1 or 0 so that it fits the float keys. Apply turns it back with
            // a threshold of 0.5.
            key.value = {v.AsBool() ? 1.0f : 0.0f, 0, 0, 0};
            return true;
        }
        case AnimatedProperty::Color: {
            Color c;
            if (!FieldCodec<Color>::Read(v, none, c, error)) return false;
            track.valueCount = 4;
            key.value = {c.r, c.g, c.b, c.a};
            return true;
        }
    }
    return false;
}

// {"svg": "art/x.svg", "path": "id", "start": 0, "end": 2, "samples": 64, "from": 0, "to": 1,
//  "offset": [x, y, z]}: `samples` points evenly spaced by arc length along the SVG path (from
// fraction `from` to `to` of its length), in world units plus `offset`, keyed from time `start`
// to `end` in proportion to the distance travelled. A closed path taken whole gets one more key
// at `end` back on its first point, so a looping clip goes round without a jump.
bool KeysFromSvg(const DataValue& v, const std::string& file, float length, const std::string& label, AnimationTrack& track,
                 std::string& error, Assets* assets) {
    const std::string at = Where(file, v.Line()) + label + ": keysFromSvg: ";
    const bool heading = track.property == AnimatedProperty::Rotation;
    if (track.property != AnimatedProperty::Position && track.property != AnimatedProperty::LocalPosition && !heading)
        return error = at + "only position, localPosition and rotation tracks take keys from an SVG path", false;
    if (!v.IsRecord()) return error = at + std::string("expected a record, found ") + v.KindName(), false;
    // Unknown members are refused, so a misspelt "sample" gives an error instead of quietly
    // leaving the default number of samples.
    for (const auto& [key, member] : v.AsRecord()) {
        if (key != "svg" && key != "path" && key != "start" && key != "end" && key != "samples" && key != "from" && key != "to" &&
            key != "offset")
            return error = at + "no member '" + key + "'", false;
    }
    const DataValue* svgFile = v.Get("svg");
    const DataValue* id = v.Get("path");
    if (!svgFile || !svgFile->IsString() || !id || !id->IsString()) return error = at + "needs \"svg\" (a file) and \"path\" (an id)", false;
    float start = 0, end = length, from = 0, to = 1;
    std::string why;
    // Each name is paired with the local that already holds its default, so an absent member
    // leaves it alone: the whole clip for the times, the whole path for the fractions. ReadTime
    // serves the fractions too, as it only asks for a finite number.
    for (auto [name, into] : {std::pair{"start", &start}, std::pair{"end", &end}, std::pair{"from", &from}, std::pair{"to", &to}}) {
        if (const DataValue* n = v.Get(name)) {
            if (!ReadTime(*n, *into, why)) return error = at + name + ": " + why, false;
        }
    }
    // `start` must be strictly before `end`, so the keys have a stretch of time to spread over.
    if (!(start >= 0 && start < end && end <= length))
        return error = at + "start and end must satisfy 0 <= start < end <= " + std::to_string(length) + " s", false;
    if (!(from >= 0 && from < to && to <= 1)) return error = at + "from and to must satisfy 0 <= from < to <= 1", false;
    int samples = 32;
    if (const DataValue* n = v.Get("samples")) {
        // A value that is not a number becomes 0 and fails the range test with the same message.
        // The range is tested before the cast, so the conversion to int cannot overflow.
        const double d = n->IsNumber() ? n->AsNumber() : 0;
        if (!(d >= 2 && d <= 4096) || d != std::floor(d)) return error = at + "samples must be a whole number from 2 to 4096", false;
        samples = static_cast<int>(d);
    }
    Vec3 offset{};
    if (const DataValue* o = v.Get("offset")) {
        NoObjects none;
        // A rotation's offset is one angle in degrees, added to the path's heading.
        if (heading) {
            if (!o->IsNumber() || !detail::FitsFloat(o->AsNumber())) return error = at + "offset: expected an angle in degrees, found " + o->KindName(), false;
            // A heading has only one angle, so it borrows the z slot of the offset. The key loop
            // and the closing key read it from there.
            offset.z = static_cast<float>(o->AsNumber());
        } else if (!FieldCodec<Vec3>::Read(*o, none, offset, why)) {
            return error = at + "offset: " + why, false;
        }
    }
    // The missing asset store is reported only after the record itself has been checked, so
    // mistakes in the members are found even when no SVG file can be opened.
    if (!assets) return error = at + "this clip is read without a content folder to find '" + svgFile->AsString() + "' in", false;
    SvgPath path;
    if (!assets->SvgPathById(svgFile->AsString(), id->AsString(), path, why)) return error = at + why, false;
    // Together with `from` < `to`, a positive length makes `span` positive, and the key loop
    // divides by it.
    if (path.Empty() || !(path.Length() > 0)) return error = at + "the path '" + id->AsString() + "' has no length", false;
    // Both calls take the same arguments so that entry i of one list belongs to entry i of the
    // other. The points give positions, the distances give key times and headings.
    const std::vector<Vec2> points = path.EvenlySpaced(samples, from, to);
    const std::vector<double> distances = path.EvenlySpacedDistances(samples, from, to);
    const double first = path.Length() * from;
    const double span = path.Length() * (to - from);
    track.valueCount = heading ? 1 : 3;
    track.keys.clear();
    float lastAngle = 0;
    for (size_t i = 0; i < points.size() && i < distances.size(); ++i) {
        // On a path of length 10 with `from` 0.5 and `to` 1, `first` and `span` are both 5. A
        // sample at distance 7.5 is then halfway, and with `start` 0 and `end` 2 its key falls at
        // 1 s. The clamp removes rounding that would push the fraction outside 0 to 1.
        const float t = start + (end - start) * static_cast<float>(std::clamp((distances[i] - first) / span, 0.0, 1.0));
        if (heading) {
            // The way the path goes there, in world degrees (Y flipped), unwrapped so that the
            // keys between two samples turn the short way and a whole loop ends 360 on.
            const Vec2 d = path.DirectionAt(distances[i]);
            float angle = static_cast<float>(std::atan2(-d.y, d.x) / kDegToRad);
            // atan2 jumps by 360 where the heading passes 180 degrees. After 170, a raw -170
            // differs by -340, whose remainder is 20, so the key becomes 190 and sampling turns 20
            // degrees instead of 340 the other way. `lastAngle` is kept without the offset, which
            // is added only to the stored key.
            if (i > 0) angle = lastAngle + static_cast<float>(std::remainder(angle - lastAngle, 360.0));
            lastAngle = angle;
            track.keys.push_back({t, {angle + offset.z, 0, 0, 0}});
            continue;
        }
        const Vec2 w = SvgToWorld(points[i]);
        track.keys.push_back({t, {w.x + offset.x, w.y + offset.y, offset.z, 0}});
    }
    if (track.keys.empty()) return error = at + "the path gave no points", false;
    if (path.Closed() && from == 0 && to == 1) {
        // Round again on the first point; a heading carries on to a whole turn from the first.
        AnimationKey closing{end, track.keys.front().value};
        if (heading) {
            // The stored key includes the offset and `lastAngle` does not, so it is taken off
            // before the two are compared and put back afterwards. With a first heading of 0 and a
            // last one of 350, the remainder of -350 is 10 and the closing key is 360: the same
            // direction as 0, reached by turning onwards.
            const float firstAngle = track.keys.front().value[0] - offset.z;
            closing.value[0] = lastAngle + static_cast<float>(std::remainder(firstAngle - lastAngle, 360.0)) + offset.z;
        }
        track.keys.push_back(closing);
    }
    return true;
}

// Reads the members in the order they depend on each other: the property decides the default
// interpolation and the shape of each key value, so it comes before both. `length` bounds the key
// times. On failure `track` may be half filled, and the caller must drop it.
bool ReadTrack(const DataValue& v, const std::string& file, float length, AnimationTrack& track, std::string& error, Assets* assets) {
    track.line = v.Line();
    if (!v.IsRecord()) return error = Where(file, v.Line()) + "a track is a record { ... }, found " + v.KindName(), false;
    for (const auto& [key, member] : v.AsRecord()) {
        if (key != "path" && key != "property" && key != "interpolation" && key != "keys" && key != "keysFromSvg")
            return error = Where(file, member.Line()) + "a track has no member '" + key + "'", false;
    }
    const DataValue* path = v.Get("path");
    if (path && !path->IsString()) return error = Where(file, path->Line()) + "track path: expected a text, found " + path->KindName(), false;
    // An absent path becomes an empty text, which BindState takes as the Animator's own object.
    track.path = path ? path->AsString() : std::string();
    const std::string label = "track '" + track.path + "'";

    const DataValue* property = v.Get("property");
    if (!property) return error = Where(file, v.Line()) + label + ": " + UnknownName(kProperties, "a property", "none"), false;
    std::string why;
    if (!detail::ReadEnum(*property, kProperties, "a property", track.property, why)) return error = Where(file, property->Line()) + label + ": " + why, false;
    const std::string labelP = label + " (" + PropertyName(track.property) + ")";

    // An active track has no middle value between its keys. If it were linear, the threshold in
    // Apply would switch the object halfway between two keys instead of at the second one, hence
    // the step default and the refusal of anything else.
    track.interpolation = track.property == AnimatedProperty::Active ? KeyInterpolation::Step : KeyInterpolation::Linear;
    if (const DataValue* interp = v.Get("interpolation")) {
        KeyInterpolation wanted = track.interpolation;
        if (!detail::ReadEnum(*interp, kInterpolations, "an interpolation", wanted, why)) return error = Where(file, interp->Line()) + labelP + ": " + why, false;
        if (track.property == AnimatedProperty::Active && wanted != KeyInterpolation::Step)
            return error = Where(file, interp->Line()) + labelP + ": an active track is always step", false;
        track.interpolation = wanted;
    }

    const DataValue* keys = v.Get("keys");
    const DataValue* svg = v.Get("keysFromSvg");
    if (svg && keys) return error = Where(file, svg->Line()) + labelP + ": give either keys or keysFromSvg, not both", false;
    // The keys made from an SVG path replace a written list entirely, so the checks below apply to
    // written keys only.
    if (svg) return KeysFromSvg(*svg, file, length, labelP, track, error, assets);
    if (!keys) return error = Where(file, v.Line()) + labelP + ": no keys", false;
    if (!keys->IsList() || keys->AsList().empty())
        return error = Where(file, keys->Line()) + labelP + ": keys must be a non-empty list of [time, value]", false;
    const auto& list = keys->AsList();
    track.keys.clear();
    track.keys.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const DataValue& item = list[i];
        const std::string at = Where(file, item.Line()) + labelP + ": key " + std::to_string(i) + ": ";
        if (!item.IsList() || item.AsList().size() != 2) return error = at + "expected [time, value]", false;
        AnimationKey k;
        if (!ReadTime(item.AsList()[0], k.time, why)) return error = at + why, false;
        if (k.time < 0 || k.time > length)
            return error = at + "time " + std::to_string(k.time) + " is outside the clip (0 to " + std::to_string(length) + " s)", false;
        // Only a step back in time is refused. Two keys at the same time are allowed and make a
        // jump: with values 0 and then 5, both at 1 s, a linear track nears 0 just before 1 s and
        // gives 5 from 1 s on.
        if (!track.keys.empty() && k.time < track.keys.back().time) return error = at + "keys must be in time order", false;
        // Passing `i == 0` lets the first key fix how many values a rotation has.
        if (!ReadKeyValue(item.AsList()[1], track, i == 0, k, why)) return error = at + why, false;
        track.keys.push_back(k);
    }
    return true;
}

}  // namespace

// --- Sampling ---------------------------------------------------------------------------------

void AnimationTrack::Sample(float time, float* out) const {
    // The keys must be in time order and not empty, since the search needs the order and the code
    // below reads a key in every case. Only the first `valueCount` entries of `out` are written.
    const size_t n = valueCount;
    // The first key later than `time`: the value lies between it and the one before.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    // Outside the keys the nearest one holds: the first before its time, the last from its time
    // on. A step track between keys also takes this branch and keeps the earlier key's value until
    // the next key's time.
    if (next == keys.begin() || next == keys.end() || interpolation == KeyInterpolation::Step) {
        const AnimationKey& k = next == keys.begin() ? keys.front() : *(next - 1);
        for (size_t i = 0; i < n; ++i) out[i] = k.value[i];
        return;
    }
    const AnimationKey& a = *(next - 1);
    const AnimationKey& b = *next;  // b.time > time >= a.time, so the span is not empty
    // With keys at 1 s and 3 s and a time of 1.5 s, `f` is 0.25, so values 10 and 20 blend to
    // 12.5.
    const float f = (time - a.time) / (b.time - a.time);
    for (size_t i = 0; i < n; ++i) out[i] = Lerp(a.value[i], b.value[i], f);
}

// --- Reading ------------------------------------------------------------------------------------

bool ReadAnimationClip(const DataValue& root, const std::string& fileName, AnimationClip& out, std::string& error, Assets* assets) {
    if (!root.IsRecord()) return error = Where(fileName, root.Line()) + "a clip is a record { ... }, found " + root.KindName(), false;
    for (const auto& [key, member] : root.AsRecord()) {
        if (key != "length" && key != "loop" && key != "tracks" && key != "events")
            return error = Where(fileName, member.Line()) + "a clip has no member '" + key + "'", false;
    }
    // Everything is read into this local clip and moved to `out` at the very end, so a failed read
    // leaves the caller's clip as it was.
    AnimationClip clip;
    clip.file = fileName;
    const DataValue* length = root.Get("length");
    if (!length) return error = Where(fileName, root.Line()) + "the clip has no length", false;
    std::string why;
    // The length is read before tracks and events because their times are checked against it.
    if (!ReadTime(*length, clip.length, why)) return error = Where(fileName, length->Line()) + "length: " + why, false;
    if (!(clip.length > 0)) return error = Where(fileName, length->Line()) + "length must be more than 0 s, found " + std::to_string(clip.length), false;

    if (const DataValue* loop = root.Get("loop")) {
        if (!loop->IsBool()) return error = Where(fileName, loop->Line()) + "loop: expected true or false, found " + loop->KindName(), false;
        clip.loop = loop->AsBool();
    }
    if (const DataValue* tracks = root.Get("tracks")) {
        if (!tracks->IsList()) return error = Where(fileName, tracks->Line()) + "tracks: expected a list, found " + tracks->KindName(), false;
        for (const DataValue& t : tracks->AsList()) {
            AnimationTrack track;
            // The first bad track ends the whole read. Its message already carries the file and
            // line, so it is passed on unchanged.
            if (!ReadTrack(t, fileName, clip.length, track, error, assets)) return false;
            clip.tracks.push_back(std::move(track));
        }
    }
    if (const DataValue* events = root.Get("events")) {
        if (!events->IsList()) return error = Where(fileName, events->Line()) + "events: expected a list, found " + events->KindName(), false;
        for (size_t i = 0; i < events->AsList().size(); ++i) {
            const DataValue& e = events->AsList()[i];
            const std::string at = Where(fileName, e.Line()) + "event " + std::to_string(i) + ": ";
            if (!e.IsRecord()) return error = at + "expected a record {\"time\": ..., \"operation\": ...}", false;
            for (const auto& [key, member] : e.AsRecord()) {
                if (key != "time" && key != "operation") return error = at + "an event has no member '" + key + "'", false;
            }
            AnimationEvent ev;
            ev.line = e.Line();
            const DataValue* time = e.Get("time");
            const DataValue* op = e.Get("operation");
            if (!time) return error = at + "no time", false;
            if (!ReadTime(*time, ev.time, why)) return error = at + why, false;
            if (ev.time < 0 || ev.time > clip.length)
                return error = at + "time " + std::to_string(ev.time) + " is outside the clip (0 to " + std::to_string(clip.length) + " s)", false;
            if (!op || !op->IsString() || op->AsString().empty()) return error = at + "operation must be a non-empty text", false;
            ev.operation = op->AsString();
            clip.events.push_back(std::move(ev));
        }
        // Advance collects events by index and fires them in that order, so the list has to be
        // sorted by time. The stable sort keeps events of equal time in the order of the file, and
        // each one's stored line still points to its place there.
        std::stable_sort(clip.events.begin(), clip.events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    out = std::move(clip);
    return true;
}

bool FieldCodec<AnimationClipRef>::Read(const DataValue& v, FieldContext& context, AnimationClipRef& out, std::string& error) {
    if (!v.IsString() || v.AsString().empty()) return error = detail::Expected("a path to a clip file", v), false;
    Assets* assets = AssetsFor(context, "a clip path", error);
    if (!assets) return false;
    auto clip = assets->Clip(v.AsString(), error);
    if (!clip) return false;
    // Path and clip are set together and only after the clip has loaded, so a failure does not
    // leave one without the other.
    out.path = v.AsString();
    out.clip = std::move(clip);
    return true;
}

// --- Animator ------------------------------------------------------------------------------------

void Animator::Awake() {
    // Binding comes last because it can play the first state, and switching objects on or off
    // there may run callbacks that take this Animator away. Nothing may touch its members after
    // EnsureBound returns.
    GetWorld().GetSystem<AnimationSystem>().Register(Self<Animator>());
    EnsureBound();
}

bool Animator::OnValidate(std::string& error) {
    std::vector<std::string> names;
    for (const AnimatorState& s : states) {
        if (!s.clip.clip) return error = "state '" + s.name + "' has no clip", false;
        if (std::find(names.begin(), names.end(), s.name) != names.end()) return error = "state name '" + s.name + "' is used twice", false;
        names.push_back(s.name);
        // A trial binding finds missing targets, colours and operations through the same code that
        // real binding uses. The probe is thrown away, so validation neither binds a state nor
        // starts one.
        BoundState probe;
        std::string why;
        if (!BindState(s.name, s.clip.clip, probe, why)) return error = "state '" + s.name + "': " + why, false;
    }
    // An empty `defaultState` is allowed: Bind then starts with the first state that was bound.
    if (!defaultState.empty() && std::find(names.begin(), names.end(), defaultState) == names.end())
        return error = "defaultState '" + defaultState + "' is not one of the states", false;
    return true;
}

void Animator::EnsureBound() {
    if (isBound_) return;
    std::string error;
    Bind(error);  // refusals are logged there
}

bool Animator::Bind(std::string& error) {
    if (isBound_) return true;
    // The flag is set before the work because Play, called at the end, comes back through
    // EnsureBound and would otherwise bind again without end. It also means that binding is tried
    // once: a state refused here is not retried later.
    isBound_ = true;
    bool ok = true;
    error.clear();
    for (const AnimatorState& s : states) {
        std::string why;
        BoundState b;
        if (!s.clip.clip) {
            why = "ANIM: state '" + s.name + "' on '" + Object().Path() + "' has no clip";
        } else if (HasState(s.name)) {
            why = "ANIM: " + s.clip.path + ": state name '" + s.name + "' is used twice on '" + Object().Path() + "'";
        } else if (BindState(s.name, s.clip.clip, b, why)) {
            // Bound states are shared and constant, so code that is playing one can hold on to it
            // while callbacks add states or remove the Animator.
            bound_.push_back(std::make_shared<const BoundState>(std::move(b)));
            continue;
        }
        // A refused state is logged and left out while the others are still bound. The messages
        // are also joined for the caller, and the result is false if there was one.
        Log::Error(why);
        if (!error.empty()) error += "; ";
        error += why;
        ok = false;
    }
    const std::string first = !defaultState.empty() ? defaultState : (bound_.empty() ? std::string() : bound_.front()->name);
    // Playing comes last, after all states are in `bound_`. From here on only locals are used, as
    // the callbacks Play sets off may have removed this object.
    if (!first.empty()) Play(first);
    return ok;
}

// Resolves what playback needs, the target objects and colour components, and checks the event
// operations, so that a wrong name shows up here and not in the middle of a clip. It changes
// nothing in the Animator. On failure `out` may be partly filled, which is why callers pass a
// fresh one.
bool Animator::BindState(std::string name, std::shared_ptr<const AnimationClip> clip, BoundState& out, std::string& error) const {
    const SceneObject& self = Object();
    const std::string& file = clip->file.empty() ? std::string("(clip in memory)") : clip->file;
    out.name = std::move(name);
    out.tracks.clear();
    for (uint32_t i = 0; i < clip->tracks.size(); ++i) {
        const AnimationTrack& t = clip->tracks[i];
        BoundTrack b;
        // The track is kept as an index into the clip, which `out.clip` keeps alive, and the
        // target as a handle that Apply can test for a destroyed object.
        b.track = i;
        b.target = t.path.empty() ? self.Handle() : self.Find(t.path);
        if (!b.target) {
            error = "ANIM: " + file + ":" + std::to_string(t.line) + ": state '" + out.name + "': track path '" + t.path + "' not found under '" +
                    self.Path() + "'";
            return false;
        }
        if (t.property == AnimatedProperty::Color) {
            // The first component that can take a colour is used, so the order of the components
            // decides when there are several.
            for (const auto& c : b.target->Components()) {
                if (dynamic_cast<ColorTarget*>(c.get())) {
                    b.colorTarget = c->Handle();
                    break;
                }
            }
            if (!b.colorTarget) {
                error = "ANIM: " + file + ":" + std::to_string(t.line) + ": state '" + out.name + "': track path '" + t.path +
                        "' animates color but '" + b.target->Path() + "' has no component with a colour";
                return false;
            }
        }
        out.tracks.push_back(b);
    }
    // Events are looked up on the Animator's own object, not on the objects its tracks move. An
    // operation that takes an argument does not count, since FireEvent has none to give.
    for (const AnimationEvent& e : clip->events) {
        bool found = false;
        for (const auto& c : self.Components()) {
            const TypeInfo* type = c->Type();
            const OperationInfo* op = type ? type->FindOperation(e.operation) : nullptr;
            if (op && op->kind == OperationKind::NoArgument) {
                found = true;
                break;
            }
        }
        if (!found) {
            error = "ANIM: " + file + ":" + std::to_string(e.line) + ": state '" + out.name + "': event operation '" + e.operation +
                    "' is not an operation without arguments of any component of '" + self.Path() + "'";
            return false;
        }
    }
    out.clip = std::move(clip);
    return true;
}

bool Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, std::string& error) {
    if (!clip) return error = "ANIM: state '" + name + "' has no clip", false;
    if (HasState(name)) return error = "ANIM: state name '" + name + "' is used twice on '" + Object().Path() + "'", false;
    if (!isBound_) {
        states.push_back({name, {clip->file, clip}});
        // Binding of the whole list happens at wake or first Play; check this one now so that
        // the caller learns of a bad clip here.
        BoundState probe;
        // Trying the state against the object changes nothing in `states`, so pop_back removes
        // exactly the entry pushed above and a refused clip leaves the list as it was.
        if (!BindState(name, clip, probe, error)) {
            states.pop_back();
            return false;
        }
        return true;
    }
    BoundState b;
    // After binding, a new state goes straight into `bound_`, because Bind does not go through
    // `states` a second time. Adding a state does not start it.
    if (!BindState(std::move(name), std::move(clip), b, error)) return false;
    bound_.push_back(std::make_shared<const BoundState>(std::move(b)));
    return true;
}

bool Animator::HasState(std::string_view state) const {
    return std::any_of(bound_.begin(), bound_.end(), [&](const auto& s) { return s->name == state; });
}

const std::string& Animator::CurrentState() const {
    // The empty name is static so that the returned reference stays valid. A negative `current_`
    // means that nothing has been played yet.
    static const std::string none;
    return current_ >= 0 ? bound_[static_cast<size_t>(current_)]->name : none;
}

bool Animator::Play(std::string_view state) {
    // This lets Play be called before the Animator wakes. The binding may start the default state
    // first, and the state asked for then replaces it.
    EnsureBound();
    for (size_t i = 0; i < bound_.size(); ++i) {
        if (bound_[i]->name != state) continue;
        current_ = static_cast<int>(i);
        // Playing restarts from 0 even if this state is already current. `atPassStart_` makes the
        // next Advance include events at time 0, which an interval open at its start would skip.
        time_ = 0;
        atPassStart_ = true;
        // The serial goes up even when the same state is played again. Advance compares it to
        // notice that the events it still holds belong to an earlier play.
        ++playSerial_;
        // Apply can run callbacks that destroy this Animator or add states, so a local pointer
        // keeps the bound state alive. No member is used after Apply.
        const std::shared_ptr<const BoundState> held = bound_[i];
        Apply(*held, 0);
        return true;
    }
    Log::Error("ANIM: no state '" + std::string(state) + "' on '" + Object().Path() + "'");
    return false;
}

void Animator::Apply(const BoundState& state, float time) {
    const AnimationClip& clip = *state.clip;
    const Ref<Animator> self = Self<Animator>();
    // Four is the most any property uses: the components of a colour.
    float v[4];
    for (const BoundTrack& b : state.tracks) {
        SceneObject* target = b.target.Get();
        if (!target) continue;  // destroyed since binding
        const AnimationTrack& t = clip.tracks[b.track];
        t.Sample(time, v);
        switch (t.property) {
            case AnimatedProperty::Position: target->SetPosition({v[0], v[1], v[2]}); break;
            case AnimatedProperty::LocalPosition: target->SetLocalPosition({v[0], v[1], v[2]}); break;
            case AnimatedProperty::Rotation: {
                // A track with one angle changes only Z, so the current rotation is read first to
                // keep X and Y as they are. A track with three angles replaces them all.
                Vec3 r = target->LocalRotation();
                if (t.valueCount == 1) {
                    r.z = v[0];
                } else {
                    r = {v[0], v[1], v[2]};
                }
                target->SetLocalRotation(r);
                break;
            }
            case AnimatedProperty::Scale: target->SetLocalScale({v[0], v[1], v[2]}); break;
            case AnimatedProperty::Active:
                target->SetActive(v[0] >= 0.5f);
                // Activation runs other components' callbacks, which may take this Animator away.
                if (!self) return;
                break;
            case AnimatedProperty::Color:
                // If the colour component is gone the cast gives null and the track is skipped,
                // while the others still apply.
                if (auto* c = dynamic_cast<ColorTarget*>(b.colorTarget.Get())) c->SetAnimatedColor({v[0], v[1], v[2], v[3]});
                break;
        }
    }
}

void Animator::Advance(float seconds) {
    if (!(seconds > 0) || current_ < 0) return;  // also refuses NaN
    // Handlers run further down may play another state or destroy this Animator. `state` and
    // `clip` refer into this object, so it must be held until the method returns.
    const std::shared_ptr<const BoundState> held = bound_[static_cast<size_t>(current_)];
    const BoundState& state = *held;
    const AnimationClip& clip = *state.clip;
    const double length = clip.length;
    std::vector<uint32_t>& fired = pendingEvents_;
    fired.clear();

    // Events whose time is in (from, to], or [from, to] when `inclusive`.
    auto collect = [&](double from, double to, bool inclusive) {
        // Leaving out the start makes an event on the border of two steps fire once: at 0.5 s it
        // belongs to the step from 0 to 0.5 and not to the one from 0.5 to 1. The index order is
        // the firing order.
        for (uint32_t i = 0; i < clip.events.size(); ++i) {
            const double t = clip.events[i].time;
            if ((inclusive ? t >= from : t > from) && t <= to) fired.push_back(i);
        }
    };

    double pos = time_;
    bool inclusive = atPassStart_;
    double remaining = seconds;
    bool reachedEnd = false;
    if (!clip.loop) {
        const double end = std::min(pos + remaining, length);
        collect(pos, end, inclusive);
        // True only for the step that arrives at the end. With a length of 2 s, a step of 0.25
        // from 1.9 stops at 2 and sets it. The next step starts at 2, so it finds no events and
        // does not report the end again.
        reachedEnd = pos < length && end >= length;
        pos = end;
        inclusive = false;
    } else {
        int passes = 0;
        for (;;) {
            const double end = pos + remaining;
            if (end < length) {
                collect(pos, end, inclusive);
                pos = end;
                inclusive = false;
                break;
            }
            // With a length of 1 s, a step of 0.5 from 0.75 first collects events after 0.75 up to
            // 1. The 0.25 left over then starts a new pass that includes time 0. An event at the
            // end and one at 0 therefore both fire, in that order.
            collect(pos, length, inclusive);  // this pass reaches its end
            reachedEnd = true;
            remaining = end - length;
            pos = 0;
            inclusive = true;
            // The cap bounds the work and the number of events when a long step meets a very short
            // clip. With a length of 1 s and 3.25 s left, fmod keeps 0.25: three passes are
            // dropped with their events, but the position is still right.
            if (++passes >= kMaxPassesPerAdvance) {
                remaining = std::fmod(remaining, length);  // skip the whole passes left, silently
                if (remaining > 0) {
                    collect(0, remaining, true);
                    pos = remaining;
                    inclusive = false;
                }
                break;
            }
            // The position is then 0 with `inclusive` still true. The first pose of the clip is
            // shown now, and the events at 0 are left for the next advance.
            if (!(remaining > 0)) break;  // landed exactly on the end: the next pass starts next advance
        }
    }
    // Position and flag are stored before anything that can run callbacks. A handler that calls
    // Play sets both itself, and storing them later would overwrite its fresh start.
    time_ = pos;
    atPassStart_ = inclusive;

    // Taken before Apply, because switching an object on can already lead to a Play, and the
    // events collected above must then not fire.
    const uint32_t serial = playSerial_;
    const Ref<Animator> self = Self<Animator>();
    // Only the final position is posed, however many passes the step covered. It comes before the
    // events, so their handlers see the objects where the clip has put them.
    Apply(state, static_cast<float>(pos));
    if (!self) return;
    const std::vector<uint32_t> events = fired;  // a handler may advance this animator again
    for (uint32_t index : events) {
        // `self` is tested first because the serial is a member and cannot be read once the
        // Animator is gone. After a new Play the remaining events of the old one are dropped.
        if (!self || playSerial_ != serial) break;
        FireEvent(clip.events[index].operation);
    }
    // The clip's end is awaited after its events, whatever state they played meanwhile.
    if (self && reachedEnd) WakeWaiters({});
}

// Wakes the sequences waiting for exactly this name. Advance passes an empty name for the end of a
// clip, FireEvent the name of the operation.
void Animator::WakeWaiters(const std::string& event) {
    std::vector<uint64_t> woken;
    // The waiters are taken off the list before any of them is woken. A woken sequence may wait on
    // the same event again, and that new entry has to stay for the next time and not disturb this
    // pass.
    std::erase_if(waiters_, [&](const Waiter& w) {
        if (w.event != event) return false;
        woken.push_back(w.parkId);
        return true;
    });
    World& world = GetWorld();  // a woken sequence may destroy this Animator
    for (uint64_t id : woken) world.WakeSequence(id);
}

void AnimatorAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const {
    World& world = *handle.promise().world;
    const Ref<Animator> awaited = animator;
    // The condition holds its own Ref, not a pointer to the Animator, so it can still be evaluated
    // after the Animator is destroyed, when it becomes true.
    const uint64_t id = world.ParkSequence(handle, [awaited] { return !awaited; });
    // The park id is what WakeWaiters later hands to the world. If the Animator is already gone no
    // waiter is recorded, and only the condition above is left to end the wait.
    if (Animator* a = awaited.Get()) a->waiters_.push_back({event, id});
}

void Animator::FireEvent(const std::string& operation) {
    const Ref<Animator> self = Self<Animator>();
    const ObjectHandle object = ObjectRef();
    if (!object) return;
    // The components are listed as Refs before any is called, because a handler may add or destroy
    // some. Destroyed ones are skipped below, and ones added meanwhile are not called for this
    // event.
    const std::vector<Ref<Component>> components = object->GetComponents<Component>();
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c) continue;
        const TypeInfo* type = c->Type();
        const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
        // Each component that has the operation is called, not just the first one found.
        if (op && op->kind == OperationKind::NoArgument) op->invokeNoArgument(*c);
    }
    // Waiters come after the handlers, and only if the Animator survived them, because `waiters_`
    // is one of its members.
    if (self && !waiters_.empty()) WakeWaiters(operation);
}

// --- System ---------------------------------------------------------------------------------------

void AnimationSystem::Register(Ref<Animator> animator) {
    // Registering twice has no effect, so an Animator is not advanced twice in one frame.
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::Run(Phase) {
    // Dead entries are removed here, before the loop, and not during it, so the indices stay valid
    // while animators are advanced. This happens even in frames whose time step is zero.
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return !a; }), animators_.end());
    const float step = world_.Time().deltaTime;
    if (!(step > 0)) return;
    // Animators that wake during this run (an event handler builds one) start next frame.
    const size_t count = animators_.size();
    // The loop goes by index because a handler may register an Animator, and the growing list
    // could move its storage under an iterator.
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].Get();
        // The Ref is looked up anew for each entry, since an earlier Animator's events may have
        // destroyed this one. An inactive or disabled Animator is passed over and keeps its time,
        // so it resumes where it stopped.
        if (a && a->IsActiveAndEnabled()) a->Advance(step);
    }
}

void RegisterAnimationTypes() {
    TypeRegistry::Global().AddRecord<AnimatorState>("AnimatorState").Field("name", &AnimatorState::name).Field("clip", &AnimatorState::clip);
    TypeRegistry::Global().Add<Animator>("Animator").Field("states", &Animator::states).Field("defaultState", &Animator::defaultState);
}

}  // namespace engine
