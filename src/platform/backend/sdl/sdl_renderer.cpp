#include "platform/backend/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/assets.h"
#include "platform/backend/sdl/draw_geometry.h"
#include "platform/backend/sdl/gl_functions.h"
#include "platform/backend/sdl/shelf_packer.h"
#include "platform/file_read.h"
#include "platform/front_end.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {
namespace {

unsigned char ToByte(float v) { return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0f)); }

// Shared pages are this many pixels square (or the driver's largest texture, if smaller); at most
// this many live at once. A picture larger than a page gets a texture of its own. A scene's art
// at two device pixels a point fits on one page, so its draw calls do not alternate between two.
constexpr int kPageSize = 4096;
constexpr int kMaxSharedPages = 4;
constexpr int kMaxOwnTextures = 8;
// A full page not drawn from for this many game frames (a scene left behind) is emptied for new
// pictures before another page is made.
constexpr uint64_t kStaleFrames = 90;

// A vertex as GL reads it: screen pixels, texture coordinates, colour bytes.
struct Vertex {
    float x, y, u, v;
    unsigned char colour[4];
};

// GLSL ES 1.00; desktop GL reads the same text as GLSL 1.10 once the version line is left out.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aUv;
attribute vec4 aColour;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x * uScale.x - 1.0, 1.0 - aPosition.y * uScale.y, 0.0, 1.0);
}
)";
// Texture coordinates across a 2048-pixel page need more than mediump's 10 bits.
constexpr const char* kPrecision = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
)";
constexpr const char* kColourShader = R"(
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColour;
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColour; }
)";
// A mask's shape: its pixels above the cutoff (carried in the vertex alpha); colour is not written.
constexpr const char* kMaskShader = R"(
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    vec4 texel = texture2D(uTexture, vUv);
    if (texel.a <= vColour.a) discard;
    gl_FragColor = texel;
}
)";

}  // namespace

struct SdlRenderer::Gpu {
    gl::Functions gl;
    bool ready = false;
    bool es = true;
    GLuint colourProgram = 0, maskProgram = 0;
    GLint colourScale = -1, maskScale = -1;
    GLuint buffer = 0;
    int pageSize = kPageSize;
    bool hasStencil = false;

    struct Page {
        GLuint texture = 0;
        int width = 0, height = 0;
        bool shared = false;  // a page of many pictures; else one picture's own texture
        bool pinned = false;  // never emptied (the placeholder, the tool's scratch texture)
        ShelfPacker packer;
        uint64_t lastUsed = 0;
        uint64_t emptiedAt = 0;  // the renderer's frame it was last emptied in
        int whiteX = -1, whiteY = -1;  // a 4 x 4 white block on a shared page
    };
    std::vector<Page> pages;
    int placeholderPage = -1, scratchPage = -1;

    // What the next draw call holds and the state it is drawn in.
    std::vector<Vertex> vertices;
    int batchPage = -1;
    GLuint boundTexture = 0;
    GLuint usedProgram = 0;
    Stencil stencil = Stencil::Off;
    int stencilRef = 0;
    int scissor[4] = {0, 0, 0, 0};
    bool scissorOn = false;
    int screenW = 0, screenH = 0;
    std::set<int> usedPages;

    GLuint Compile(GLenum kind, const char* body, bool fragment) {
        const std::string text = std::string(es ? "#version 100\n" : "") + (fragment ? kPrecision : "") + body;
        const char* source = text.c_str();
        const GLuint shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[512] = {};
            gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
            Log::Error(std::string("RENDER: a shader does not build: ") + log);
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    }

