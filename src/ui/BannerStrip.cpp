#include "ui/BannerStrip.h"

#include <algorithm>

#include "platform/loop/World.h"
#include "platform/sdk/BrisvaleManager.h"

namespace Ondrel::UI {

bool BannerStrip::Shown(sl::World&) {
    const sl::BrisvaleManager* sdk = sl::BrisvaleManager::Instance();
    return sdk && sdk->bannerVisible();
}

sl::Rect BannerStrip::ScreenRect(int width, int height) {
    const float w = static_cast<float>(std::max(width, 0));
    // A landscape or very flat window would otherwise lose a third of itself to the strip.
    const float h = std::min(w * kHeightPerWidth, 0.12f * static_cast<float>(std::max(height, 0)));
    return {0, 0, w, h};
}

sl::Rect BannerStrip::ScreenRect(sl::World& world) {
    if (!Shown(world)) return {};
    // Above the home bar and clear of rounded corners, where the screens keep their controls above it.
    const sl::Rect safe = world.time().safeArea();
    sl::Rect r = ScreenRect(static_cast<int>(safe.width), static_cast<int>(safe.height));
    r.x = safe.x;
    r.y = safe.y;
    return r;
}

}  // namespace Ondrel::UI
