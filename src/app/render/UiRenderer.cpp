/*
 * Draws the UI's whole vertex list in one call from one atlas texture, blending with premultiplied
 * alpha. Init needs a current GL context and must succeed before Draw; it sends the complete atlas
 * once, and each Draw then sends the rows changed since, ahead of the vertices that may use them.
 */
#include "app/render/UiRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace stompline::gfx {

namespace {
// Scales window pixels to clip space: in a viewport 1440 wide, x = 360 lands at -0.5. Both origins
// are at the bottom left, so y needs no flip.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSdf;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out float vSdf;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSdf = aSdf;
    gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The glyph edge lies at a distance value of 0.5: with vSdf at 0.1, alpha up to 0.4 vanishes and
// from 0.6 is solid. The colour leaves multiplied by its alpha, which the GL_ONE blend in Draw
// depends on; change the two together.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vSdf;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
    vec4 t = texture(uAtlas, vUv);
    if (vSdf > 0.0) t.a = smoothstep(0.5 - vSdf, 0.5 + vSdf, t.a);
    vec4 c = t * vColor;
    oColor = vec4(c.rgb * c.a, c.a);
}
)";
}  // namespace

bool UiRenderer::Init(FontAtlas& atlas, std::string& error) {
    program_ = BuildProgram("ui", (ShaderHeader() + std::string(kUiVs)).c_str(),
                            (ShaderHeader() + std::string(kUiFs)).c_str(), error);
    if (!program_) return false;
    viewport_ = glGetUniformLocation(program_.get(), "uViewport");
    atlasUniform_ = glGetUniformLocation(program_.get(), "uAtlas");
    vao_ = MakeVertexArray();
    buffer_ = MakeBuffer();
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    // Each pointer call records the buffer bound at that moment, so buffer_ has to be bound first.
    // Locations 0 to 3 match the layout numbers in kUiVs.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE turns the bytes back into 0..1, undoing PackColor's scaling.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, sdf)));
    glBindVertexArray(0);

    texture_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    // The texture has a single level, so the filter must not ask for mipmaps; the default one does
    // and would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    int first = 0, rows = 0;
    // The full image has just gone up, so the pending rows are taken and dropped; otherwise the
    // first Draw would send them again.
    atlas.TakeDirtyRows(first, rows);
    return true;
}

void UiRenderer::UploadAtlas(FontAtlas& atlas) {
    int first = 0, rows = 0;
    if (!atlas.TakeDirtyRows(first, rows)) return;
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows are sent at full atlas width, so the source is simply offset by the rows before the
    // first changed one, at 4 bytes a pixel.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kAtlasSize, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    atlas.pixels().data() + static_cast<size_t>(first) * FontAtlas::kAtlasSize * 4);
}

void UiRenderer::Draw(FontAtlas& atlas, const UiBatch& batch, int width, int height) {
    drawCalls_ = 0;
    // Comes before the early return, so atlas changes reach the texture even in a frame with
    // nothing to draw.
    UploadAtlas(atlas);
    if (batch.vertices().empty() || width <= 0 || height <= 0) return;
    const size_t bytes = batch.vertices().size() * sizeof(UiVertex);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    // At least doubles when it grows, so a slowly growing UI seldom changes the size: 24,000 bytes
    // with 26,400 needed becomes 48,000. It does not shrink.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // Passing null gives the buffer fresh storage, so the driver need not wait for a draw still
    // reading the last frame's vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.vertices().data());
    glViewport(0, 0, width, height);
    // Every vertex has the same depth, so order alone decides what is on top. Culling is off
    // because a mirroring map reverses the winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.get());
    glUniform2f(viewport_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(atlasUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    glBindVertexArray(vao_.get());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices().size()));
    ++drawCalls_;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace stompline::gfx