    GLuint Link(const char* fragmentBody, GLint& scaleLocation) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, false), fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, true);
        if (!vs || !fs) return 0;
        const GLuint program = gl.CreateProgram();
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        gl.BindAttribLocation(program, 0, "aPosition");
        gl.BindAttribLocation(program, 1, "aUv");
        gl.BindAttribLocation(program, 2, "aColour");
        gl.LinkProgram(program);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint ok = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[512] = {};
            gl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
            Log::Error(std::string("RENDER: the shaders do not link: ") + log);
            gl.DeleteProgram(program);
            return 0;
        }
        gl.UseProgram(program);
        gl.Uniform1i(gl.GetUniformLocation(program, "uTexture"), 0);
        scaleLocation = gl.GetUniformLocation(program, "uScale");
        return program;
    }

    bool Start() {
        const char* missing = nullptr;
        if (!gl.Load(missing)) {
            Log::Error(std::string("RENDER: the GL driver lacks ") + missing + "; nothing is drawn");
            return false;
        }
        const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
        es = version && std::strstr(version, "OpenGL ES") != nullptr;
        colourProgram = Link(kColourShader, colourScale);
        maskProgram = Link(kMaskShader, maskScale);
        if (!colourProgram || !maskProgram) return false;
        GLint most = 0, stencilBits = 0;
        gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        pageSize = std::clamp(static_cast<int>(most), 64, kPageSize);
        gl.GetIntegerv(GL_STENCIL_BITS, &stencilBits);
        hasStencil = stencilBits >= 8;
        if (!hasStencil) Log::Warning("RENDER: no stencil buffer; sprite masks are not applied");
        gl.GenBuffers(1, &buffer);
        Restore();
        return true;
    }

    // Sets every piece of GL state the renderer relies on, forgetting what it thought was bound:
    // at the start of each frame, since another renderer in the process (the picture tests' SDL
    // one) may have drawn in between.
    void Restore() {
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        for (GLuint i = 0; i < 3; ++i) gl.EnableVertexAttribArray(i);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, colour)));
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_STENCIL_TEST);
        gl.Disable(GL_SCISSOR_TEST);
        gl.Enable(GL_BLEND);
        // Straight alpha "over", the alpha channel accumulating coverage.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.UseProgram(colourProgram);
        usedProgram = colourProgram;
        boundTexture = 0;
        gl.BindTexture(GL_TEXTURE_2D, 0);
        stencil = Stencil::Off;
        scissorOn = false;
        screenW = screenH = 0;  // the scale uniforms are set again
    }

    GLuint NewTexture(int w, int h, bool nearest) {
        GLuint t = 0;
        gl.GenTextures(1, &t);
        Bind(t, nullptr);
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return t;
    }

    void Bind(GLuint texture, RenderCounters* counters) {
        if (boundTexture == texture) return;
        gl.BindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
        if (counters) ++counters->textureBinds;
    }

    void SetScale() {
        gl.UseProgram(maskProgram);
        gl.Uniform2f(maskScale, 2.0f / static_cast<float>(screenW), 2.0f / static_cast<float>(screenH));
        gl.UseProgram(colourProgram);
        gl.Uniform2f(colourScale, 2.0f / static_cast<float>(screenW), 2.0f / static_cast<float>(screenH));
        usedProgram = colourProgram;
    }

    ~Gpu() {
        if (!gl.DeleteTextures) return;
        for (Page& p : pages) {
            if (p.texture) gl.DeleteTextures(1, &p.texture);
        }
        if (buffer) gl.DeleteBuffers(1, &buffer);
        if (colourProgram) gl.DeleteProgram(colourProgram);
        if (maskProgram) gl.DeleteProgram(maskProgram);
    }
};

SdlRenderer::SdlRenderer(SDL_Window* window, void* glContext, std::string fontPath)
    : window_(window), context_(glContext), gpu_(std::make_unique<Gpu>()), fontPath_(std::move(fontPath)) {
    if (context_ && SDL_GL_MakeCurrent(window_, context_) == 0) gpu_->ready = gpu_->Start();
    if (!gpu_->ready) Log::Error("RENDER: the GL renderer cannot start; nothing is drawn");
}

SdlRenderer::~SdlRenderer() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    gpu_.reset();
}

bool SdlRenderer::Ready() const { return gpu_->ready; }

std::string SdlRenderer::Name() const { return gpu_->es ? "opengles2" : "opengl"; }

void SdlRenderer::EmptyPage(int index) {
    Flush();  // queued triangles may read what is about to be overwritten
    Gpu::Page& page = gpu_->pages[static_cast<size_t>(index)];
    for (auto* cache : {&pictures_, &labels_}) {
        for (auto it = cache->begin(); it != cache->end();) it = it->second.page == index ? cache->erase(it) : std::next(it);
    }
    if (page.shared) {
        page.emptiedAt = frame_;
        page.packer.Reset(page.width);
        page.whiteX = page.whiteY = -1;
    } else {
        gpu_->gl.DeleteTextures(1, &page.texture);
        if (gpu_->boundTexture == page.texture) gpu_->boundTexture = 0;
        page = Gpu::Page{};
    }
    if (lastPage_ == index) lastPage_ = -1;
}

