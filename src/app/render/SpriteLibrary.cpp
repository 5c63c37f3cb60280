/*
 * Turns a picture name into its place in the shared atlas, falling back to the white sprite so the
 * caller has something to draw. Find answers the built-in names itself and passes the rest to
 * Load, which checks the name, reads the PNG and adds it to the atlas. Successes and failures are
 * both remembered, so the disk is tried once per name.
 */
#include "app/render/SpriteLibrary.h"

#include <filesystem>

#include "platform/device/Log.h"
#include "stb_image.h"

namespace stompline::gfx {

// Single dots pass but pairs do not: "shop/gem.v2" is accepted, while "a/../b" and "a//b" are
// refused.
bool SpriteLibrary::IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    return name.find("..") == std::string::npos && name.find("//") == std::string::npos;
}

const SpriteInfo& SpriteLibrary::Find(const std::string& name) {
    if (name.empty()) return atlas_.Sprite(BuiltinSprite::White);
    if (name == "coin") return atlas_.Sprite(BuiltinSprite::Coin);
    if (name == "circle") return atlas_.Sprite(BuiltinSprite::Circle);
    if (name == "rounded" || name == "button" || name == "panel") return atlas_.Sprite(BuiltinSprite::RoundedRect);
    if (const SpriteInfo* s = Load(name)) return *s;
    return atlas_.Sprite(BuiltinSprite::White);
}

bool SpriteLibrary::Size(const std::string& name, sl::Vec2& size) {
    const SpriteInfo& s = Find(name);
    // Compares addresses, not contents: Find hands back the atlas's White entry for an empty or
    // unusable name, and size is then left untouched.
    if (&s == &atlas_.Sprite(BuiltinSprite::White)) return false;
    size = sl::Vec2(static_cast<float>(s.width), static_cast<float>(s.height));
    return true;
}

const SpriteInfo* SpriteLibrary::Load(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
    if (missing_.count(name)) return nullptr;
    missing_.insert(name);  // until it loads: a fault is reported once
    if (!IsSafeName(name)) {
        sl::Log::Warning("UI sprite \"{}\" is not a usable picture name; drawing a plain rect", name);
        return nullptr;
    }
    const std::string path = contentDir_ + "/sprites/" + name + ".png";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        sl::Log::Warning("UI sprite \"{}\" has no picture {}; drawing a plain rect", name, path);
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // Asks for four channels whatever the file holds, so the atlas gets RGBA.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        sl::Log::Warning("UI sprite {} cannot be read ({}); drawing a plain rect", path, stbi_failure_reason());
        return nullptr;
    }
    SpriteInfo info;
    const bool fits = w <= kMaxPictureSize && h <= kMaxPictureSize && atlas_.AddImage(pixels, w, h, 0, info);
    stbi_image_free(pixels);
    if (!fits) {
        sl::Log::Warning("UI sprite {} ({}x{}) does not fit the atlas (at most {} pixels a side); drawing a plain rect",
                         path, w, h, kMaxPictureSize);
        return nullptr;
    }
    missing_.erase(name);
    // A std::map does not move its entries as it grows, so references handed out earlier survive
    // later loads.
    return &loaded_.emplace(name, info).first->second;
}

}  // namespace stompline::gfx
