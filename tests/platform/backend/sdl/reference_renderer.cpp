// The frame through SDL's 2D renderer. See reference_renderer.h.
#include "platform/backend/sdl/reference_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/assets.h"
#include "platform/backend/sdl/draw_geometry.h"
#include "platform/camera.h"
#include "platform/gui.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace testing_support {
namespace {

using engine::Color;

// Rounds to the nearest step rather than cutting off: 0.5 becomes 127.5 and then 128. The clamp
// comes first because a value past the byte range would wrap in the cast.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(engine::Clamp01(v) * 255.0f)); }
SDL_Color ToSdlColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// For copying a layer to the screen. Drawing onto a transparent layer has already multiplied the
// colours by their alpha, so the source factor is one. White at alpha 0.5 is stored as 0.5 and
// lands on black as 0.5; ordinary blending would multiply again and give 0.25.
SDL_BlendMode PremultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
// Adds nothing of the source and scales what is already in the target, colour and alpha alike, by
// the source's alpha. Scaling both keeps the layer premultiplied: a mask alpha of 0.25 leaves a
// quarter of each.
SDL_BlendMode KeepInside() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
// The complement of KeepInside: the target is scaled by one minus the source's alpha, so a fully
// opaque mask pixel clears it.
SDL_BlendMode KeepOutside() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

}  // namespace