SdlRenderer::Place SdlRenderer::Upload(const unsigned char* rgba, int width, int height) {
    Gpu& g = *gpu_;
    const int w = width + 2, h = height + 2;
    int pageIndex = -1, x = 0, y = 0;
    if (w <= g.pageSize && h <= g.pageSize) {
        // The page last drawn from first (the next draw call may then hold it too), then the
        // others in use. A page left stale (by a scene left behind) is emptied before it takes
        // new pictures, so that a scene's art gathers on as few pages as it can.
        const auto stale = [&](const Gpu::Page& p) { return p.lastUsed + kStaleFrames < frame_; };
        std::vector<int> order;
        if (lastPage_ >= 0 && g.pages[static_cast<size_t>(lastPage_)].shared) order.push_back(lastPage_);
        for (size_t i = 0; i < g.pages.size(); ++i) {
            if (g.pages[i].shared && static_cast<int>(i) != lastPage_ && !stale(g.pages[i])) order.push_back(static_cast<int>(i));
        }
        for (int i : order) {
            if (g.pages[static_cast<size_t>(i)].packer.Place(w, h, x, y)) {
                pageIndex = i;
                break;
            }
        }
        for (size_t i = 0; i < g.pages.size() && pageIndex < 0; ++i) {
            if (g.pages[i].shared && static_cast<int>(i) != lastPage_ && stale(g.pages[i])) {
                EmptyPage(static_cast<int>(i));
                if (g.pages[i].packer.Place(w, h, x, y)) pageIndex = static_cast<int>(i);
            }
        }
        if (pageIndex < 0) {
            // The pages in use are full. Rather than spread the scene over another page (and its
            // draw calls with it), the one drawn from longest ago is emptied and what is still
            // shown is rasterised onto it again as it is drawn. A page emptied in this very frame
            // is not emptied twice: a frame whose art outgrows a page takes another one.
            for (size_t i = 0; i < g.pages.size(); ++i) {
                const Gpu::Page& p = g.pages[i];
                if (!p.shared || p.emptiedAt == frame_) continue;
                if (pageIndex < 0 || p.lastUsed < g.pages[static_cast<size_t>(pageIndex)].lastUsed) pageIndex = static_cast<int>(i);
            }
            const int shared = static_cast<int>(std::count_if(g.pages.begin(), g.pages.end(), [](const Gpu::Page& p) { return p.shared; }));
            if (pageIndex < 0 && shared < kMaxSharedPages) {
                Gpu::Page page;
                page.shared = true;
                page.width = page.height = g.pageSize;
                page.texture = g.NewTexture(g.pageSize, g.pageSize, false);
                page.packer.Reset(g.pageSize);
                g.pages.push_back(std::move(page));
                pageIndex = static_cast<int>(g.pages.size()) - 1;
            } else {
                for (size_t i = 0; i < g.pages.size() && pageIndex < 0; ++i) {
                    if (g.pages[i].shared && (pageIndex < 0 || g.pages[i].lastUsed < g.pages[static_cast<size_t>(pageIndex)].lastUsed)) {
                        pageIndex = static_cast<int>(i);
                    }
                }
                EmptyPage(pageIndex);
            }
            g.pages[static_cast<size_t>(pageIndex)].packer.Place(w, h, x, y);
        }
    } else {
        std::vector<size_t> own;
        for (size_t i = 0; i < g.pages.size(); ++i) {
            if (!g.pages[i].shared && !g.pages[i].pinned && g.pages[i].texture) own.push_back(i);
        }
        if (own.size() >= static_cast<size_t>(kMaxOwnTextures)) {
            const auto oldest = std::min_element(own.begin(), own.end(), [&](size_t a, size_t b) { return g.pages[a].lastUsed < g.pages[b].lastUsed; });
            EmptyPage(static_cast<int>(*oldest));
        }
        for (size_t i = 0; i < g.pages.size() && pageIndex < 0; ++i) {
            if (!g.pages[i].shared && !g.pages[i].pinned && !g.pages[i].texture) pageIndex = static_cast<int>(i);
        }
        if (pageIndex < 0) {
            g.pages.emplace_back();
            pageIndex = static_cast<int>(g.pages.size()) - 1;
        }
        Gpu::Page& page = g.pages[static_cast<size_t>(pageIndex)];
        page.width = w;
        page.height = h;
        page.texture = g.NewTexture(w, h, false);
    }
    // The picture, and its edge pixels repeated around it, each straight from the picture's rows:
    // a framed copy of a full-screen picture would cost its size again in a copy, on the frame
    // that first draws it.
    Gpu::Page& page = g.pages[static_cast<size_t>(pageIndex)];
    g.Bind(page.texture, &counters_);
    const size_t row = static_cast<size_t>(width) * 4;
    g.gl.TexSubImage2D(GL_TEXTURE_2D, 0, x + 1, y + 1, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    std::vector<unsigned char> edge(static_cast<size_t>(std::max(w, h)) * 4);
    for (const int from : {0, height - 1}) {
        const unsigned char* in = rgba + static_cast<size_t>(from) * row;
        std::memcpy(edge.data() + 4, in, row);
        std::memcpy(edge.data(), in, 4);
        std::memcpy(edge.data() + static_cast<size_t>(w - 1) * 4, in + row - 4, 4);
        g.gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, from == 0 ? y : y + h - 1, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    }
    for (const int column : {0, width - 1}) {
        for (int r = 0; r < height; ++r) std::memcpy(edge.data() + static_cast<size_t>(r) * 4, rgba + static_cast<size_t>(r) * row + static_cast<size_t>(column) * 4, 4);
        g.gl.TexSubImage2D(GL_TEXTURE_2D, 0, column == 0 ? x : x + w - 1, y + 1, 1, height, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    }
    ++counters_.texturesCreated;
    const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
    Place place;
    place.page = pageIndex;
    place.u0 = static_cast<float>(x + 1) / pw;
    place.v0 = static_cast<float>(y + 1) / ph;
    place.u1 = static_cast<float>(x + 1 + width) / pw;
    place.v1 = static_cast<float>(y + 1 + height) / ph;
    place.width = width;
    place.height = height;
    return place;
}

SdlRenderer::Place SdlRenderer::Placeholder() {
    Gpu& g = *gpu_;
    if (g.placeholderPage < 0) {
        // Magenta and white checks, drawn without filtering: impossible to mistake for art.
        unsigned char pixels[16 * 16 * 4];
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool check = ((x / 4) + (y / 4)) % 2 == 0;
                unsigned char* p = &pixels[(y * 16 + x) * 4];
                p[0] = 255, p[1] = check ? 0 : 255, p[2] = 255, p[3] = 255;
            }
        }
        Gpu::Page page;
        page.pinned = true;
        page.width = page.height = 16;
        page.texture = g.NewTexture(16, 16, true);
        g.gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        g.pages.push_back(std::move(page));
        g.placeholderPage = static_cast<int>(g.pages.size()) - 1;
    }
    Place place;
    place.page = g.placeholderPage;
    place.width = place.height = 16;
    return place;
}

