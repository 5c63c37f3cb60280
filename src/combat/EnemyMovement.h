#pragma once
#include <functional>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

// The enemy's walk onto its combat place: a straight, linear move without turning.
class EnemyMovement : public sl::Component {
public:
    float moveDuration = 1.0f;

    void MoveToTarget(sl::Vec3 position, std::function<void()> OnCompleteCallback);

    void Fields(sl::FieldSet& f) override;
};
