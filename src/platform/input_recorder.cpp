#include "platform/input_recorder.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/script_driver.h"
#include "platform/world.h"

namespace engine {
namespace {
std::string Point(Vec2 p) { return std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)); }
}  // namespace

InputRecorder::~InputRecorder() {
    if (out_) std::fclose(out_);
}

void InputRecorder::Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out_); }

bool InputRecorder::Open(const std::string& path, World& world, unsigned long long seed) {
    if (out_) std::fclose(out_);
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) {
        Log::Error("RECORD: cannot write '" + path + "'");
        return false;
    }
    // The settings the run started with go first: a replay's settings file gets them before its
    // first frame, so the start scene sees what this run's saw.
    std::string header = "start-settings";
    for (const auto& [key, value] : world.Settings().Values()) header += " " + key + " " + std::to_string(value);
    header += "\n# Recorded play. Replay with: atelier --script " + path + " --scene " + world.CurrentSceneName() + " --settings FILE\n";
    header += "seed " + std::to_string(seed) + "\n";
    header += "expect scene " + world.CurrentSceneName() + "\n";
    Write(header);
    Log::Info("RECORD: recording the input to " + path);
    return true;
}

void InputRecorder::Advance(uint64_t frame) {
    if (pendingMove_ && moveFrame_ < frame) {
        const uint64_t at = moveFrame_;
        pendingMove_ = false;
        Event(at, "move screen " + Point(move_));
    }
    // A long pause is written in steps a script may take (kMaxStepFrames each).
    while (frame > written_) {
        const uint64_t step = std::min<uint64_t>(frame - written_, static_cast<uint64_t>(kMaxStepFrames));
        Write("frames " + std::to_string(step) + "\n");
        written_ += step;
    }
}

void InputRecorder::Event(uint64_t frame, const std::string& line) {
    Advance(frame);
    Write(line + "\n");
}

void InputRecorder::Down(uint64_t frame, Vec2 screen) {
    if (!IsOpen()) return;
    if (pendingMove_ && moveFrame_ == frame) pendingMove_ = false;  // the press sets the position
    Event(frame, "down screen " + Point(screen));
}

void InputRecorder::Move(uint64_t frame, Vec2 screen) {
    if (!IsOpen()) return;
    if (pendingMove_ && moveFrame_ != frame) Advance(frame);
    // Only the last position of a frame matters to the game.
    pendingMove_ = true;
    moveFrame_ = frame;
    move_ = screen;
}

void InputRecorder::Up(uint64_t frame, Vec2 screen) {
    if (!IsOpen()) return;
    if (pendingMove_ && moveFrame_ == frame) pendingMove_ = false;
    Event(frame, "up screen " + Point(screen));
}

void InputRecorder::Back(uint64_t frame) {
    if (!IsOpen()) return;
    Event(frame, "key back-down");
}

void InputRecorder::BackUp(uint64_t frame) {
    if (!IsOpen()) return;
    Event(frame, "key back-up");
}

void InputRecorder::Close(uint64_t frames) {
    if (!IsOpen()) return;
    Advance(frames);
    std::fclose(out_);
    out_ = nullptr;
    Log::Info("RECORD: " + std::to_string(frames) + " frames recorded");
}

}  // namespace engine
