/*
 * Writes the multiplier text and animates its content object: Show grows it from nothing, Hide
 * swells it, shrinks it away and then deactivates it.
 */
#include "world/finish/MultiplierUI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

SL_REGISTER_COMPONENT(MultiplierUI);

void MultiplierUI::Fields(sl::FieldSet& f) {
    f.Field("content", content);
    f.Field("multiplierTxt", multiplierTxt);
    f.Field("startText", startText);
}

void MultiplierUI::Start() { SetMultiplierText(startText); }

void MultiplierUI::SetMultiplierText(const std::string& text) {
    // The "x" is added here, so callers pass the bare number: "1.0" shows as "x1.0".
    if (multiplierTxt) multiplierTxt->SetText("x" + text);
}

void MultiplierUI::Show() {
    sl::Transform* c = content.Get();
    if (!c) return;
    // Zeroed before activation, so the label does not flash at its old size.
    c->SetLocalScale(sl::Vec3(0.0f));
    c->gameObject().SetActive(true);
    sl::Tween::Scale(*c, 1.0f, 0.4f).SetEase(sl::Ease::InExpo).SetUnscaled(true);
}

void MultiplierUI::Hide() {
    sl::Transform* c = content.Get();
    if (!c) return;
    sl::Transform* t = c;
    // The steps run in turn, 0.5 s each, so the object stays active for the whole second.
    sl::Tween::NewSequence(*this)
        .Append(sl::Tween::Scale(*c, 1.3f, 0.5f).SetEase(sl::Ease::InOutExpo))
        .Append(sl::Tween::Scale(*c, 0.0f, 0.5f).SetEase(sl::Ease::InExpo))
        .SetUnscaled(true)
        .OnComplete([t] { t->gameObject().SetActive(false); });
}
