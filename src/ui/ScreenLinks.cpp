#include "ui/ScreenLinks.h"

namespace Ondrel::UI {

void PlayButtonSound() {}
void PlayUpgradeButtonSound() {}
void PlayChangePanelSound() {}
bool LevelIsHumanGameplay() { return false; }
void RevivePlayer() {}

}  // namespace Ondrel::UI
