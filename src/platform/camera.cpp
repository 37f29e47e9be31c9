/*
 * Converts between screen pixels and world units through the letterboxed view. Both conversions
 * and the pixel scale start from a freshly computed View, so they follow the latest screen size
 * and aspect.
 */
#include "platform/camera.h"

#include <cmath>

namespace engine {

void Camera::SetAspect(float aspect) {
    // A zero, negative or non-finite aspect leaves the old one in place, because View divides by
    // it.
    if (std::isfinite(aspect) && aspect > 0) aspect_ = aspect;
}

void Camera::SetScreenSize(int width, int height) {
    screenWidth_ = width > 0 ? width : 1;
    screenHeight_ = height > 0 ? height : 1;
}

Viewport Camera::View() const {
    const auto w = static_cast<float>(screenWidth_);
    const auto h = static_cast<float>(screenHeight_);
    // A 2000 by 1000 screen with aspect 1.6 gives vw 1600 and bars of 200 on each side.
    if (w / h > aspect_) {  // screen wider than the camera: bars left and right
        const float vw = h * aspect_;
        return {(w - vw) * 0.5f, 0, vw, h};
    }
    const float vh = w / aspect_;  // taller: bars top and bottom
    return {0, (h - vh) * 0.5f, w, vh};
}

float Camera::UnitsPerPixel() const { return 2.0f * size_ / View().height; }

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const Viewport v = View();
    const float upp = 2.0f * size_ / v.height;
    const float cx = v.x + v.width * 0.5f;
    const float cy = v.y + v.height * 0.5f;
    // Screen Y grows downward and world Y upward, hence the minus.
    return {position_.x + (screen.x - cx) * upp, position_.y - (screen.y - cy) * upp, 0};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    const Viewport v = View();
    const float ppu = v.height / (2.0f * size_);
    return {v.x + v.width * 0.5f + (world.x - position_.x) * ppu, v.y + v.height * 0.5f - (world.y - position_.y) * ppu};
}

}  // namespace engine
