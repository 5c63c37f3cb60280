#pragma once
#include <vector>

#include "platform/object/Math.h"

namespace sl {
class FieldSet;
}

// A colour ramp over 0..1 given by keys; between keys the colour is mixed linearly.
struct ColorGradient {
    struct Key {
        float time = 0;
        sl::Color color = sl::Color::White();
        void Fields(sl::FieldSet& f);
    };
    std::vector<Key> keys;

    // Held at the end keys outside their range; white without keys.
    sl::Color Evaluate(float t) const;
    void Fields(sl::FieldSet& f);
};
