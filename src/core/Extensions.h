#pragma once
#include <optional>
#include <vector>

#include "platform/device/Clock.h"
#include "platform/device/Random.h"
#include "platform/object/Math.h"

namespace sl {
class Component;
class GameObject;
}  // namespace sl

// Small value helpers used all over the game.
class Extensions {
public:
    // (De)activates the scene object that carries the component, or the object itself.
    static void SetActive(sl::Component* component);
    static void SetInactive(sl::Component* component);
    static void SetActive(sl::GameObject* object);
    static void SetInactive(sl::GameObject* object);

    static sl::Color WithAlpha(sl::Color color, float alpha) {
        color.a = alpha;
        return color;
    }
    static sl::Vec3 WithX(sl::Vec3 v, float x) {
        v.x = x;
        return v;
    }
    static sl::Vec3 WithY(sl::Vec3 v, float y) {
        v.y = y;
        return v;
    }
    static sl::Vec3 WithZ(sl::Vec3 v, float z) {
        v.z = z;
        return v;
    }

    // Whole seconds since 00:00 of 1 January of year 1.
    static long long InSeconds(const sl::DateTime& time) { return time.ticks() / sl::DateTime::kTicksPerSecond; }

    // A uniformly chosen element, or none for an empty list. Pass the world's seeded random source
    // (world().random()) so runs repeat exactly.
    template <class T>
    static std::optional<T> GetRandom(const std::vector<T>& list, sl::Random& random) {
        if (list.empty()) return std::nullopt;
        return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
    }
};
