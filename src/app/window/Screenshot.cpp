/*
 * Reads a framebuffer back as RGB bytes, turns the rows top-down and writes such a picture as a
 * PNG. Both functions rely on rows of exactly width * 3 bytes with no padding.
 */
#include "app/window/Screenshot.h"

#include <cerrno>
#include <cstring>

#include "stb_image_write.h"

namespace stompline {

std::vector<uint8_t> ReadFramebufferRgb(GLuint framebuffer, int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (framebuffer == 0) glReadBuffer(GL_BACK);
    // GL pads rows to 4 bytes by default: 5 pixels would take 16 bytes instead of 15, and the read
    // would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // GL counts rows from the bottom; image files from the top.
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> flipped(rows.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&flipped[static_cast<size_t>(y) * stride], &rows[static_cast<size_t>(height - 1 - y) * stride],
                    stride);
    }
    return flipped;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbTopDown,
              std::string& error) {
    if (rgbTopDown.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "the picture has the wrong size";
        return false;
    }
    // Cleared first, so an error left by an earlier call is not reported as the reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 3, rgbTopDown.data(), width * 3)) {
        error = errno ? std::strerror(errno) : "write failed";
        return false;
    }
    return true;
}

}  // namespace stompline