SdlRenderer::Place SdlRenderer::White() {
    Gpu& g = *gpu_;
    int index = lastPage_ >= 0 && g.pages[static_cast<size_t>(lastPage_)].shared ? lastPage_ : -1;
    for (size_t i = 0; i < g.pages.size() && index < 0; ++i) {
        if (g.pages[i].shared) index = static_cast<int>(i);
    }
    if (index < 0 || g.pages[static_cast<size_t>(index)].whiteX < 0) {
        unsigned char white[4 * 4 * 4];
        std::memset(white, 255, sizeof(white));
        if (index < 0) {
            const Place p = Upload(white, 2, 2);  // makes the first page; its white block follows
            index = p.page;
        }
        Gpu::Page* page = &g.pages[static_cast<size_t>(index)];
        int x = 0, y = 0;
        if (!page->packer.Place(4, 4, x, y)) {
            EmptyPage(index);
            page = &g.pages[static_cast<size_t>(index)];
            page->packer.Place(4, 4, x, y);
        }
        g.Bind(page->texture, &counters_);
        g.gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, white);
        page->whiteX = x;
        page->whiteY = y;
    }
    const Gpu::Page& page = g.pages[static_cast<size_t>(index)];
    Place place;
    place.page = index;
    place.u0 = place.u1 = (static_cast<float>(page.whiteX) + 2) / static_cast<float>(page.width);
    place.v0 = place.v1 = (static_cast<float>(page.whiteY) + 2) / static_cast<float>(page.height);
    place.width = place.height = 1;
    return place;
}

namespace {

// The font's ARGB words as RGBA bytes, channel by channel, as SDL's conversion gives them: every
// text comes this way, and the browser build's SDL has only its slow generic converter.
SDL_Surface* ArgbAsRgba(SDL_Surface* s) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (out && out->pitch == out->w * 4) {
        for (int y = 0; y < s->h; ++y) {
            const unsigned char* from = static_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
            unsigned char* to = static_cast<unsigned char*>(out->pixels) + static_cast<size_t>(y) * static_cast<size_t>(out->pitch);
            for (int x = 0; x < s->w; ++x, from += 4, to += 4) {
                Uint32 argb;
                std::memcpy(&argb, from, 4);
                to[0] = static_cast<unsigned char>(argb >> 16);
                to[1] = static_cast<unsigned char>(argb >> 8);
                to[2] = static_cast<unsigned char>(argb);
                to[3] = static_cast<unsigned char>(argb >> 24);
            }
        }
    }
    return out;
}

// RGBA bytes of a surface, converted where it holds another format. Null on failure.
SDL_Surface* AsRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32 && s->pitch == s->w * 4) return s;
    const bool argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(s);
    SDL_Surface* converted = argb ? ArgbAsRgba(s) : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (converted && converted->pitch != converted->w * 4) {
        SDL_FreeSurface(converted);
        return nullptr;
    }
    return converted;
}

}  // namespace

