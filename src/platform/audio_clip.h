// A sound clip as data: a file of the content folder known by its path and its length, and the
// readers of the sound files' headers that time it (audio.h describes the rules and the
// AudioSource that plays it). A header of its own, so that what holds clips (the world's Assets)
// needs nothing of the players or the world. Depends on the standard library.
#pragma once

#include <string>

namespace engine {

// A sound file as the engine knows it. A default clip is "none".
struct AudioClip {
    std::string path;        // relative to the content folder; empty for none
    double length = 0;       // seconds; 0 when missing
    int sampleRate = 0;      // Hz; 0 when missing
    int channels = 0;
    bool missing = false;    // a path was given but the file is absent or unreadable

    bool IsSet() const { return !path.empty(); }
    // Two clips are the same clip when they name the same file.
    bool SameAs(const AudioClip& other) const { return path == other.path; }
};

// What the header parsers learn. False with `error` set when the bytes are not a sound this
// engine can time.
struct AudioFileInfo {
    double length = 0;  // seconds
    int sampleRate = 0;
    int channels = 0;
};
bool ReadWavInfo(const std::string& bytes, AudioFileInfo& out, std::string& error);
bool ReadOggVorbisInfo(const std::string& bytes, AudioFileInfo& out, std::string& error);
// Picks the parser by the file's magic bytes ("RIFF" or "OggS").
bool ReadAudioFileInfo(const std::string& bytes, AudioFileInfo& out, std::string& error);

}  // namespace engine
