// Draws a world through SDL_Renderer (OpenGL or OpenGL ES 2): the camera's view letterboxed in
// the window, sprites in draw order with tint, tiled and sliced sizes and sprite masks, particles,
// the UI canvas, and the immediate-mode GUI drawings over everything. SVG art is rasterised by
// SDL2_image at the size it is drawn, so it stays sharp at any window size; textures are cached
// by file and pixel size. Image files are found through the Assets of the world being drawn, so
// one renderer serves worlds with different content folders. A missing image is logged once and
// drawn as a visible placeholder.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/text_layout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Assets;
class FrontEndTool;
class World;
class Camera;
struct Color;
struct DrawItem;
struct UiDrawItem;

struct RenderCounters {
    int drawCalls = 0;        // textured quads and fills sent this frame
    int texturesUsed = 0;     // distinct textures drawn this frame
    int texturesCached = 0;   // textures held by the cache
    int texturesCreated = 0;  // rasterised this frame (cache misses)
};

// It also measures UI texts for their layout (TextMeasure), with the font it draws them with.
class SdlRenderer final : public TextMeasure {
public:
    SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, std::string fontPath);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws one frame of the world into the back buffer (not presented). Textures made from
    // files that changed since (Assets::Revision) are made again.
    void Draw(World& world);
    // Draws the tool over what Draw left, in the back buffer's pixels.
    void DrawTool(World& world, FrontEndTool& tool);
    const RenderCounters& Counters() const { return counters_; }
    // Writes the back buffer to a PNG file. False, with a log line, on failure.
    bool SaveScreenshot(const std::string& path);
    // Reads the back buffer: RGBA bytes, row by row from the top.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    // The renderer's name ("opengl", "opengles2", ...).
    std::string Name() const;

    // A texture for the image at `path` (in the content folder of `assets`) rasterised at this
    // size in pixels; a placeholder when the file is missing or broken. Never null.
    SDL_Texture* Texture(const Assets& assets, const std::string& path, int width, int height);
    // A texture of `text` in the UI font at `pixelSize` (with an outline of that many pixels),
    // white, to be tinted when drawn. Null when no font could be opened.
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, int outline, int* width, int* height);

private:
    void DrawWorld(World& world);
    // The UI canvases below the GUI pass, or the overlay canvases above it.
    void DrawUi(World& world, bool overlays);
    void DrawGui(World& world);
    void DrawPicture(const Camera& camera, const DrawItem& item);
    void DrawImage(const UiDrawItem& item);
    void DrawText(const UiDrawItem& item);
    SDL_Texture* Layer(int index);
    void Use(SDL_Texture* texture);
    SDL_Texture* Placeholder();
    TTF_Font* Font(int pixelSize);
    float Width(std::string_view line, float pixels) override;
    float LineHeight(float pixels) override;
    ApproximateMeasure fallback_;  // while the font cannot be opened

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    const Assets* assets_ = nullptr;  // the drawn world's, during Draw
    std::string fontPath_;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;
    std::map<std::tuple<std::string, int, int>, std::tuple<SDL_Texture*, int, int>> texts_;
    std::map<int, TTF_Font*> fonts_;
    std::set<std::string> reported_;
    std::set<SDL_Texture*> usedThisFrame_;
    SDL_Texture* placeholder_ = nullptr;
    SDL_Texture* layers_[2] = {nullptr, nullptr};  // render targets for masked sprites
    int layerW_ = 0, layerH_ = 0;
    bool fontFailed_ = false;
    const Assets* revisionOf_ = nullptr;  // the Assets whose revision the textures were made at
    uint64_t revision_ = 0;
    RenderCounters counters_;
};

}  // namespace engine