SdlRenderer::Place SdlRenderer::Picture(const std::string& path, int width, int height) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    const std::string full = assets_->PathOf(path);
    const auto key = std::make_tuple(full, width, height);  // by file: worlds may read other folders
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    if (svg && pictureSource_) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        if (pictureSource_(full, width, height, rgba, w, h) && w > 0 && h > 0 && rgba.size() == static_cast<size_t>(w) * h * 4) {
            const Place place = Upload(rgba.data(), w, h);
            pictures_[key] = place;
            return place;
        }
    }
    // The bytes come through Assets, so packaged content draws like files on disk.
    std::string bytes, why;
    SDL_Surface* surface = nullptr;
    if (assets_->ReadPicture(path, bytes, why)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        surface = AsRgba(!rw ? nullptr : svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0));
        if (rw) SDL_RWclose(rw);
        if (!surface) why = IMG_GetError();
    }
    if (!surface || surface->w < 1 || surface->h < 1) {
        if (surface) SDL_FreeSurface(surface);
        if (reported_.insert(full).second) Log::Error("RENDER: cannot load image '" + path + "': " + why + "; drawing a placeholder");
        return Placeholder();
    }
    const Place place = Upload(static_cast<const unsigned char*>(surface->pixels), surface->w, surface->h);
    SDL_FreeSurface(surface);
    pictures_[key] = place;
    return place;
}

TTF_Font* SdlRenderer::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (fontFailed_ || !TTF_WasInit()) return nullptr;
    // The file is read once and every size opened from those bytes: opened by its path, the font
    // library reads it again for each size in small pieces, and in a browser each piece is a
    // call out to the page's file system.
    if (fontBytes_.empty()) {
        if (const FileRead read = ReadFileBounded(fontPath_, FileKind::Font, fontBytes_); !read.Ok()) {
            fontFailed_ = true;
            Log::Error("RENDER: cannot open font '" + fontPath_ + "': it " + (read.status == FileRead::Status::Missing ? "does not exist" : read.problem) +
                       "; texts are not drawn");
            return nullptr;
        }
    }
    SDL_RWops* bytes = SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
    TTF_Font* font = bytes ? TTF_OpenFontRW(bytes, 1, pixelSize) : nullptr;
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

SdlRenderer::Place SdlRenderer::Label(const std::string& text, int pixelSize, int outline) {
    if (text.empty()) return {};
    const auto key = std::make_tuple(text, pixelSize, outline);
    if (auto it = labels_.find(key); it != labels_.end()) return it->second;
    TTF_Font* font = Font(pixelSize);
    if (!font) return {};
    TTF_SetFontOutline(font, outline);
    SDL_Surface* s = AsRgba(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    TTF_SetFontOutline(font, 0);
    if (!s) return {};
    const Place place = s->w > 0 && s->h > 0 ? Upload(static_cast<const unsigned char*>(s->pixels), s->w, s->h) : Place{};
    SDL_FreeSurface(s);
    if (place.page >= 0) labels_[key] = place;
    return place;
}

void SdlRenderer::Add(const Place& place, const DrawVertex* triangles, size_t count, const unsigned char colour[4]) {
    Gpu& g = *gpu_;
    if (place.page < 0 || count == 0) return;
    if (g.batchPage != place.page) {
        Flush();
        g.batchPage = place.page;
    }
    Gpu::Page& page = g.pages[static_cast<size_t>(place.page)];
    page.lastUsed = frame_;
    lastPage_ = place.page;
    const float du = place.u1 - place.u0, dv = place.v1 - place.v0;
    for (size_t i = 0; i < count; ++i) {
        const DrawVertex& d = triangles[i];
        g.vertices.push_back({d.x, d.y, place.u0 + d.u * du, place.v0 + d.v * dv, {colour[0], colour[1], colour[2], colour[3]}});
    }
}

void SdlRenderer::Flush() {
    Gpu& g = *gpu_;
    if (g.vertices.empty()) return;
    const Gpu::Page& page = g.pages[static_cast<size_t>(g.batchPage)];
    g.Bind(page.texture, &counters_);
    g.usedPages.insert(g.batchPage);
    g.gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(Vertex)), g.vertices.data(), GL_STREAM_DRAW);
    g.gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.vertices.size()));
    ++counters_.drawCalls;
    g.vertices.clear();
}

void SdlRenderer::SetStencil(Stencil mode, int value) {
    Gpu& g = *gpu_;
    if (!g.hasStencil) mode = Stencil::Off;
    if (mode == g.stencil && (mode == Stencil::Off || value == g.stencilRef)) return;
    Flush();
    const gl::Functions& gl = g.gl;
    if (mode == Stencil::Off) {
        gl.Disable(GL_STENCIL_TEST);
    } else {
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilFunc(mode == Stencil::Write ? GL_ALWAYS : mode == Stencil::Inside ? GL_EQUAL : GL_NOTEQUAL, value, 0xFF);
        gl.StencilOp(GL_KEEP, GL_KEEP, mode == Stencil::Write ? GL_REPLACE : GL_KEEP);
    }
    const bool writing = mode == Stencil::Write;
    if (writing != (g.stencil == Stencil::Write)) {
        gl.ColorMask(!writing, !writing, !writing, !writing);
        const GLuint program = writing ? g.maskProgram : g.colourProgram;
        gl.UseProgram(program);
        g.usedProgram = program;
    }
    g.stencil = mode;
    g.stencilRef = value;
}

