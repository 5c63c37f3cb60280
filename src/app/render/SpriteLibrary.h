#pragma once
#include <map>
#include <set>
#include <string>

#include "app/render/FontAtlas.h"
#include "platform/object/Math.h"

namespace stompline::gfx {

// The pictures UI images name. Built in: "" (a plain rect), "coin", "circle", and "rounded",
// "button" and "panel" (a rounded rect drawn 9-sliced). Any other name is the picture
// <content>/sprites/<name>.png, loaded once into the atlas. A name that is neither draws as a plain
// rect in the image's colour, with one warning.
class SpriteLibrary {
public:
    static constexpr int kMaxPictureSize = 512;

    SpriteLibrary(FontAtlas& atlas, std::string contentDir) : atlas_(atlas), contentDir_(std::move(contentDir)) {}
    const SpriteInfo& Find(const std::string& name);
    // Pixel size of a known picture (for images that keep their aspect).
    bool Size(const std::string& name, sl::Vec2& size);

    // Names that may become a file path: letters, digits, '_', '-', '.', '/' between parts; no "..".
    static bool IsSafeName(const std::string& name);

private:
    const SpriteInfo* Load(const std::string& name);
    FontAtlas& atlas_;
    std::string contentDir_;
    std::map<std::string, SpriteInfo> loaded_;
    std::set<std::string> missing_;
};

}  // namespace stompline::gfx
