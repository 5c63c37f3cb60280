#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

class Canvas;
class RectTransform;
class Selectable;

// A UI element with a colour (images, texts). Routines and tweens fade it through this.
class Graphic : public Component {
public:
    virtual Color color() const { return color_; }
    virtual void SetColor(const Color& c) { color_ = c; }
    float alpha() const { return color().a; }
    // Only the alpha changes; the colour stays.
    void SetAlpha(float a) {
        Color c = color();
        c.a = a;
        SetColor(c);
    }

    // Whether the pointer event system may pick this element.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas it is drawn on, or null.
    Canvas* canvas() const;
    // The colour times the tint of an enabled button or toggle that drives this graphic.
    Color TintedColor() const;
    // What the renderer draws: the tinted colour with the canvas groups' alpha folded in.
    Color DrawColor() const;

    // Adds the RectTransform every UI element needs when the object lacks one.
    void Awake() override;
    void Fields(FieldSet& f) override;

protected:
    Color color_ = Color::White();

private:
    friend class Selectable;
    Ref<Selectable> tintSource_;
};

}  // namespace sl
