#include "platform/ui/UiMetrics.h"

namespace sl {

void UiMetrics::SetGlyphAdvance(AdvanceFn fn) {
    advance_ = std::move(fn);
    ++version_;
}

void UiMetrics::SetSpriteSize(SpriteSizeFn fn) {
    spriteSize_ = std::move(fn);
    ++version_;
}

float UiMetrics::Advance(char32_t codepoint, float fontSize, bool bold) const {
    if (advance_) return advance_(codepoint, fontSize, bold);
    // A plain proportional guess: half an em per glyph, a quarter for a space, a little wider in bold.
    if (codepoint == U' ') return fontSize * 0.25f;
    if (codepoint == U'\t') return fontSize * 1.0f;
    return fontSize * (bold ? 0.55f : 0.5f);
}

bool UiMetrics::SpriteSize(const std::string& sprite, Vec2& size) const {
    return spriteSize_ && spriteSize_(sprite, size) && size.x > 0 && size.y > 0;
}

}  // namespace sl
