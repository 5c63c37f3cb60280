#pragma once
#include <string>

#include "app/render/FontAtlas.h"
#include "app/render/Gl.h"
#include "app/render/UiBatch.h"

namespace stompline::gfx {

// Draws a UI batch over whatever is in the bound framebuffer, in window pixels.
class UiRenderer {
public:
    bool Init(FontAtlas& atlas, std::string& error);
    void Draw(FontAtlas& atlas, const UiBatch& batch, int width, int height);
    int drawCalls() const { return drawCalls_; }

private:
    void UploadAtlas(FontAtlas& atlas);
    Program program_;
    VertexArray vao_;
    Buffer buffer_;
    size_t capacity_ = 0;
    Texture texture_;
    GLint viewport_ = -1, atlasUniform_ = -1;
    int drawCalls_ = 0;
};

}  // namespace stompline::gfx