void SdlRenderer::SetScissor(const int* rect) {
    Gpu& g = *gpu_;
    const bool on = rect != nullptr;
    if (on == g.scissorOn && (!on || std::equal(rect, rect + 4, g.scissor))) return;
    Flush();
    if (on) {
        g.gl.Enable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom.
        g.gl.Scissor(rect[0], g.screenH - rect[1] - rect[3], rect[2], rect[3]);
        std::copy(rect, rect + 4, g.scissor);
    } else {
        g.gl.Disable(GL_SCISSOR_TEST);
    }
    g.scissorOn = on;
}

void SdlRenderer::Draw(World& world) {
    Gpu& g = *gpu_;
    counters_ = {};
    if (!g.ready || SDL_GL_MakeCurrent(window_, context_) != 0) return;
    // The renderer's clock runs with the game's frames (drawn or not), so that a page's staleness
    // means the same whether every frame is drawn (a window) or a few (pictures of moments).
    const uint64_t worldFrame = world.Time().frameCount;
    frame_ += &world == clockWorld_ && worldFrame > clockFrame_ ? worldFrame - clockFrame_ : 1;
    clockWorld_ = &world;
    clockFrame_ = worldFrame;
    assets_ = &world.GetAssets();
    if (assets_ == revisionOf_ && assets_->Revision() != revision_) {
        // Content changed on disk: every picture is rasterised again from what is there now.
        for (size_t i = 0; i < g.pages.size(); ++i) {
            if (!g.pages[i].pinned && g.pages[i].texture) EmptyPage(static_cast<int>(i));
        }
        reported_.clear();
    }
    revisionOf_ = assets_;
    revision_ = assets_->Revision();
    g.usedPages.clear();
    g.Restore();

    GLint bound = 0;
    g.gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (bound != 0) {  // someone left a target bound: the frame goes to the window's buffer
        g.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        ++counters_.targetSwitches;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w != g.screenW || h != g.screenH) {
        g.screenW = std::max(1, w);
        g.screenH = std::max(1, h);
        g.SetScale();
    }
    g.gl.Viewport(0, 0, g.screenW, g.screenH);
    // Bars around the view are black; the view itself is cleared to the workshop's wall colour.
    g.gl.ClearColor(0, 0, 0, 1);
    g.gl.ClearStencil(0);
    g.gl.StencilMask(0xFF);
    g.gl.Clear(GL_COLOR_BUFFER_BIT | (g.hasStencil ? GL_STENCIL_BUFFER_BIT : 0));
    stencilValue_ = 0;
    stencilMasks_.clear();

    const Viewport v = world.MainCamera().View();
    const int clip[4] = {static_cast<int>(std::floor(v.x)), static_cast<int>(std::floor(v.y)), static_cast<int>(std::ceil(v.width)),
                         static_cast<int>(std::ceil(v.height))};
    // The wall fills every pixel the view touches, as the view's clip does.
    const float x0 = static_cast<float>(clip[0]), y0 = static_cast<float>(clip[1]);
    const float x1 = x0 + static_cast<float>(clip[2]), y1 = y0 + static_cast<float>(clip[3]);
    const DrawVertex view[6] = {{x0, y0, 0, 0}, {x1, y0, 0, 0}, {x1, y1, 0, 0}, {x0, y0, 0, 0}, {x1, y1, 0, 0}, {x0, y1, 0, 0}};
    const unsigned char wall[4] = {0xF6, 0xE7, 0xD2, 255};
    Add(White(), view, 6, wall);
    SetScissor(clip);
    DrawWorld(world);
    SetStencil(Stencil::Off, 0);
    DrawUi(world, false);
    SetScissor(nullptr);
    DrawGui(world);
    SetScissor(clip);
    DrawUi(world, true);
    SetScissor(nullptr);
    Flush();
    counters_.texturesUsed = static_cast<int>(g.usedPages.size());
    counters_.texturesCached = static_cast<int>(pictures_.size() + labels_.size());
    counters_.pages = static_cast<int>(std::count_if(g.pages.begin(), g.pages.end(), [](const Gpu::Page& p) { return p.texture != 0; }));
}

void SdlRenderer::DrawPicture(const Camera& camera, const DrawItem& item, unsigned char cutoff) {
    PictureShape shape;
    PictureTriangles(camera, item, shape);
    const Place place = item.sprite.missing || !item.sprite.IsSet() ? Placeholder() : Picture(item.sprite.path, shape.pixelWidth, shape.pixelHeight);
    const unsigned char colour[4] = {ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), cutoff ? cutoff : ToByte(item.color.a)};
    Add(place, shape.triangles.data(), shape.triangles.size(), colour);
}

