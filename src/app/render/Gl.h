#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <utility>

namespace stompline::gfx {

// Owns one GL object name; deletes it with the matching call when dropped.
template <void (*Delete)(GLuint)>
class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint id) : id_(id) {}
    ~GlHandle() { Reset(); }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    GlHandle(GlHandle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    GlHandle& operator=(GlHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset(GLuint id = 0) {
        if (id_) Delete(id_);
        id_ = id;
    }

private:
    GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteRenderbuffer(GLuint id);
void DeleteProgram(GLuint id);

using Buffer = GlHandle<DeleteBuffer>;
using VertexArray = GlHandle<DeleteVertexArray>;
using Texture = GlHandle<DeleteTexture>;
using Framebuffer = GlHandle<DeleteFramebuffer>;
using Renderbuffer = GlHandle<DeleteRenderbuffer>;
using Program = GlHandle<DeleteProgram>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();
Framebuffer MakeFramebuffer();
Renderbuffer MakeRenderbuffer();

// Fills the buffer bound to target with bytes of data (none: an empty store). WebGL 2, which
// Emscripten hands its whole memory with an offset, reads a length of 0 as "up to the end": an
// empty upload there would copy the rest of the program's memory to the GPU process every frame.
void BufferData(GLenum target, size_t bytes, const void* data, GLenum usage);

// The first lines of every shader: GLSL 3.30 core on the desktop, GLSL ES 3.00 in the browser.
const char* ShaderHeader();

// Compiles and links a vertex and fragment shader; an empty program and the log in error on failure.
Program BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

// A colour (and optionally depth) target of a given size, rebuilt when the size changes.
class RenderTarget {
public:
    // False when the driver refuses the attachment combination.
    bool Ensure(int width, int height, bool withDepth);
    GLuint framebuffer() const { return fbo_.get(); }
    GLuint colorTexture() const { return color_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Framebuffer fbo_;
    Texture color_;
    Renderbuffer depth_;
    int width_ = 0, height_ = 0;
    bool withDepth_ = false;
};

}  // namespace stompline::gfx
