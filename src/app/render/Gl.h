#pragma once
#include <epoxy/gl.h>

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