void SdlRenderer::WriteMasks(const Camera& camera, const std::vector<MaskShape>& masks) {
    std::vector<std::tuple<uint64_t, std::string, float, float, float, float, float>> key;
    for (const MaskShape& m : masks) {
        key.emplace_back((static_cast<uint64_t>(m.mask.Id().index) << 32) | m.mask.Id().generation, m.sprite.path, m.quad[0].x, m.quad[0].y, m.quad[2].x, m.quad[2].y, m.alphaCutoff);
    }
    if (stencilValue_ > 0 && key == stencilMasks_) return;
    // Each union gets a value of its own, so none needs clearing until the values run out.
    if (++stencilValue_ > 255) {
        SetStencil(Stencil::Off, 0);
        gpu_->gl.Clear(GL_STENCIL_BUFFER_BIT);
        stencilValue_ = 1;
    }
    SetStencil(Stencil::Write, stencilValue_);
    for (const MaskShape& m : masks) {
        // The cutoff travels in the vertex alpha; a texel's alpha must be above it.
        DrawPicture(camera, MaskPicture(m), static_cast<unsigned char>(std::clamp(std::lround(m.alphaCutoff * 255.0f), 0L, 255L)));
    }
    stencilMasks_ = std::move(key);
    ++counters_.stencilWrites;
}

void SdlRenderer::DrawWorld(World& world) {
    const Camera& camera = world.MainCamera();
    for (const DrawItem& item : BuildRenderList(world)) {
        const bool masked = masksEnabled_ && gpu_->hasStencil && item.maskInteraction != MaskInteraction::None;
        if (!masked || (item.maskInteraction == MaskInteraction::VisibleOutside && item.masks.empty())) {
            SetStencil(Stencil::Off, 0);
            DrawPicture(camera, item);
            continue;
        }
        if (item.maskInteraction == MaskInteraction::VisibleInside && item.masks.empty()) continue;  // nothing inside
        WriteMasks(camera, item.masks);
        SetStencil(item.maskInteraction == MaskInteraction::VisibleInside ? Stencil::Inside : Stencil::Outside, stencilValue_);
        DrawPicture(camera, item);
    }
}

void SdlRenderer::DrawText(const UiDrawItem& item) {
    const int pixels = LabelPixels(item), outline = LabelOutline(item);
    const Place fill = Label(item.text, pixels, 0);
    if (fill.page < 0) return;
    const Vec2 at = LabelCorner(item, fill.width, fill.height);
    auto rect = [](float x, float y, float w, float h, std::vector<DrawVertex>& out) {
        out = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y, 0, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
    };
    std::vector<DrawVertex> quad;
    const unsigned char alpha = ToByte(item.color.a);
    if (outline > 0) {
        const Place back = Label(item.text, pixels, outline);
        if (back.page >= 0) {
            const float o = static_cast<float>(outline);
            rect(at.x - o, at.y - o, static_cast<float>(back.width), static_cast<float>(back.height), quad);
            const unsigned char dark[4] = {kOutlineRgb[0], kOutlineRgb[1], kOutlineRgb[2], alpha};
            Add(back, quad.data(), quad.size(), dark);
        }
    }
    // The outline's rasterising may have emptied the page the fill was on.
    const Place again = Label(item.text, pixels, 0);
    rect(at.x, at.y, static_cast<float>(again.width), static_cast<float>(again.height), quad);
    const unsigned char colour[4] = {ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), alpha};
    Add(again, quad.data(), quad.size(), colour);
}

void SdlRenderer::DrawUi(World& world, bool overlays) {
    UiSystem* ui = world.FindSystem<UiSystem>();
    if (!ui) return;
    std::vector<DrawVertex> triangles;
    for (const UiDrawItem& item : ui->DrawList(*this)) {
        if ((item.canvasOrder >= kOverlayCanvasOrder) != overlays) continue;
        if (item.kind != UiDrawItem::Kind::Image) {
            DrawText(item);
            continue;
        }
        ImageTriangles(item, triangles);
        if (triangles.empty()) continue;
        // Without a picture, a flat shape in the image's colour.
        const Place place = item.sprite.empty() ? White() : Picture(item.sprite, QuantisePixels(item.rect.width), QuantisePixels(item.rect.height));
        const unsigned char colour[4] = {ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), ToByte(item.color.a)};
        Add(place, triangles.data(), triangles.size(), colour);
    }
}

void SdlRenderer::DrawGui(World& world) {
    for (const GuiDrawing& d : world.GetGui().SortedDrawings()) {
        const int w = static_cast<int>(std::lround(d.rect.width));
        const int h = static_cast<int>(std::lround(d.rect.height));
        const Place place = Picture(d.texture, std::min(w, 64), std::min(h, 64));
        const ScreenRect& r = d.rect;
        const DrawVertex quad[6] = {{r.x, r.y, 0, 0}, {r.x + r.width, r.y, 1, 0}, {r.x + r.width, r.y + r.height, 1, 1},
                                    {r.x, r.y, 0, 0}, {r.x + r.width, r.y + r.height, 1, 1}, {r.x, r.y + r.height, 0, 1}};
        const unsigned char colour[4] = {ToByte(d.color.r), ToByte(d.color.g), ToByte(d.color.b), ToByte(d.color.a)};
        Add(place, quad, 6, colour);
    }
}

