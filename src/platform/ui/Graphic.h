#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

// A UI element with a colour (images, texts). Routines and tweens fade it through this.
class Graphic : public Component {
public:
    virtual Color color() const { return color_; }
    virtual void SetColor(const Color& c) { color_ = c; }
    // Whether the pointer event system may pick this element.
    bool raycastTarget = true;

protected:
    Color color_ = Color::White();
};

}  // namespace sl
