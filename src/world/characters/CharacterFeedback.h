#pragma once
#include <string>

namespace sl {
class World;
}
class CameraShakePreset;
class PlayerController;

// Small pieces of feedback the level characters share.
namespace CharacterFeedback {
// The level screen's perfect text, when the screens are there.
void ShowPerfectText();
// A camera shake when the shaker is there and the preset is set.
void Shake(const CameraShakePreset* preset);
// The player's slash animation.
void PlayerSlash(PlayerController* player);
// One "character" trace line.
void Trace(sl::World& world, const char* kind, const char* action);
}  // namespace CharacterFeedback
