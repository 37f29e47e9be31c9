#include "platform/backend/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/assets.h"
#include "platform/file_read.h"
#include "platform/front_end.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {
namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_FRect ToSdl(const ScreenRect& r) { return {r.x, r.y, r.width, r.height}; }

SDL_Color ToSdlColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Rasterising at every size a tween passes through would fill the cache: sizes are rounded up
// to steps of a quarter octave, which keeps the picture sharp (never drawn more than 19 % up).
int QuantisePixels(float pixels) {
    if (!(pixels > 1)) return 1;
    const float step = std::pow(2.0f, std::ceil(std::log2(pixels) * 4.0f) / 4.0f);
    return std::min(2048, static_cast<int>(std::ceil(step)));
}

// Maps a point of the picture's own square (s, t in 0..1, t up) onto its screen quad.
struct QuadMap {
    Vec2 origin, ex, ey;  // screen pixels: bottom-left corner and the two edges
    SDL_FPoint At(float s, float t) const { return {origin.x + ex.x * s + ey.x * t, origin.y + ex.y * s + ey.y * t}; }
};

// Premultiplied "over": what a picture drawn into a cleared layer holds.
SDL_BlendMode PremultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
// Keeps the layer where the mask layer is opaque (dst *= mask alpha) ...
SDL_BlendMode KeepInside() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
// ... or where it is clear (dst *= 1 - mask alpha).
SDL_BlendMode KeepOutside() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, std::string fontPath)
    : window_(window), renderer_(renderer), fontPath_(std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(std::get<0>(entry));
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    for (SDL_Texture* t : layers_) {
        if (t) SDL_DestroyTexture(t);
    }
}

std::string SdlRenderer::Name() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

void SdlRenderer::Use(SDL_Texture* texture) {
    ++counters_.drawCalls;
    usedThisFrame_.insert(texture);
}

SDL_Texture* SdlRenderer::Placeholder() {
    if (placeholder_) return placeholder_;
    // Magenta and white checks: impossible to mistake for art.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool check = ((x / 4) + (y / 4)) % 2 == 0;
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, check ? 0 : 255, check ? 255 : 255, 255);
        }
    }
    placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    return placeholder_;
}

SDL_Texture* SdlRenderer::Texture(const Assets& assets, const std::string& path, int width, int height) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    const std::string full = assets.PathOf(path);
    const auto key = std::make_tuple(full, width, height);  // by file: worlds may read other folders
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    // The bytes come through Assets, so packaged content draws like files on disk.
    std::string bytes, why;
    SDL_Surface* surface = nullptr;
    if (assets.ReadPicture(path, bytes, why)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
        surface = !rw ? nullptr : svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
        if (rw) SDL_RWclose(rw);
        if (!surface) why = IMG_GetError();
    }
    SDL_Texture* texture = nullptr;
    if (surface) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (!texture) why = SDL_GetError();
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        if (reported_.insert(full).second) Log::Error("RENDER: cannot load image '" + path + "': " + why + "; drawing a placeholder");
        return Placeholder();
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_[key] = texture;
    ++counters_.texturesCreated;
    return texture;
}

TTF_Font* SdlRenderer::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (fontFailed_ || !TTF_WasInit()) return nullptr;
    // The font library opens the path itself: a folder, a FIFO or a huge file is refused first.
    if (const FileRead check = CheckFileBounded(fontPath_, FileKind::Font); !check.Ok()) {
        fontFailed_ = true;
        Log::Error("RENDER: cannot open font '" + fontPath_ + "': it " + (check.status == FileRead::Status::Missing ? "does not exist" : check.problem) +
                   "; texts are not drawn");
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!font) {
        fontFailed_ = true;
        Log::Error("RENDER: cannot open font '" + fontPath_ + "': " + TTF_GetError() + "; texts are not drawn");
        return nullptr;
    }
    fonts_[pixelSize] = font;
    return font;
}

// Measured at the whole pixel size DrawText renders at, so a line measured to fit is drawn fitting.
float SdlRenderer::Width(std::string_view line, float pixels) {
    TTF_Font* font = Font(std::max(4, static_cast<int>(std::lround(pixels))));
    if (!font) return fallback_.Width(line, pixels);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h) != 0) return fallback_.Width(line, pixels);
    return static_cast<float>(w);
}

