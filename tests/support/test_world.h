// Helpers for tests that drive the real engine headless: a world, a fixed-step clock, and
// components that record what happens to them.
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"

namespace testing_support {

// A world stepped at the fixed 1/60 s.
class TestWorld {
public:
    TestWorld() { engine::Log::SetStderr(false); }
    engine::World& operator*() { return world; }
    engine::World* operator->() { return &world; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(engine::TimeState::kFixedStep);
    }
    // Steps until at least `seconds` of real time have passed.
    void Seconds(double seconds) {
        const double end = world.Time().realtime + seconds - 1e-9;
        while (world.Time().realtime < end) world.Step(engine::TimeState::kFixedStep);
    }

    engine::World world;
};

// Appends "<name>:<step>" to a shared journal for every lifecycle step.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::vector<std::string>* journal = nullptr, std::string name = "r") : journal_(journal), name_(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void OnGui(engine::GuiPass pass) override { Note(pass == engine::GuiPass::Layout ? "GuiLayout" : "GuiPaint"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    int updates = 0;
    bool quietGui = true;

private:
    void Note(const std::string& step) {
        if (quietGui && step.starts_with("Gui")) return;
        if (journal_) journal_->push_back(name_ + ":" + step);
    }
    std::vector<std::string>* journal_;
    std::string name_;
};

}  // namespace testing_support
