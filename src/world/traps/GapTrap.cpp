/*
 * Drops a runner who reaches the gap on foot: the level referee hears of a deadly obstacle and a
 * tween lowers the runner, while one swinging on the hooks passes with no effect.
 */
#include "world/traps/GapTrap.h"

#include "core/LevelReferee.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"
#include "player/PlayerSwingHandler.h"

SL_REGISTER_COMPONENT(GapTrap);

void GapTrap::Interact(PlayerController* playerController) {
    if (!InteractionAvailable() || !playerController) return;
    // Flying over on the hooks.
    if (PlayerSwingHandler* swing = playerController->SwingHandler(); swing && swing->Swinging()) return;
    InteractableBehavior::Interact(playerController);
    PlaySound(false);
    world().trace().Write("trap", {{"kind", "gap"}});
    if (LevelReferee* referee = LevelReferee::Hub()) referee->DeadlyObstacleTriggered();
    sl::Transform& runner = playerController->transform();
    // The end height counts from where the runner is now: from y 1 with a fallDepth of 3 he ends
    // at -2. InQuad starts slowly and gathers speed, as a fall does.
    sl::Tween::MoveY(runner, runner.position().y - fallDepth, fallDuration).SetEase(sl::Ease::InQuad).SetLink(*this);
}

void GapTrap::Fields(sl::FieldSet& f) {
    InteractableBehavior::Fields(f);
    f.Field("fallDepth", fallDepth);
    f.Field("fallDuration", fallDuration);
}
