/*
 * Turns a progress value or a count into an animated bar fill and a formatted label. Both
 * SetProgress overloads go through FillTo, which limits the fill to 0..1, while the label gets the
 * numbers as they were passed.
 */
#include "ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/UIFormat.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(ProgressBar);

namespace {
std::string Number(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    return buf;
}
}  // namespace

void ProgressBar::Fields(sl::FieldSet& f) {
    f.Field("bar", bar);
    f.Field("text", text);
    f.Field("format", format);
    f.Field("fillDuration", fillDuration);
}

void ProgressBar::FillTo(float amount) {
    if (!bar) return;
    // std::clamp would let a NaN through, so non-finite amounts become 0 beforehand.
    if (!std::isfinite(amount)) amount = 0;
    amount = std::clamp(amount, 0.0f, 1.0f);
    // Two tweens on one bar would compete for its fill, so the newest target replaces the earlier
    // one.
    sl::Tween::KillTweensOf(static_cast<sl::IFillTarget&>(*bar));
    if (fillDuration <= 0) {
        bar->fillAmount = amount;
        return;
    }
    sl::Tween::Fill(*bar, amount, fillDuration);
}

void ProgressBar::SetProgress(float progress) {
    FillTo(progress);
    if (text) text->text = FormatLabel(format, {Number(progress)});
}

void ProgressBar::SetProgress(int current, int count) {
    // 3 of 4 fills 0.75; 5 of 4 fills the bar completely while the label still gets 5 and 4.
    FillTo(count > 0 ? static_cast<float>(current) / static_cast<float>(count) : 0.0f);
    if (text) text->text = FormatLabel(format, {std::to_string(current), std::to_string(count)});
}

}  // namespace Ondrel::UI
