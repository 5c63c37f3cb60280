/*
 * Stateless helpers. The visual ones look up their screen, shaker or animator at the moment of the
 * call and quietly do nothing when it is absent, so a character can call them without checking
 * first.
 */
#include "world/characters/CharacterFeedback.h"

#include "core/ScreenHost.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "presentation/CameraShaker.h"
#include "presentation/PerfectText.h"

namespace CharacterFeedback {

void ShowPerfectText() {
    ScreenHost* screens = ScreenHost::HubOrNull();
    if (::PerfectText* text = screens ? screens->LevelPerfectText() : nullptr) text->Show();
}

void Shake(const CameraShakePreset* preset) {
    if (!preset) return;
    if (CameraShaker* shaker = CameraShaker::InstanceOrNull()) shaker->Shake(preset);
}

// A null player and a player without an animator both end here without any animation.
void PlayerSlash(PlayerController* player) {
    if (::PlayerAnimator* animator = player ? player->PlayerAnimator() : nullptr) animator->PlaySlashAnimation();
}

void Trace(sl::World& world, const char* kind, const char* action) {
    world.trace().Write("character", {{"kind", kind}, {"action", action}});
}

}  // namespace CharacterFeedback