// Owns the SDL objects and the caches behind a frame. World, Ui and Gui each walk a sorted list
// from the engine and draw it with textures from Texture and Text, which build one on first
// request and keep it until destruction.
struct ReferenceRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The renderer's output size as SDL reports it; the layers and the pixels read back use it
    // too.
    int width = 0, height = 0;
    std::string fontPath;
    // Keyed by resolved path and requested size, so one picture drawn at two sizes has two
    // entries. A null entry records a failed load.
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures;
    std::map<std::tuple<std::string, int, int>, std::tuple<SDL_Texture*, int, int>> texts;
    std::map<int, TTF_Font*> fonts;
    // Layer 0 receives the masked sprite, layer 1 the union of its masks. Both are reused by every
    // masked item.
    SDL_Texture* layers[2] = {nullptr, nullptr};
    // Borrowed from the world being drawn. Draw sets it before anything calls Texture.
    const engine::Assets* assets = nullptr;

    // Textures go before the renderer that made them, fonts before TTF_Quit, and the renderer
    // before its window. The null checks cover a Create that gave up halfway.
    ~Impl() {
        for (auto& [key, t] : textures) SDL_DestroyTexture(t);
        for (auto& [key, e] : texts) SDL_DestroyTexture(std::get<0>(e));
        for (auto& [size, f] : fonts) TTF_CloseFont(f);
        for (SDL_Texture* t : layers) {
            if (t) SDL_DestroyTexture(t);
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Returns null when the picture cannot be read or decoded. Geometry then draws its triangles
    // in plain colour, while Gui skips the drawing.
    SDL_Texture* Texture(const std::string& path, int w, int h) {
        w = std::clamp(w, 1, 4096);
        h = std::clamp(h, 1, 4096);
        const auto key = std::make_tuple(assets->PathOf(path), w, h);
        if (auto it = textures.find(key); it != textures.end()) return it->second;
        std::string bytes, why;
        SDL_Texture* texture = nullptr;
        if (assets->ReadPicture(path, bytes, why)) {
            // SDL reads straight from `bytes` without copying, so the stream must be closed before
            // that string goes out of scope.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            // Only a lower-case .svg ending is rasterised at the requested size; other formats
            // load at their own size and are stretched when drawn.
            const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
            SDL_Surface* s = !rw ? nullptr : svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
            if (rw) SDL_RWclose(rw);
            if (s) {
                texture = SDL_CreateTextureFromSurface(renderer, s);
                SDL_FreeSurface(s);
            }
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        // Failures are stored as well, so a broken picture is not read again for every frame.
        textures[key] = texture;
        return texture;
    }

    // Returns the text in white, with its size in w and h, which are written only on success. The
    // outline width is part of the key because the same words with and without an outline are
    // different textures.
    SDL_Texture* Text(const std::string& text, int pixels, int outline, int& w, int& h) {
        if (text.empty()) return nullptr;
        const auto key = std::make_tuple(text, pixels, outline);
        if (auto it = texts.find(key); it != texts.end()) {
            w = std::get<1>(it->second);
            h = std::get<2>(it->second);
            return std::get<0>(it->second);
        }
        pixels = std::clamp(pixels, 4, 512);
        // The reference points into the map, so an opened font is kept at once. A failed open
        // leaves null there, and the next call tries again.
        TTF_Font*& font = fonts[pixels];
        if (!font) font = TTF_OpenFont(fontPath.c_str(), pixels);
        if (!font) return nullptr;
        TTF_SetFontOutline(font, outline);
        // White multiplied by a colour gives that colour, so one cached texture serves every tint
        // the caller sets.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_SetFontOutline(font, 0);
        if (!s) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        w = s->w;
        h = s->h;
        SDL_FreeSurface(s);
        texts[key] = {t, w, h};
        return t;
    }

    SDL_Texture* Layer(int index) {
        if (!layers[index]) layers[index] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
        // Layers have the size of the output and are copied one to one, so no smoothing between
        // pixels is wanted.
        if (layers[index]) SDL_SetTextureScaleMode(layers[index], SDL_ScaleModeNearest);
        return layers[index];
    }

    // Takes three vertices per triangle, without indices, and gives them all the same colour,
    // which multiplies the texture. A null texture leaves the colour alone.
    void Geometry(SDL_Texture* texture, const std::vector<engine::DrawVertex>& triangles, Color color) {
        std::vector<SDL_Vertex> v;
        v.reserve(triangles.size());
        const SDL_Color c = ToSdlColor(color);
        for (const engine::DrawVertex& d : triangles) v.push_back({{d.x, d.y}, c, {d.u, d.v}});
        SDL_RenderGeometry(renderer, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
    }

    // Draws sprites and masks alike, on whichever target is current. The shape supplies both the
    // triangles and the pixel size at which the texture is requested.
    void Picture(const engine::Camera& camera, const engine::DrawItem& item) {
        engine::PictureShape shape;
        engine::PictureTriangles(camera, item, shape);
        if (!item.sprite.IsSet() || item.sprite.missing) return;  // the game's art has no placeholders
        Geometry(Texture(item.sprite.path, shape.pixelWidth, shape.pixelHeight), shape.triangles, item.color);
    }

    void World(engine::World& world) {
        const engine::Camera& camera = world.MainCamera();
        for (const engine::DrawItem& item : engine::BuildRenderList(world)) {
            using engine::MaskInteraction;
            // With no masks there is nothing to hide from an outside-only sprite, so it takes the
            // direct path without layers.
            if (item.maskInteraction == MaskInteraction::None || (item.maskInteraction == MaskInteraction::VisibleOutside && item.masks.empty())) {
                Picture(camera, item);
                continue;
            }
            // No mask means no inside, so nothing of the sprite can show.
            if (item.maskInteraction == MaskInteraction::VisibleInside && item.masks.empty()) continue;
            SDL_Texture* layer = Layer(0);
            SDL_Texture* maskLayer = Layer(1);
            SDL_Rect clip;
            // Remembers the view's clip that Draw set, to put it back once the screen is the
            // target again; the masked sprite then stays off the bars.
            SDL_RenderGetClipRect(renderer, &clip);
            SDL_SetRenderTarget(renderer, maskLayer);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            // Overlapping masks add up by ordinary blending: two at alpha 0.5 leave 0.75, never
            // more than 1.
            for (const engine::MaskShape& mask : item.masks) Picture(camera, engine::MaskPicture(mask));
            SDL_SetRenderTarget(renderer, layer);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            Picture(camera, item);
            // Chosen anew for each item, since the next one may use the same mask layer the other
            // way round. The copy must happen while the sprite's layer is still the target.
            SDL_SetTextureBlendMode(maskLayer, item.maskInteraction == MaskInteraction::VisibleInside ? KeepInside() : KeepOutside());
            SDL_RenderCopy(renderer, maskLayer, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderSetClipRect(renderer, &clip);
            SDL_SetTextureBlendMode(layer, PremultipliedOver());
            SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        }
    }

    void Ui(engine::World& world, engine::TextMeasure& measure, bool overlays) {
        engine::UiSystem* ui = world.FindSystem<engine::UiSystem>();
        if (!ui) return;
        std::vector<engine::DrawVertex> triangles;
        for (const engine::UiDrawItem& item : ui->DrawList(measure)) {
            // Draw calls this twice with opposite flags, so each item is drawn in exactly one of
            // the two passes.
            if ((item.canvasOrder >= engine::kOverlayCanvasOrder) != overlays) continue;
            if (item.kind == engine::UiDrawItem::Kind::Image) {
                engine::ImageTriangles(item, triangles);
                if (triangles.empty()) continue;
                SDL_Texture* t = item.sprite.empty() ? nullptr
                                                     : Texture(item.sprite, engine::QuantisePixels(item.rect.width), engine::QuantisePixels(item.rect.height));
                Geometry(t, triangles, item.color);
                continue;
            }
            const int pixels = engine::LabelPixels(item), outline = engine::LabelOutline(item);
            int w = 0, h = 0;
            SDL_Texture* fill = Text(item.text, pixels, 0, w, h);
            if (!fill) continue;
            // Placed by the size of the plain letters, not of the outlined ones, so an outline
            // does not shift the text.
            const engine::Vec2 at = engine::LabelCorner(item, w, h);
            if (outline > 0) {
                int ow = 0, oh = 0;
                if (SDL_Texture* back = Text(item.text, pixels, outline, ow, oh)) {
                    SDL_SetTextureColorMod(back, engine::kOutlineRgb[0], engine::kOutlineRgb[1], engine::kOutlineRgb[2]);
                    SDL_SetTextureAlphaMod(back, ToByte(item.color.a));
                    // The outlined texture is larger by the outline on each side. With an outline
                    // of 2 and letters at (100, 50) it starts at (98, 48), and the letters drawn
                    // next sit in its middle.
                    const SDL_FRect d{at.x - static_cast<float>(outline), at.y - static_cast<float>(outline), static_cast<float>(ow), static_cast<float>(oh)};
                    SDL_RenderCopyF(renderer, back, nullptr, &d);
                }
            }
            // The tint stays on the cached texture, which other labels may share, so it is set
            // before every copy.
            SDL_SetTextureColorMod(fill, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b));
            SDL_SetTextureAlphaMod(fill, ToByte(item.color.a));
            const SDL_FRect d{at.x, at.y, static_cast<float>(w), static_cast<float>(h)};
            SDL_RenderCopyF(renderer, fill, nullptr, &d);
        }
    }

    void Gui(engine::World& world) {
        for (const engine::GuiDrawing& d : world.GetGui().SortedDrawings()) {
            const int w = static_cast<int>(std::lround(d.rect.width)), h = static_cast<int>(std::lround(d.rect.height));
            // Loaded at no more than 64 pixels a side and stretched to the rectangle: a 1360 by
            // 768 cover uses a 64 by 64 texture.
            SDL_Texture* t = Texture(d.texture, std::min(w, 64), std::min(h, 64));
            if (!t) continue;
            SDL_SetTextureColorMod(t, ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b));
            SDL_SetTextureAlphaMod(t, ToByte(d.color.a));
            const SDL_FRect r{d.rect.x, d.rect.y, d.rect.width, d.rect.height};
            SDL_RenderCopyF(renderer, t, nullptr, &r);
        }
    }
};

std::unique_ptr<ReferenceRenderer> ReferenceRenderer::Create(int width, int height, const std::string& fontPath) {
    std::unique_ptr<ReferenceRenderer> r(new ReferenceRenderer());
    r->impl_ = std::make_unique<Impl>();
    Impl& p = *r->impl_;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    TTF_Init();
    p.window = SDL_CreateWindow("reference", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!p.window) return nullptr;
    // Both hints are read when the renderer is created, so they must be set before that call.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!p.renderer) return nullptr;
    SDL_SetRenderDrawBlendMode(p.renderer, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(p.renderer, &p.width, &p.height);
    p.fontPath = fontPath;
    return r;
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
ReferenceRenderer::~ReferenceRenderer() = default;

// The order of passes decides what covers what: sprites, ordinary UI, GUI drawings, then overlay
// canvases on top. The result is false only if reading back fails; the size and buffer are set by
// then.
bool ReferenceRenderer::Draw(engine::World& world, engine::TextMeasure& measure, std::vector<unsigned char>& rgba, int& width, int& height) {
    Impl& p = *impl_;
    world.MainCamera().SetScreenSize(p.width, p.height);
    p.assets = &world.GetAssets();
    SDL_SetRenderTarget(p.renderer, nullptr);
    // Black goes over the whole picture first; whatever the view's fill leaves uncovered remains
    // as the bars.
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    const engine::Viewport v = world.MainCamera().View();
    const SDL_FRect view{v.x, v.y, v.width, v.height};
    SDL_SetRenderDrawColor(p.renderer, 0xF6, 0xE7, 0xD2, 255);
    SDL_RenderFillRectF(p.renderer, &view);
    const SDL_Rect clip{static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y)), static_cast<int>(std::ceil(v.width)),
                        static_cast<int>(std::ceil(v.height))};
    SDL_RenderSetClipRect(p.renderer, &clip);
    p.World(world);
    p.Ui(world, measure, false);
    // GUI drawings are placed on the whole picture, so they may cover the bars too.
    SDL_RenderSetClipRect(p.renderer, nullptr);
    p.Gui(world);
    SDL_RenderSetClipRect(p.renderer, &clip);
    p.Ui(world, measure, true);
    SDL_RenderSetClipRect(p.renderer, nullptr);
    width = p.width;
    height = p.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // On a little-endian machine this packed format lies in memory as R, G, B, A. The rows are
    // width * 4 bytes with no padding, matching the buffer sized above.
    return SDL_RenderReadPixels(p.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) == 0;
}

}  // namespace testing_support