bool SdlRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    Gpu& g = *gpu_;
    if (!g.ready || SDL_GL_MakeCurrent(window_, context_) != 0) return false;
    Flush();
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.assign(row * static_cast<size_t>(height), 0);
    g.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's errors are asked for only here, where the frame is waited for anyway: in a browser the
    // question itself waits for the GPU.
    if (const GLenum error = g.gl.GetError(); error != GL_NO_ERROR) {
        if (reported_.insert("gl error").second) Log::Error("RENDER: GL reported error " + std::to_string(error) + " drawing or reading a frame");
        return false;
    }
    // GL gives rows from the bottom.
    std::vector<unsigned char> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = &rgba[static_cast<size_t>(y) * row];
        unsigned char* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    bool ok = ReadPixels(rgba, w, h);
    if (ok) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        ok = s && IMG_SavePNG(s, path.c_str()) == 0;
        if (s) SDL_FreeSurface(s);
    }
    if (!ok) {
        Log::Error("RENDER: cannot write screenshot '" + path + "': " + SDL_GetError());
        return false;
    }
    Log::Info("RENDER: screenshot " + path);
    return true;
}

// The tool's drawing: flat shapes and lines on the white block, texts rasterised as they come (they
// change every frame, live values) into a scratch texture of their own, drawn at once.
class SdlRenderer::ToolCanvas final : public OverlayCanvas {
public:
    explicit ToolCanvas(SdlRenderer& r) : r_(r) { SDL_GL_GetDrawableSize(r_.window_, &width_, &height_); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void FillRect(Vec2 topLeft, Vec2 size, Color color) override { Quad(topLeft, {topLeft.x + size.x, topLeft.y}, topLeft + size, {topLeft.x, topLeft.y + size.y}, color); }
    void Line(Vec2 from, Vec2 to, Color color) override {
        // A one-pixel band along the line.
        const Vec2 d = to - from;
        const float length = std::hypot(d.x, d.y);
        if (length <= 0) return FillRect(from, {1, 1}, color);
        const Vec2 n{-d.y / length * 0.5f, d.x / length * 0.5f};
        const Vec2 a{from.x + 0.5f, from.y + 0.5f}, b{to.x + 0.5f, to.y + 0.5f};
        Quad(a + n, b + n, b - n, a - n, color);
    }
    float Text(Vec2 topLeft, const std::string& text, int pixelSize, Color color) override {
        TTF_Font* font = text.empty() ? nullptr : r_.Font(pixelSize);
        if (!font) return 0;
        SDL_Surface* s = AsRgba(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!s) return 0;
        const float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
        Gpu& g = *r_.gpu_;
        r_.Flush();
        if (g.scratchPage < 0) {
            Gpu::Page page;
            page.pinned = true;
            g.pages.push_back(std::move(page));
            g.scratchPage = static_cast<int>(g.pages.size()) - 1;
        }
        Gpu::Page& page = g.pages[static_cast<size_t>(g.scratchPage)];
        if (!page.texture) page.texture = g.NewTexture(1, 1, false);
        g.Bind(page.texture, &r_.counters_);
        g.gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
        page.width = s->w;
        page.height = s->h;
        SDL_FreeSurface(s);
        Place place;
        place.page = g.scratchPage;
        const DrawVertex quad[6] = {{topLeft.x, topLeft.y, 0, 0}, {topLeft.x + w, topLeft.y, 1, 0}, {topLeft.x + w, topLeft.y + h, 1, 1},
                                    {topLeft.x, topLeft.y, 0, 0}, {topLeft.x + w, topLeft.y + h, 1, 1}, {topLeft.x, topLeft.y + h, 0, 1}};
        const unsigned char colour[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
        r_.Add(place, quad, 6, colour);
        r_.Flush();  // the next text replaces the scratch texture
        return w;
    }

private:
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
        const DrawVertex quad[6] = {{a.x, a.y, 0, 0}, {b.x, b.y, 0, 0}, {c.x, c.y, 0, 0}, {a.x, a.y, 0, 0}, {c.x, c.y, 0, 0}, {d.x, d.y, 0, 0}};
        const unsigned char colour[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
        r_.Add(r_.White(), quad, 6, colour);
    }
    SdlRenderer& r_;
    int width_ = 0, height_ = 0;
};

void SdlRenderer::DrawTool(World& world, FrontEndTool& tool) {
    if (!gpu_->ready || SDL_GL_MakeCurrent(window_, context_) != 0) return;
    assets_ = &world.GetAssets();
    SetStencil(Stencil::Off, 0);
    SetScissor(nullptr);
    ToolCanvas canvas(*this);
    tool.Draw(world, canvas);
    Flush();
}

}  // namespace engine
