#pragma once
#include "platform/object/Math.h"
#include "presentation/PoolObject.h"

// A pooled particle effect: each time the pool hands it out it plays from the start where it was
// put and goes back to the pool when its particles are done.
class PooledEffect : public PoolObject {
public:
    float lifetime = 1.5f;  // seconds of game time until it returns

    void Fields(sl::FieldSet& f) override;
    void OnEnable() override;

    // Plays a copy of the template's pool at the point; false when the template has no pool.
    static bool PlayAt(PooledEffect* prefab, const sl::Vec3& position);
};