float SdlRenderer::LineHeight(float pixels) {
    TTF_Font* font = Font(std::max(4, static_cast<int>(std::lround(pixels))));
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : fallback_.LineHeight(pixels);
}

SDL_Texture* SdlRenderer::TextTexture(const std::string& text, int pixelSize, int outline, int* width, int* height) {
    if (text.empty()) return nullptr;
    const auto key = std::make_tuple(text, pixelSize, outline);
    if (auto it = texts_.find(key); it != texts_.end()) {
        *width = std::get<1>(it->second);
        *height = std::get<2>(it->second);
        return std::get<0>(it->second);
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    TTF_SetFontOutline(font, outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_SetFontOutline(font, 0);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    *width = s->w;
    *height = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    texts_[key] = {t, *width, *height};
    return t;
}

void SdlRenderer::Draw(World& world) {
    assets_ = &world.GetAssets();
    if (assets_ == revisionOf_ && assets_->Revision() != revision_) {
        // Content changed on disk: every picture is rasterised again from what is there now.
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        textures_.clear();
        reported_.clear();
    }
    revisionOf_ = assets_;
    revision_ = assets_->Revision();
    counters_ = {};
    usedThisFrame_.clear();
    // Bars around the view are black; the view itself is cleared to the workshop's wall colour.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Viewport v = world.MainCamera().View();
    const SDL_FRect view{v.x, v.y, v.width, v.height};
    SDL_SetRenderDrawColor(renderer_, 0xF6, 0xE7, 0xD2, 255);
    SDL_RenderFillRectF(renderer_, &view);
    const SDL_Rect clip{static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y)), static_cast<int>(std::ceil(v.width)),
                        static_cast<int>(std::ceil(v.height))};
    SDL_RenderSetClipRect(renderer_, &clip);
    DrawWorld(world);
    DrawUi(world, false);
    SDL_RenderSetClipRect(renderer_, nullptr);
    DrawGui(world);
    SDL_RenderSetClipRect(renderer_, &clip);
    DrawUi(world, true);
    SDL_RenderSetClipRect(renderer_, nullptr);
    counters_.texturesUsed = static_cast<int>(usedThisFrame_.size());
    counters_.texturesCached = static_cast<int>(textures_.size());
}

SDL_Texture* SdlRenderer::Layer(int index) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (layerW_ != w || layerH_ != h) {
        for (SDL_Texture*& t : layers_) {
            if (t) SDL_DestroyTexture(t);
            t = nullptr;
        }
        layerW_ = w;
        layerH_ = h;
    }
    SDL_Texture*& t = layers_[index];
    if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    return t;
}

