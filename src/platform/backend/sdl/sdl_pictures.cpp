// Offscreen pictures and contact sheets. See sdl_pictures.h.
#include "platform/backend/sdl/sdl_pictures.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/backend/sdl/sdl_session.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {

// Renders worlds into an offscreen GL window and tiles saved pictures into one sheet. Creation
// builds session, window, GL context and renderer in that order, each needing the one before;
// later calls share them. A capture fits the world's camera to the stored size, draws without
// stepping the world, then reads the frame back or saves it. The contact sheet needs none of this
// state, since it works on image files with SDL surfaces.
struct OffscreenPictures::Impl {
    detail::SdlSession sdl;
    std::unique_ptr<SdlRenderer> renderer;
    int width = 0, height = 0;
};

std::unique_ptr<OffscreenPictures> OffscreenPictures::Create(int width, int height, const std::string& fontPath) {
    std::unique_ptr<OffscreenPictures> pictures(new OffscreenPictures());
    pictures->impl_ = std::make_unique<Impl>();
    Impl& p = *pictures->impl_;
    // From here on, an early return destroys the half-built object, and with it whatever was
    // already made.
    if (!p.sdl.Start(true, "RENDER: no offscreen video: ")) return nullptr;
    p.sdl.window = SDL_CreateWindow("Shoe Atelier", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!p.sdl.window) {
        Log::Error(std::string("RENDER: no offscreen window: ") + SDL_GetError());
        return nullptr;
    }
    p.sdl.gl = detail::CreateGlContext(p.sdl.window, false);
    if (!p.sdl.gl) return nullptr;
    p.renderer = std::make_unique<SdlRenderer>(p.sdl.window, p.sdl.gl, fontPath);
    if (!p.renderer->Ready()) return nullptr;
    p.width = width;
    p.height = height;
    Log::Info(std::string("RENDER: video driver '") + SDL_GetCurrentVideoDriver() + "', renderer '" + p.renderer->Name() + "'");
    return pictures;
}

OffscreenPictures::~OffscreenPictures() {
    // The renderer goes first, while the window and GL context it was given still exist.
    if (impl_) impl_->renderer.reset();
}

SdlRenderer& OffscreenPictures::Renderer() { return *impl_->renderer; }

bool OffscreenPictures::Draw(World& world, std::vector<unsigned char>& rgba, int& width, int& height) {
    // Set on each call, because the world passed in may have a camera sized for something else;
    // the new size stays on it afterwards.
    world.MainCamera().SetScreenSize(impl_->width, impl_->height);
    impl_->renderer->Draw(world);
    return impl_->renderer->ReadPixels(rgba, width, height);
}

bool OffscreenPictures::Capture(World& world, const std::string& path, FrontEndTool* tool) {
    world.MainCamera().SetScreenSize(impl_->width, impl_->height);
    impl_->renderer->Draw(world);
    // Drawn after the world so that the tool lies on top in the saved picture.
    if (tool) impl_->renderer->DrawTool(world, *tool);
    return impl_->renderer->SaveScreenshot(path);
}

bool OffscreenPictures::WriteContactSheet(const std::vector<std::string>& pictures, const std::string& path) {
    // The qualifier is needed: inside the class the plain name finds this method, which would call
    // itself. The defaults give 4 columns of 340 pixels.
    return engine::WriteContactSheet(pictures, path);
}

bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& path, int columns, int thumbWidth) {
    if (pictures.empty() || columns < 1 || thumbWidth < 8) return false;
    const int thumbHeight = thumbWidth * 48 / 85;
    const int gap = 8;
    const int count = static_cast<int>(pictures.size());
    // Rounds up so that a part-filled last row counts: 5 pictures in 4 columns give (5 + 3) / 4 =
    // 2 rows.
    const int rows = (count + columns - 1) / columns;
    const int width = columns * (thumbWidth + gap) + gap, height = rows * (thumbHeight + gap) + gap;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return false;
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0x2A, 0x1B, 0x2E, 255));
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Surface* picture = IMG_Load(pictures[static_cast<size_t>(i)].c_str());
        if (!picture) {
            Log::Warning("RENDER: contact sheet skips '" + pictures[static_cast<size_t>(i)] + "': " + IMG_GetError());
            continue;
        }
        // The cell follows the index in the list, so a skipped picture leaves its place empty.
        // With the defaults, picture 5 sits in column 1, row 1, at x 356, y 208.
        SDL_Rect to{gap + (i % columns) * (thumbWidth + gap), gap + (i / columns) * (thumbHeight + gap), thumbWidth, thumbHeight};
        SDL_BlitScaled(picture, nullptr, sheet, &to);
        SDL_FreeSurface(picture);
        ++drawn;
    }
    // When no picture loaded, the save is not tried and no file is written.
    const bool ok = drawn > 0 && IMG_SavePNG(sheet, path.c_str()) == 0;
    SDL_FreeSurface(sheet);
    if (!ok) Log::Error("RENDER: cannot write contact sheet '" + path + "'");
    return ok;
}

}  // namespace engine
