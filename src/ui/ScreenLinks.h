#pragma once

namespace Ondrel::UI {

// The screens' calls into the sound service and the level referee, in one place. Each one skips
// the call when the scene holds no such service (the services scene alone, test scenes).
void PlayButtonSound();
void PlayUpgradeButtonSound();
void PlayChangePanelSound();
// The current level is played in human form (no filling skin on the win screen).
bool LevelIsHumanGameplay();
// The player earned a revival: the level goes on.
void RevivePlayer();

}  // namespace Ondrel::UI