void SdlRenderer::DrawPicture(const Camera& camera, const DrawItem& item) {
    const float ppu = 1.0f / camera.UnitsPerPixel();
    auto screen = [&](Vec2 w) {
        const Vec2 p = camera.WorldToScreen({w.x, w.y, 0});
        return Vec2{p.x, p.y};
    };
    const Vec2 bl = screen(item.quad[0]), br = screen(item.quad[1]), tl = screen(item.quad[3]);
    const QuadMap map{bl, br - bl, tl - bl};
    const SDL_Color colour = ToSdlColor(item.color);

    // The texture's pixel size: the whole picture for simple, one tile for tiled, the natural
    // size for sliced (its middle stretches).
    Vec2 rasterWorld = item.size;
    if (item.drawMode != DrawMode::Simple && item.sprite.IsSet()) {
        rasterWorld = {item.sprite.naturalSize.x * std::fabs(item.scale.x), item.sprite.naturalSize.y * std::fabs(item.scale.y)};
    }
    // One scale for both axes: the rasteriser draws dashed strokes wrongly when squeezed.
    const float wantW = std::max(1.0f, rasterWorld.x * ppu), wantH = std::max(1.0f, rasterWorld.y * ppu);
    const float longest = std::max(wantW, wantH);
    const float k = static_cast<float>(QuantisePixels(longest)) / longest;
    const int pw = std::max(1, static_cast<int>(std::lround(wantW * k)));
    const int ph = std::max(1, static_cast<int>(std::lround(wantH * k)));
    SDL_Texture* texture = item.sprite.missing || !item.sprite.IsSet() ? Placeholder() : Texture(*assets_, item.sprite.path, pw, ph);

    std::vector<SDL_Vertex> vertices;
    auto addQuad = [&](float s0, float t0, float s1, float t1, float u0, float v0, float u1, float v1) {
        // (s, t): the picture's square, t up; (u, v): the texture, v down.
        const SDL_FPoint a = map.At(s0, t0), b = map.At(s1, t0), c = map.At(s1, t1), d = map.At(s0, t1);
        const SDL_Vertex va{a, colour, {u0, v1}}, vb{b, colour, {u1, v1}}, vc{c, colour, {u1, v0}}, vd{d, colour, {u0, v0}};
        vertices.insert(vertices.end(), {va, vb, vc, va, vc, vd});
    };

    if (item.drawMode == DrawMode::Tiled && item.sprite.IsSet() && item.sprite.naturalSize.x > 0 && item.sprite.naturalSize.y > 0) {
        const float tilesX = item.localSize.x / item.sprite.naturalSize.x;
        const float tilesY = item.localSize.y / item.sprite.naturalSize.y;
        const int nx = std::min(256, static_cast<int>(std::ceil(tilesX - 1e-4f)));
        const int ny = std::min(256, static_cast<int>(std::ceil(tilesY - 1e-4f)));
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const float fx = std::min(1.0f, tilesX - static_cast<float>(i));
                const float fy = std::min(1.0f, tilesY - static_cast<float>(j));
                const float s0 = static_cast<float>(i) / tilesX, s1 = (static_cast<float>(i) + fx) / tilesX;
                const float t0 = static_cast<float>(j) / tilesY, t1 = (static_cast<float>(j) + fy) / tilesY;
                // Tiles start at the bottom left; a partial tile shows the tile's bottom-left part.
                addQuad(s0, t0, s1, t1, 0, 1 - fy, fx, 1);
            }
        }
    } else if (item.drawMode == DrawMode::Sliced && item.sprite.IsSet() && item.sliceBorder > 0 && item.localSize.x > 0 && item.localSize.y > 0) {
        const Vec2 natural = item.sprite.naturalSize;
        const float bx = std::min(item.sliceBorder, item.localSize.x * 0.5f), by = std::min(item.sliceBorder, item.localSize.y * 0.5f);
        const float sx[4] = {0, bx / item.localSize.x, 1 - bx / item.localSize.x, 1};
        const float sy[4] = {0, by / item.localSize.y, 1 - by / item.localSize.y, 1};
        const float ux[4] = {0, bx / natural.x, 1 - bx / natural.x, 1};
        const float uy[4] = {0, by / natural.y, 1 - by / natural.y, 1};  // from the bottom
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) addQuad(sx[i], sy[j], sx[i + 1], sy[j + 1], ux[i], 1 - uy[j + 1], ux[i + 1], 1 - uy[j]);
        }
    } else {
        addQuad(0, 0, 1, 1, 0, 0, 1, 1);
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    Use(texture);
}

void SdlRenderer::DrawWorld(World& world) {
    const Camera& camera = world.MainCamera();
    SDL_Texture* screenTarget = SDL_GetRenderTarget(renderer_);
    for (const DrawItem& item : BuildRenderList(world)) {
        if (item.maskInteraction == MaskInteraction::None || (item.maskInteraction == MaskInteraction::VisibleOutside && item.masks.empty())) {
            DrawPicture(camera, item);
            continue;
        }
        if (item.maskInteraction == MaskInteraction::VisibleInside && item.masks.empty()) continue;  // nothing inside
        // The sprite goes into a clear layer, the union of its masks into another; the mask layer
        // then cuts the sprite's layer, which is laid over the screen.
        SDL_Texture* layer = Layer(0);
        SDL_Texture* maskLayer = Layer(1);
        if (!layer || !maskLayer) {
            DrawPicture(camera, item);
            continue;
        }
        SDL_Rect clip;
        const bool clipped = SDL_RenderIsClipEnabled(renderer_);
        SDL_RenderGetClipRect(renderer_, &clip);
        SDL_SetRenderTarget(renderer_, maskLayer);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        for (const MaskShape& mask : item.masks) {
            DrawItem shape;
            shape.sprite = mask.sprite;
            shape.quad = mask.quad;
            const Vec2 e1 = mask.quad[1] - mask.quad[0], e2 = mask.quad[3] - mask.quad[0];
            shape.size = {std::hypot(e1.x, e1.y), std::hypot(e2.x, e2.y)};
            shape.localSize = shape.size;
            DrawPicture(camera, shape);
        }
        SDL_SetRenderTarget(renderer_, layer);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        DrawPicture(camera, item);
        SDL_SetTextureBlendMode(maskLayer, item.maskInteraction == MaskInteraction::VisibleInside ? KeepInside() : KeepOutside());
        SDL_RenderCopy(renderer_, maskLayer, nullptr, nullptr);
        Use(maskLayer);
        SDL_SetRenderTarget(renderer_, screenTarget);
        if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetTextureBlendMode(layer, PremultipliedOver());
        SDL_RenderCopy(renderer_, layer, nullptr, nullptr);
        Use(layer);
    }
}

