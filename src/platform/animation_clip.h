// An animation clip as data: its tracks of keys and its events, as read from a clip file
// (animation.h describes the format and the player that plays it). A header of its own, so that
// what holds clips (the world's Assets) needs nothing of the player or the world. Depends on
// data_value.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_value.h"

namespace engine {

enum class AnimatedProperty : uint8_t { Position, LocalPosition, Rotation, Scale, Active, Color };
enum class KeyInterpolation : uint8_t { Linear, Step };

struct AnimationKey {
    float time = 0;                   // seconds from the clip's start
    std::array<float, 4> value{};     // the first ValueCount() entries are used
};

struct AnimationTrack {
    std::string path;                 // relative to the animated object; "" is the object itself
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    uint8_t valueCount = 3;           // 1 (rotation Z, active), 3 (vectors, rotation XYZ), 4 (colour)
    std::vector<AnimationKey> keys;   // non-decreasing times, at least one
    int line = 0;                     // where the track is in its file, for messages

    // The value at `time` seconds into `out` (valueCount floats).
    void Sample(float time, float* out) const;
};

struct AnimationEvent {
    float time = 0;                   // seconds from the clip's start
    std::string operation;            // a reflected no-argument operation
    int line = 0;
};

struct AnimationClip {
    std::string file;                 // where it came from, for messages
    float length = 1;                 // seconds, > 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time, file order among equal times
};

class Assets;

// Reads a clip from parsed data. `fileName` is used in messages (relative to the content folder);
// `assets` is where "keysFromSvg" files are looked up (a clip that has such keys is refused
// without it). False with a message ("clips/a.clip:12: track 'Pencil' (localPosition): key 2:
// ...") and `out` untouched on error.
bool ReadAnimationClip(const DataValue& root, const std::string& fileName, AnimationClip& out, std::string& error,
                       Assets* assets = nullptr);

}  // namespace engine
