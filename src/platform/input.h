// The input model: one pointer, the Back key, and the multi-touch switch; and how the fingers of
// a touch screen become that one pointer (FingerPointer).
//
// Backends (and tests, and the script driver) feed events between frames; the world latches them
// at the start of each frame, so within one frame every reader sees the same state. Screen points
// are in pixels with the origin at the top left and Y growing downwards.
#pragma once

#include "platform/math.h"

namespace engine {

class Input {
public:
    // Feeding, between frames.
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    // The Back key pressed and let go (a tap between two frames).
    void BackKey() { backQueued_ = true; }
    // The Back key going down and up, as a keyboard reports it.
    void BackDown() {
        if (!backDown_) backQueued_ = true;
        backDown_ = true;
    }
    void BackUp() { backDown_ = false; }

    // Reading, during a frame.
    bool PointerPressedThisFrame() const { return pressedThisFrame_; }
    bool PointerHeld() const { return held_; }
    bool PointerReleasedThisFrame() const { return releasedThisFrame_; }
    Vec2 PointerPosition() const { return position_; }
    bool BackPressedThisFrame() const { return backThisFrame_; }
    // Down in this frame: held from an earlier frame, or pressed in this one.
    bool BackHeld() const { return backHeld_ || backThisFrame_; }

    // When off (as the game sets it), a second finger is ignored by the backends.
    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

    // The UI claims a press that lands on one of its elements; world colliders then get neither
    // that press nor its drag and release. The claim ends with the release.
    void ClaimPress() { claimed_ = true; }
    bool PressClaimed() const { return claimed_; }

    // Called by the world at the start of a frame.
    void BeginFrame();

private:
    bool down_ = false;  // the latest fed state
    bool pressQueued_ = false;
    bool releaseQueued_ = false;
    bool backQueued_ = false;
    bool backDown_ = false;
    Vec2 fedPosition_{};

    bool pressedThisFrame_ = false;
    bool held_ = false;
    bool releasedThisFrame_ = false;
    bool backThisFrame_ = false;
    bool backHeld_ = false;
    Vec2 position_{};
    bool multiTouch_ = true;
    bool claimed_ = false;
    bool releaseEndsClaim_ = false;
};

// The fingers of a touch screen onto the one pointer, as every front end with touches takes them:
// the first finger down is the pointer until it lifts; a second finger meanwhile is ignored, its
// moves and lift too. Each call says whether the finger's event is the pointer's; the caller then
// feeds it (or records it, or hands it to a tool).
class FingerPointer {
public:
    // A finger goes down: true when it becomes the pointer. With multi-touch on, the pointer's
    // own finger going down again (a lost lift) starts a new press.
    bool Down(long long finger, bool multiTouch) {
        if (down_ && (!multiTouch || finger != finger_)) return false;
        finger_ = finger;
        return down_ = true;
    }
    bool Moves(long long finger) const { return down_ && finger == finger_; }
    bool Up(long long finger) {
        if (!Moves(finger)) return false;
        down_ = false;
        return true;
    }
    bool AnyDown() const { return down_; }

private:
    long long finger_ = 0;
    bool down_ = false;
};

}  // namespace engine