void SdlRenderer::DrawImage(const UiDrawItem& item) {
    const SDL_Color colour = ToSdlColor(item.color);
    const ScreenRect& r = item.rect;
    if (r.width <= 0 || r.height <= 0) return;
    SDL_Texture* texture = nullptr;
    if (!item.sprite.empty()) texture = Texture(*assets_, item.sprite, QuantisePixels(r.width), QuantisePixels(r.height));
    const float amount = item.fillMethod == FillMethod::None ? 1.0f : Clamp01(item.fillAmount);
    if (amount <= 0) return;
    if (!texture) {  // a flat rectangle in the image's colour
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
        SDL_FRect f = ToSdl(r);
        if (item.fillMethod == FillMethod::Horizontal) f.w *= amount;
        if (item.fillMethod == FillMethod::Vertical) {
            f.y += f.h * (1 - amount);
            f.h *= amount;
        }
        SDL_RenderFillRectF(renderer_, &f);
        ++counters_.drawCalls;
        return;
    }
    std::vector<SDL_Vertex> v;
    auto vertex = [&](float s, float t) {  // s, t in 0..1 over the rect, t down
        return SDL_Vertex{{r.x + r.width * s, r.y + r.height * t}, colour, {s, t}};
    };
    auto quad = [&](float s0, float t0, float s1, float t1) {
        const SDL_Vertex a = vertex(s0, t0), b = vertex(s1, t0), c = vertex(s1, t1), d = vertex(s0, t1);
        v.insert(v.end(), {a, b, c, a, c, d});
    };
    switch (item.fillMethod) {
        case FillMethod::Horizontal:
            if (item.fillOrigin == 1) quad(1 - amount, 0, 1, 1); else quad(0, 0, amount, 1);
            break;
        case FillMethod::Vertical:
            if (item.fillOrigin == 1) quad(0, 0, 1, amount); else quad(0, 1 - amount, 1, 1);
            break;
        case FillMethod::Radial360: {
            // A fan from the centre, clockwise from the origin side (0 bottom, 1 right, 2 top, 3 left).
            const float start = static_cast<float>(std::clamp(item.fillOrigin, 0, 3)) * kPi * 0.5f + kPi * 0.5f;
            const int segments = std::max(1, static_cast<int>(std::ceil(amount * 64)));
            auto edge = [&](float angle) {  // the point of the rect's border in that direction
                const float dx = std::cos(angle), dy = std::sin(angle);
                const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
                return vertex(0.5f + dx * k, 0.5f + dy * k);
            };
            const SDL_Vertex centre = vertex(0.5f, 0.5f);
            for (int i = 0; i < segments; ++i) {
                const float a0 = start - 2 * kPi * amount * static_cast<float>(i) / static_cast<float>(segments);
                const float a1 = start - 2 * kPi * amount * static_cast<float>(i + 1) / static_cast<float>(segments);
                v.insert(v.end(), {centre, edge(-a0), edge(-a1)});
            }
            break;
        }
        case FillMethod::None: quad(0, 0, 1, 1); break;
    }
    SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
    Use(texture);
}

