#include "platform/input.h"

namespace engine {

void Input::PointerDown(Vec2 screen) {
    fedPosition_ = screen;
    if (!down_) pressQueued_ = true;
    down_ = true;
}

void Input::PointerMove(Vec2 screen) { fedPosition_ = screen; }

void Input::PointerUp(Vec2 screen) {
    fedPosition_ = screen;
    if (down_) releaseQueued_ = true;
    down_ = false;
}

void Input::BeginFrame() {
    pressedThisFrame_ = pressQueued_;
    releasedThisFrame_ = releaseQueued_;
    backThisFrame_ = backQueued_;
    held_ = down_;
    position_ = fedPosition_;
    pressQueued_ = releaseQueued_ = backQueued_ = false;
}

}  // namespace engine
