// Draws a world with OpenGL ES 2.0 calls (the WebGL 1 subset; gl_functions.h) in a context SDL
// opened: the camera's view letterboxed in the window, sprites in draw order with tint, tiled and
// sliced sizes and sprite masks, particles, the UI canvas, and the immediate-mode GUI drawings
// over everything.
//
// SVG art is rasterised by SDL2_image at the size it is drawn (draw_geometry.h), so it stays sharp
// at any window size, and the pictures and labels are packed into a few large texture pages; one
// that is too big for a page gets a texture of its own. Consecutive pictures on the same page in
// the same state go to GL as one draw call. When the pages are full, the one used longest ago is
// emptied and its pictures are rasterised again when next drawn. Image files are found through the
// Assets of the world being drawn, so one renderer serves worlds with different content folders.
// A missing image is logged once and drawn as a visible placeholder.
//
// Sprite masks go through the stencil buffer: the union of a sprite's masks (their pixels with
// alpha above the mask's cutoff) is written into it with a value of its own, and the sprite is
// drawn where the stencil holds that value (inside) or does not (outside). Sprites that share
// their masks share the writing. Nothing is drawn off screen: a frame never changes render target.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/text_layout.h"

struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Assets;
class FrontEndTool;
class World;
class Camera;
struct Color;
struct DrawItem;
struct DrawVertex;
struct MaskShape;
struct UiDrawItem;

// What reached GL in the last frame drawn, counted at the calls themselves.
struct RenderCounters {
    int drawCalls = 0;        // glDrawArrays
    int textureBinds = 0;     // glBindTexture
    int targetSwitches = 0;   // glBindFramebuffer (render-target switches)
    int stencilWrites = 0;    // mask unions written into the stencil buffer
    int texturesUsed = 0;     // distinct textures (pages) drawn from
    int texturesCached = 0;   // pictures and labels held on the pages
    int texturesCreated = 0;  // rasterised this frame (cache misses)
    int pages = 0;            // texture pages (and own textures) alive
};

// It also measures UI texts for their layout (TextMeasure), with the font it draws them with.
class SdlRenderer final : public TextMeasure {
public:
    // Draws with `glContext`, a GL context SDL made for `window` (sdl_session.h).
    SdlRenderer(SDL_Window* window, void* glContext, std::string fontPath);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // False (logged once, at construction) when the context lacks a call or a shader does not
    // build: nothing can be drawn.
    bool Ready() const;
    // Draws one frame of the world into the back buffer (not presented). Textures made from
    // files that changed since (Assets::Revision) are made again.
    void Draw(World& world);
    // Draws the tool over what Draw left, in the back buffer's pixels.
    void DrawTool(World& world, FrontEndTool& tool);
    const RenderCounters& Counters() const { return counters_; }
    // Off: masked sprites are drawn whole, as if they had no masks (to measure what masks cost).
    void SetMasksEnabled(bool on) { masksEnabled_ = on; }
    // Writes the back buffer to a PNG file. False, with a log line, on failure.
    bool SaveScreenshot(const std::string& path);
    // Reads the back buffer: RGBA bytes, row by row from the top.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    // The GL flavour drawn with ("opengles2", or "opengl" where only desktop GL could be had).
    std::string Name() const;
    // Something that rasterises an SVG picture before the SVG loader is asked: given the picture's
    // file (as the world's assets name it) and the box it must fit, it fills `rgba` (rows from the
    // top, straight alpha) and its size, scaled as the loader scales, and says true; false leaves
    // the picture to the loader. The browser build hands the page's own drawing of its pictures.
    using PictureSource = std::function<bool(const std::string& file, int width, int height, std::vector<unsigned char>& rgba,
                                             int& drawnWidth, int& drawnHeight)>;
    void SetPictureSource(PictureSource source) { pictureSource_ = std::move(source); }

    struct Gpu;  // the GL objects and calls (in the .cpp)

private:
    // Where a picture or label lies: its page and its texture coordinates there.
    struct Place {
        int page = -1;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        int width = 0, height = 0;  // its pixels
    };
    enum class Stencil { Off, Write, Inside, Outside };
    class ToolCanvas;

    void DrawWorld(World& world);
    // The UI canvases below the GUI pass, or the overlay canvases above it.
    void DrawUi(World& world, bool overlays);
    void DrawGui(World& world);
    void DrawPicture(const Camera& camera, const DrawItem& item, unsigned char cutoff = 0);
    void DrawText(const UiDrawItem& item);
    // Writes the union of `masks` into the stencil buffer unless it is what the buffer holds.
    void WriteMasks(const Camera& camera, const std::vector<MaskShape>& masks);

    // The picture at `path` (in the content folder of the drawn world) rasterised at this size;
    // the placeholder when the file is missing or broken.
    Place Picture(const std::string& path, int width, int height);
    // `text` in the UI font at `pixelSize` (with an outline of that many pixels), white, to be
    // tinted when drawn; page -1 when no font could be opened.
    Place Label(const std::string& text, int pixelSize, int outline);
    // Puts RGBA pixels (rows from the top) on a page with a border of their own edge pixels, so
    // that filtering at the edge reads the picture's own edge as a texture of its own would.
    Place Upload(const unsigned char* rgba, int width, int height);
    Place Placeholder();
    Place White();  // a white texel for flat fills, on the page last drawn from
    void EmptyPage(int page);
    TTF_Font* Font(int pixelSize);
    float Width(std::string_view line, float pixels) override;
    float LineHeight(float pixels) override;
    ApproximateMeasure fallback_;  // while the font cannot be opened

    // Queues triangles with texture coordinates across `place`, in `colour` (bytes).
    void Add(const Place& place, const DrawVertex* triangles, size_t count, const unsigned char colour[4]);
    void SetStencil(Stencil mode, int value);
    void SetScissor(const int* rect);  // x, y, width, height from the top left; null: none
    void Flush();

    SDL_Window* window_;
    void* context_;
    std::unique_ptr<Gpu> gpu_;
    const Assets* assets_ = nullptr;  // the drawn world's, during Draw
    std::string fontPath_;
    std::string fontBytes_;  // the font file, read once; every open size reads from it
    std::map<std::tuple<std::string, int, int>, Place> pictures_;
    PictureSource pictureSource_;
    std::map<std::tuple<std::string, int, int>, Place> labels_;
    std::map<int, TTF_Font*> fonts_;
    std::set<std::string> reported_;
    bool fontFailed_ = false;
    bool masksEnabled_ = true;
    const Assets* revisionOf_ = nullptr;  // the Assets whose revision the textures were made at
    uint64_t revision_ = 0;
    uint64_t frame_ = 0;  // the renderer's clock, in game frames
    const World* clockWorld_ = nullptr;
    uint64_t clockFrame_ = 0;
    int lastPage_ = -1;
    // The stencil buffer: the value the last union was written with, and that union.
    int stencilValue_ = 0;
    std::vector<std::tuple<uint64_t, std::string, float, float, float, float, float>> stencilMasks_;
    RenderCounters counters_;
};

}  // namespace engine
