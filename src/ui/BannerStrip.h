#pragma once
#include "platform/ui/Rect.h"

namespace sl {
class World;
}

namespace Ondrel::UI {

// Where the stand-in banner advert sits while one is shown: a strip across the bottom of the
// screen, as tall as a 50-point banner on a phone 360 points wide. The screens keep their
// controls above it; the window draws it.
class BannerStrip {
public:
    static constexpr float kHeightPerWidth = 50.0f / 360.0f;
    static bool Shown(sl::World& world);
    // Screen pixels from the bottom-left, at the bottom of the safe area; empty (zero height)
    // while no banner is shown.
    static sl::Rect ScreenRect(sl::World& world);
    static sl::Rect ScreenRect(int width, int height);
};

}  // namespace Ondrel::UI
