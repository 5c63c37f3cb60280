#pragma once
#include <string>

#include "core/ISettingsScreen.h"
#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace sl {
class Button;
class Image;
}  // namespace sl

namespace Ondrel::UI {

// The gear button of the HUD that folds out the sound and vibration toggles; the choices are saved.
class SettingsUI : public sl::Component, public ISettingsScreen {
public:
    std::string soundOn = "ui/sound_on";
    std::string soundOff = "ui/sound_off";
    std::string vibrationOn = "ui/vibration_on";
    std::string vibrationOff = "ui/vibration_off";
    sl::Ref<sl::Button> soundButton;
    sl::Ref<sl::Button> vibrationButton;
    sl::Ref<sl::Image> underlayImage;
    sl::Ref<sl::Image> settings;
    sl::Ref<sl::Image> sound;
    sl::Ref<sl::Image> vibration;
    bool settingsOpened = false;

    static constexpr float FadeDuration = 0.2f;

    void Start() override;
    void Fields(sl::FieldSet& f) override;
    bool SettingsOpened() const override { return settingsOpened; }

    void Init();
    // Bound to the gear and the two toggles in the scene.
    void OnClickOnSettings();
    void OnSoundClick();
    void OnVibrationClick();
    void ShowSettingsButton();
    void HideSettingsButton();

private:
    sl::Routine OpenClose(bool open);
    void StartFade(bool open);
    void SetAlpha(float alpha);
    void ApplySound(bool on);
    void ApplyVibration(bool on);
    sl::RoutineHandle fade_;
};

}  // namespace Ondrel::UI
