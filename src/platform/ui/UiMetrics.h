#pragma once
#include <functional>
#include <string>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Math.h"

namespace sl {

// Measures text and sprites for UI layout. Headless runs use fixed proportional advances;
// the window sets the real glyph advances of its font and the sizes of its sprite images,
// so that layout, link lookup and drawing agree.
class UiMetrics : public WorldSystem {
public:
    // Horizontal advance of one glyph at a font size, in canvas units.
    using AdvanceFn = std::function<float(char32_t codepoint, float fontSize, bool bold)>;
    // Size in pixels of a sprite image; false when the sprite is unknown.
    using SpriteSizeFn = std::function<bool(const std::string& sprite, Vec2& size)>;

    explicit UiMetrics(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    void SetGlyphAdvance(AdvanceFn fn);
    void SetSpriteSize(SpriteSizeFn fn);

    float Advance(char32_t codepoint, float fontSize, bool bold) const;
    // Inline sprites (<sprite=N>) are square, one font size wide.
    float SpriteAdvance(float fontSize) const { return fontSize; }
    float LineHeight(float fontSize) const { return fontSize * lineSpacing; }
    // Distance from the top of a line box down to its baseline, as a fraction of the line height.
    float BaselineFromTop() const { return baselineFromTop; }
    bool SpriteSize(const std::string& sprite, Vec2& size) const;

    // Bumped whenever a hook changes, so cached layouts are redone.
    unsigned version() const { return version_; }

    float lineSpacing = 1.2f;
    float baselineFromTop = 0.8f;

private:
    AdvanceFn advance_;
    SpriteSizeFn spriteSize_;
    unsigned version_ = 1;
};

}  // namespace sl
