// The orthographic main camera. It looks down +Z at the world; `size` is half the view's height in
// world units. When the camera's aspect differs from the screen's, the view is letterboxed: the
// largest rectangle of the camera's aspect, centred on the screen, shows the world and the rest
// stays black. Screen points are pixels, origin top left, Y down.
#pragma once

#include "platform/math.h"

namespace engine {

struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;  // pixels
};

class Camera {
public:
    static constexpr float kGameAspect = 1.7708334f;  // 85:48

    float Size() const { return size_; }
    void SetSize(float halfHeight) { size_ = halfHeight; }
    float Aspect() const { return aspect_; }
    void SetAspect(float aspect);
    Vec3 Position() const { return position_; }
    void SetPosition(Vec3 p) { position_ = p; }
    Vec3 Forward() const { return {0, 0, 1}; }

    // The screen, as the backend reports it.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    // The part of the screen that shows the world.
    Viewport View() const;
    // World units per pixel inside the view.
    float UnitsPerPixel() const;

    Vec3 ScreenToWorld(Vec2 screen) const;  // z is 0
    Vec2 WorldToScreen(Vec3 world) const;

private:
    float size_ = 5.0f;
    float aspect_ = kGameAspect;
    Vec3 position_{0, 0, -10};
    int screenWidth_ = 1360;
    int screenHeight_ = 768;
};

}  // namespace engine
