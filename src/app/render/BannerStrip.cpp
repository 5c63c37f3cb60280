/*
 * Draws the banner's place on the screen as two flat quads in window pixels, and nothing while the
 * banner is not shown.
 */
#include "app/render/BannerStrip.h"

#include <algorithm>

#include "app/render/SpriteLibrary.h"
#include "app/render/UiBatch.h"
#include "platform/loop/World.h"
#include "ui/BannerStrip.h"

namespace stompline {

void DrawBannerStrip(sl::World& world, gfx::SpriteLibrary& sprites, gfx::UiBatch& out) {
    if (!Ondrel::UI::BannerStrip::Shown(world)) return;
    const sl::Rect r = Ondrel::UI::BannerStrip::ScreenRect(world);
    const gfx::SpriteInfo& white = sprites.Find("");
    const gfx::UiMapping pixels(1.0f);
    const auto quad = [&](float y, float height, const sl::Color& c) {
        out.AddQuad(pixels, r.x, y, r.width, height, white.u0, white.v0, white.u1, white.v1, c);
    };
    quad(r.y, r.height, sl::Color(0.9f, 0.91f, 0.93f, 1.0f));
    // The darker edge line goes second to lie over the strip: 3 pixels at a height of 100, and
    // never under 1.
    quad(r.yMax() - std::max(1.0f, 0.03f * r.height), std::max(1.0f, 0.03f * r.height),
         sl::Color(0.55f, 0.57f, 0.6f, 1.0f));
}

}  // namespace stompline
