/*
 * Rewrites the loading label on each update with zero to three dots, derived from game time so
 * that no counter has to be kept.
 */
#include "ui/LoadingScreen.h"

#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/Time.h"
#include "platform/ui/Text.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(LoadingScreen);

void LoadingScreen::Fields(sl::FieldSet& f) {
    f.Field("loadingTMP", loadingTMP);
    f.Field("loadingText", loadingText);
    f.Field("dotsSpeed", dotsSpeed);
}

void LoadingScreen::Update() {
    if (!loadingTMP) return;
    std::string label = loadingText;
    const double steps = std::fmod(static_cast<double>(time().time()) * dotsSpeed, 4.0);
    // At speed 2 and 3.7 s, fmod(7.4, 4) is 3.4, which gives three dots. A non-finite value must
    // not be cast to int, so it gives none.
    int n = std::isfinite(steps) ? static_cast<int>(std::floor(steps)) : 0;
    if (n < 0) n += 4;  // a negative speed counts down through the same four steps
    label.append(static_cast<size_t>(n), '.');
    loadingTMP->SetText(std::move(label));
}

}  // namespace Ondrel::UI
