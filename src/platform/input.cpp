/*
 * Gathers fed events into queued flags, which BeginFrame copies into the state readers see and
 * then clears, so a press and release fed between two frames both show in one.
 */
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
    // A claim lasts through the frame of its release.
    if (releaseEndsClaim_) claimed_ = false;
    releaseEndsClaim_ = false;
    pressedThisFrame_ = pressQueued_;
    releasedThisFrame_ = releaseQueued_;
    backThisFrame_ = backQueued_;
    backHeld_ = backDown_;
    held_ = down_;
    position_ = fedPosition_;
    if (releasedThisFrame_ && !pressedThisFrame_) releaseEndsClaim_ = true;
    if (pressedThisFrame_) claimed_ = false;
    // After such a tap held_ is already false, and a claim made this frame lapses at the next
    // BeginFrame.
    if (pressedThisFrame_ && releasedThisFrame_) releaseEndsClaim_ = true;
    pressQueued_ = releaseQueued_ = backQueued_ = false;
}

}  // namespace engine
