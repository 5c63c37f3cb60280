#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace stompline {

// RGB rows of the framebuffer, top row first.
std::vector<uint8_t> ReadFramebufferRgb(GLuint framebuffer, int width, int height);
// False with a reason when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbTopDown,
              std::string& error);

}  // namespace stompline
