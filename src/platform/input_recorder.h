// Records the player's input as a script (docs/scripting.md) that --script plays back to the
// same state: the input events of each frame, with "frames N" for the frames between them. The
// run being recorded must step at the fixed 1/60 s, as the player does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/math.h"

namespace engine {

class World;

class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder();

    // Opens `path` and writes the header: the seed and the stored settings at the start, so the
    // replay starts from the same place. False, with a log line, when the file cannot be written.
    bool Open(const std::string& path, World& world, unsigned long long seed);
    bool IsOpen() const { return out_ != nullptr; }

    // Events fed to the world before the frame `frame` is stepped.
    void Down(uint64_t frame, Vec2 screen);
    void Move(uint64_t frame, Vec2 screen);
    void Up(uint64_t frame, Vec2 screen);
    void Back(uint64_t frame);  // the Back key going down
    void BackUp(uint64_t frame);
    // Ends the recording after `frames` frames have been stepped.
    void Close(uint64_t frames);

private:
    void Advance(uint64_t frame);
    void Event(uint64_t frame, const std::string& line);
    void Write(const std::string& text);
    std::FILE* out_ = nullptr;
    uint64_t written_ = 0;  // frames accounted for in the file so far
    bool pendingMove_ = false;
    uint64_t moveFrame_ = 0;
    Vec2 move_{};
};

}  // namespace engine
