// A second drawing of a frame, for the picture tests: the same render list, UI and GUI pass put
// on screen the long-standing way, through SDL's own 2D renderer, one texture per picture and two
// full-screen layers per masked sprite (its union of masks cut out of the sprite's layer by alpha).
// Slow and simple on purpose: it is what the frame looked like before the GL renderer drew it,
// so the GL renderer's pictures can be held against it while the art keeps changing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class TextMeasure;
class World;
}

namespace testing_support {

class ReferenceRenderer {
public:
    // Null when no offscreen SDL renderer can be made here.
    static std::unique_ptr<ReferenceRenderer> Create(int width, int height, const std::string& fontPath);
    ~ReferenceRenderer();
    ReferenceRenderer(const ReferenceRenderer&) = delete;
    ReferenceRenderer& operator=(const ReferenceRenderer&) = delete;

    // Draws the world as it stands (the camera set to this picture's size), its UI texts laid out
    // by `measure`, and reads the frame back: RGBA bytes, row by row from the top.
    bool Draw(engine::World& world, engine::TextMeasure& measure, std::vector<unsigned char>& rgba, int& width, int& height);

private:
    ReferenceRenderer() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
