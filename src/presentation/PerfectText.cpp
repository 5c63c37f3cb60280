/*
 * Pops a random line of praise onto a label, swings it, and fades it out. Show sets the text,
 * activates the label, then runs two tween sequences side by side: the swing and the scale jump.
 * The end of the jump, not of the swing, starts the HideText routine, which deactivates the label.
 */
#include "presentation/PerfectText.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

SL_REGISTER_COMPONENT(PerfectText);

void PerfectText::Fields(sl::FieldSet& f) {
    f.Field("perfectText", perfectText);
    f.Field("jumpScale", jumpScale);
    f.Field("leftZRotate", leftZRotate);
    f.Field("rightZRotate", rightZRotate);
    f.Field("rotateSpeed", rotateSpeed);
    f.Field("jumpSpeed", jumpSpeed);
    f.Field("textVariation", textVariation);
}

void PerfectText::Start() {
    if (perfectText) perfectText->SetText("");
}

void PerfectText::Show() {
    if (!perfectText) return;
    SetRandomTextFromList();
    ShowText();
    RotateText();
    sl::Transform& t = perfectText->transform();
    // The callback runs later, so it holds references and checks that both objects still exist.
    sl::Ref<PerfectText> self(this);
    sl::Ref<sl::Text> label = perfectText;
    sl::Tween::NewSequence(*this)
        .Append(sl::Tween::Scale(t, jumpScale, jumpSpeed))
        .Append(sl::Tween::Scale(t, 1.0f, jumpSpeed))
        .OnComplete([self, label] {
            if (self && label) self->StartRoutine(self->HideText(label.Get()));
        });
}

void PerfectText::SetRandomTextFromList() {
    if (!perfectText || textVariation.empty()) return;
    // The index relies on Range leaving out its upper bound: ten lines give 0 to 9.
    const int i = world().random().Range(0, static_cast<int>(textVariation.size()));
    perfectText->SetText(textVariation[static_cast<size_t>(i)]);
}

void PerfectText::ShowText() {
    if (!perfectText) return;
    // HideText left the object inactive and its alpha lowered, so both are restored here.
    perfectText->gameObject().SetActive(true);
    perfectText->SetColor(sl::Color::White());
}

void PerfectText::RotateText() {
    if (!perfectText) return;
    sl::Transform& t = perfectText->transform();
    // Only z swings; x and y keep their present angles.
    const sl::Vec3 e = t.localEulerAngles();
    const float left = world().random().Range(leftZRotate.x, leftZRotate.y);
    const float right = world().random().Range(rightZRotate.x, rightZRotate.y);
    sl::Tween::NewSequence(*this)
        .Append(sl::Tween::LocalRotate(t, {e.x, e.y, left}, rotateSpeed))
        .Append(sl::Tween::LocalRotate(t, {e.x, e.y, right}, rotateSpeed))
        .Append(sl::Tween::LocalRotate(t, {e.x, e.y, 0.0f}, rotateSpeed));
}

sl::Routine PerfectText::HideText(sl::Text* label) {
    sl::Ref<sl::Text> text(label);
    while (text && text->alpha() >= 0.0f) {
        // The step is per frame, not per second: going from 1.0 to 0.5 takes 10 frames.
        text->SetAlpha(text->alpha() - 0.05f);
        co_await sl::NextFrame();
    }
    if (text) text->gameObject().SetActive(false);
}
