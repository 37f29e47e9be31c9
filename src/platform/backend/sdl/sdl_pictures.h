// Pictures of a world without a window, through SDL's offscreen driver and a real GL renderer:
// for scripts, the autoplay, headless runs with screenshots and the pixel tests. The world is
// stepped by its owner; Capture draws the world as it stands and writes a PNG. The SDL backend
// registers these as the program's picture maker (front_end.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/front_end.h"

namespace engine {

class World;
class SdlRenderer;

// Lays the pictures out in a grid of `columns` thumbnails `thumbWidth` pixels wide and writes it
// as one PNG. False, with a log line, when nothing could be read or written.
bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& path, int columns = 4, int thumbWidth = 340);

class OffscreenPictures final : public PictureMaker {
public:
    // Null, with a log line, when no offscreen GL renderer can be made here. Images are read
    // through the Assets of each world captured.
    static std::unique_ptr<OffscreenPictures> Create(int width = 1360, int height = 768,
                                                     const std::string& fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ~OffscreenPictures() override;
    OffscreenPictures(const OffscreenPictures&) = delete;
    OffscreenPictures& operator=(const OffscreenPictures&) = delete;

    using PictureMaker::Capture;
    bool Capture(World& world, const std::string& path, FrontEndTool* tool) override;
    bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& path) override;
    // Draws the world as it stands and reads the frame back: RGBA bytes, row by row from the top.
    bool Draw(World& world, std::vector<unsigned char>& rgba, int& width, int& height);
    SdlRenderer& Renderer();

private:
    OffscreenPictures() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
