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
    return ScreenRect(world.time().screenWidth(), world.time().screenHeight());
}

}  // namespace Ondrel::UI
