/*
 * Forwards the screens' requests to the audio and level singletons, looking each up anew on every
 * call so no pointer is kept between levels.
 */
#include "ui/ScreenLinks.h"

#include "core/LevelReferee.h"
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
    LevelReferee* level = LevelReferee::HubOrNull();
    // Without a level the answer is false.
    return level && level->HumanGameplay();
}

void RevivePlayer() {
    if (LevelReferee* level = LevelReferee::Hub()) level->Revive();
}

}  // namespace Ondrel::UI
