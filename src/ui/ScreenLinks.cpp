/*
 * Forwards screen requests to the audio and level managers, looking each one up at the time of the
 * call so that no pointer is kept.
 */
#include "ui/ScreenLinks.h"

#include "core/flow/LevelManager.h"
#include "presentation/AudioManager.h"

namespace Ondrel::UI {

namespace {
void Play(Sounds sound) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(sound, false);
}
}  // namespace

void PlayButtonSound() { Play(Sounds::Button); }
void PlayUpgradeButtonSound() { Play(Sounds::UpgradeButton); }
void PlayChangePanelSound() { Play(Sounds::ChangePanel); }

bool LevelIsHumanGameplay() {
    LevelManager* level = LevelManager::InstanceOrNull();
    // Without a level manager the answer is false.
    return level && level->HumanGameplay();
}

void RevivePlayer() {
    if (LevelManager* level = LevelManager::Instance()) level->Revive();
}

}  // namespace Ondrel::UI