void SdlRenderer::DrawText(const UiDrawItem& item) {
    const int pixels = std::max(4, static_cast<int>(std::lround(item.fontPixels)));
    int w = 0, h = 0;
    SDL_Texture* fill = TextTexture(item.text, pixels, 0, &w, &h);
    if (!fill) return;
    // Light text gets a dark outline, as all of the game's labels do.
    const float luminance = 0.3f * item.color.r + 0.59f * item.color.g + 0.11f * item.color.b;
    const int outline = luminance > 0.6f ? std::max(1, pixels / 14) : 0;
    const ScreenRect& r = item.rect;
    const int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - static_cast<float>(w)) * 0.5f : r.x + r.width - static_cast<float>(w);
    const float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - static_cast<float>(h)) * 0.5f : r.y + r.height - static_cast<float>(h);
    if (outline > 0) {
        int ow = 0, oh = 0;
        if (SDL_Texture* back = TextTexture(item.text, pixels, outline, &ow, &oh)) {
            SDL_SetTextureColorMod(back, 0x4A, 0x2C, 0x1A);
            SDL_SetTextureAlphaMod(back, ToByte(item.color.a));
            const SDL_FRect d{x - static_cast<float>(outline), y - static_cast<float>(outline), static_cast<float>(ow), static_cast<float>(oh)};
            SDL_RenderCopyF(renderer_, back, nullptr, &d);
            Use(back);
        }
    }
    SDL_SetTextureColorMod(fill, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b));
    SDL_SetTextureAlphaMod(fill, ToByte(item.color.a));
    const SDL_FRect d{x, y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, fill, nullptr, &d);
    Use(fill);
}

void SdlRenderer::DrawUi(World& world, bool overlays) {
    UiSystem* ui = world.FindSystem<UiSystem>();
    if (!ui) return;
    for (const UiDrawItem& item : ui->DrawList(*this)) {
        if ((item.canvasOrder >= kOverlayCanvasOrder) != overlays) continue;
        if (item.kind == UiDrawItem::Kind::Image) {
            DrawImage(item);
        } else {
            DrawText(item);
        }
    }
}

void SdlRenderer::DrawGui(World& world) {
    for (const GuiDrawing& d : world.GetGui().SortedDrawings()) {
        const int w = static_cast<int>(std::lround(d.rect.width));
        const int h = static_cast<int>(std::lround(d.rect.height));
        SDL_Texture* t = Texture(*assets_, d.texture, std::min(w, 64), std::min(h, 64));
        SDL_SetTextureColorMod(t, ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b));
        SDL_SetTextureAlphaMod(t, ToByte(d.color.a));
        const SDL_FRect r = ToSdl(d.rect);
        SDL_RenderCopyF(renderer_, t, nullptr, &r);
        Use(t);
    }
}

bool SdlRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) == 0;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (ok) ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        Log::Error("RENDER: cannot write screenshot '" + path + "': " + SDL_GetError());
        return false;
    }
    Log::Info("RENDER: screenshot " + path);
    return true;
}

}  // namespace engine

namespace engine {
namespace {

// The tool's drawing on the renderer. Texts change every frame (live values), so they are made,
// drawn and let go at once instead of joining the label cache.
class ToolCanvas final : public OverlayCanvas {
public:
    ToolCanvas(SDL_Renderer* renderer, std::function<TTF_Font*(int)> font) : renderer_(renderer), font_(std::move(font)) {
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void FillRect(Vec2 topLeft, Vec2 size, Color color) override {
        SetColor(color);
        const SDL_FRect r{topLeft.x, topLeft.y, size.x, size.y};
        SDL_RenderFillRectF(renderer_, &r);
    }
    void Line(Vec2 from, Vec2 to, Color color) override {
        SetColor(color);
        SDL_RenderDrawLineF(renderer_, from.x, from.y, to.x, to.y);
    }
    float Text(Vec2 topLeft, const std::string& text, int pixelSize, Color color) override {
        TTF_Font* font = text.empty() ? nullptr : font_(pixelSize);
        if (!font) return 0;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)});
        if (!surface) return 0;
        const float w = static_cast<float>(surface->w), h = static_cast<float>(surface->h);
        if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface)) {
            const SDL_FRect d{topLeft.x, topLeft.y, w, h};
            SDL_RenderCopyF(renderer_, texture, nullptr, &d);
            SDL_DestroyTexture(texture);
        }
        SDL_FreeSurface(surface);
        return w;
    }

private:
    void SetColor(Color c) { SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }
    SDL_Renderer* renderer_;
    std::function<TTF_Font*(int)> font_;
    int width_ = 0, height_ = 0;
};

}  // namespace

void SdlRenderer::DrawTool(World& world, FrontEndTool& tool) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    ToolCanvas canvas(renderer_, [this](int pixels) { return Font(pixels); });
    tool.Draw(world, canvas);
}

}  // namespace engine
