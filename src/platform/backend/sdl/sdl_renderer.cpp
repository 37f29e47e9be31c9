#include "platform/backend/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

SDL_FRect ToSdl(const ScreenRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, std::string contentDir, std::string fontPath)
    : window_(window), renderer_(renderer), contentDir_(std::move(contentDir)), fontPath_(std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(std::get<0>(entry));
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    if (maskTarget_) SDL_DestroyTexture(maskTarget_);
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

SDL_Texture* SdlRenderer::Texture(const std::string& path, int width, int height) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    const auto key = std::make_tuple(path, width, height);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    const std::string full = (std::filesystem::path(contentDir_) / path).string();
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb")) {
        const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
        surface = svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    SDL_Texture* texture = nullptr;
    if (surface) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        if (reported_.insert(path).second) Log::Error("RENDER: cannot load image '" + path + "': " + IMG_GetError() + "; drawing a placeholder");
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
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!font) {
        fontFailed_ = true;
        Log::Error("RENDER: cannot open font '" + fontPath_ + "': " + TTF_GetError() + "; texts are not drawn");
        return nullptr;
    }
    fonts_[pixelSize] = font;
    return font;
}

SDL_Texture* SdlRenderer::TextTexture(const std::string& text, int pixelSize, int* width, int* height) {
    if (text.empty()) return nullptr;
    const auto key = std::make_tuple(text, pixelSize);
    if (auto it = texts_.find(key); it != texts_.end()) {
        *width = std::get<1>(it->second);
        *height = std::get<2>(it->second);
        return std::get<0>(it->second);
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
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
    DrawUi(world);
    SDL_RenderSetClipRect(renderer_, nullptr);
    DrawGui(world);
    counters_.texturesUsed = static_cast<int>(usedThisFrame_.size());
    counters_.texturesCached = static_cast<int>(textures_.size());
}

void SdlRenderer::DrawWorld(World&) {}

void SdlRenderer::DrawUi(World&) {}

void SdlRenderer::DrawGui(World& world) {
    for (const GuiDrawing& d : world.GetGui().SortedDrawings()) {
        const int w = static_cast<int>(std::lround(d.rect.width));
        const int h = static_cast<int>(std::lround(d.rect.height));
        SDL_Texture* t = Texture(d.texture, std::min(w, 64), std::min(h, 64));
        SDL_SetTextureColorMod(t, ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b));
        SDL_SetTextureAlphaMod(t, ToByte(d.color.a));
        const SDL_FRect r = ToSdl(d.rect);
        SDL_RenderCopyF(renderer_, t, nullptr, &r);
        Use(t);
    }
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
