/*
 * Walks the enemy with a single tween that takes moveDuration whatever the distance, so a farther
 * place means a faster walk; the callback runs on completion.
 */
#include "combat/EnemyMovement.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/tween/Tween.h"

SL_REGISTER_COMPONENT(EnemyMovement);

void EnemyMovement::Fields(sl::FieldSet& f) { f.Field("moveDuration", moveDuration); }

void EnemyMovement::MoveToTarget(sl::Vec3 position, std::function<void()> OnCompleteCallback) {
    sl::Tween::Move(transform(), position, moveDuration)
        .SetEase(sl::Ease::Linear)
        .OnComplete(std::move(OnCompleteCallback));
}
