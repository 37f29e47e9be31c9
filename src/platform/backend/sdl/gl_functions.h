// The OpenGL ES 2.0 calls the renderer makes, and nothing beyond them: the subset WebGL 1 offers,
// so the window, the offscreen pictures and the page draw through the same calls. On the desktop
// they are looked up in the driver of the current context; in the browser they are the page's
// WebGL bindings.
#pragma once

#include <SDL2/SDL_opengles2.h>

namespace engine::gl {

#define ATELIER_GL_CALLS(X)                                                                                                        \
    X(ActiveTexture) X(AttachShader) X(BindAttribLocation) X(BindBuffer) X(BindFramebuffer) X(BindTexture) X(BlendFuncSeparate) \
    X(BufferData) X(Clear) X(ClearColor) X(ClearStencil) X(ColorMask) X(CompileShader) X(CreateProgram) X(CreateShader)         \
    X(DeleteBuffers) X(DeleteProgram) X(DeleteShader) X(DeleteTextures) X(Disable) X(DrawArrays) X(Enable)                      \
    X(EnableVertexAttribArray) X(GenBuffers) X(GenTextures) X(GetError) X(GetIntegerv) X(GetProgramInfoLog) X(GetProgramiv)    \
    X(GetShaderInfoLog) X(GetShaderiv) X(GetString) X(GetUniformLocation) X(LinkProgram) X(PixelStorei) X(ReadPixels)           \
    X(Scissor) X(ShaderSource) X(StencilFunc) X(StencilMask) X(StencilOp) X(TexImage2D) X(TexParameteri) X(TexSubImage2D)       \
    X(Uniform1i) X(Uniform2f) X(UseProgram) X(VertexAttribPointer) X(Viewport)

struct Functions {
#define ATELIER_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    ATELIER_GL_CALLS(ATELIER_GL_MEMBER)
#undef ATELIER_GL_MEMBER
    // Looks every call up for the current context. False, naming the first one missing in
    // `missing`, when the driver lacks one.
    bool Load(const char*& missing);
};

}  // namespace engine::gl
