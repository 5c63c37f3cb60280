/*
 * Works out the colour a graphic shows from its own colour, the tint of the Selectable driving it
 * and the canvas groups above it, and ensures its object has a RectTransform.
 */
#include "platform/ui/Graphic.h"

#include "platform/data/FieldSet.h"
#include "platform/object/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace sl {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

Color Graphic::TintedColor() const {
    Color c = color();
    const Selectable* s = tintSource_.Get();
    // tintSource_ alone is not enough: the Selectable must also name this graphic as its
    // targetGraphic, or the tint is left out.
    if (s && s->isActiveAndEnabled() && s->targetGraphic.Get() == this) {
        const Color t = s->CurrentTint();
        c = Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a);
    }
    return c;
}

Color Graphic::DrawColor() const {
    Color c = TintedColor();
    // A canvas walk carries this same product as UiNode::alpha; applying both would fade twice.
    c.a *= CanvasGroup::Effective(gameObject()).alpha;
    return c;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Graphic::Fields(FieldSet& f) {
    f.Field("color", color_);
    f.Field("raycastTarget", raycastTarget);
}

}  // namespace sl
