/*
 * Applies the saved sound and vibration switches and fades their buttons in and out. The saved
 * settings are the source of truth: Init reads them at start, and a click flips the saved value
 * first, then hands it to ApplySound or ApplyVibration, which update both the icon and the device
 * side. The fade is separate: StartFade keeps one OpenClose routine at a time, and that routine
 * moves the images together through SetAlpha.
 */
#include "ui/SettingsUI.h"

#include "platform/audio/AudioSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/loop/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiAction.h"
#include "save/SaveLoadSystem.h"

namespace Ondrel::UI {

SL_REGISTER_COMPONENT(SettingsUI);
SL_REGISTER_UI_OPERATION(SettingsUI, OnClickOnSettings);
SL_REGISTER_UI_OPERATION(SettingsUI, OnSoundClick);
SL_REGISTER_UI_OPERATION(SettingsUI, OnVibrationClick);

void SettingsUI::Fields(sl::FieldSet& f) {
    f.Field("soundOn", soundOn);
    f.Field("soundOff", soundOff);
    f.Field("vibrationOn", vibrationOn);
    f.Field("vibrationOff", vibrationOff);
    f.Field("soundButton", soundButton);
    f.Field("vibrationButton", vibrationButton);
    f.Field("underlayImage", underlayImage);
    f.Field("settings", settings);
    f.Field("sound", sound);
    f.Field("vibration", vibration);
}

void SettingsUI::Start() { Init(); }

void SettingsUI::Init() {
    const auto& s = SLS::Data().Settings;
    ApplySound(s.SoundEnabled.Value());
    ApplyVibration(s.VibrationEnabled.Value());
}

void SettingsUI::ApplySound(bool on) {
    if (sound) sound->SetSprite(on ? soundOn : soundOff);
    // Sound is switched at the listener, as volume 1 or 0, so code that plays sounds need not
    // check the setting.
    world().System<sl::AudioSystem>().SetListenerVolume(on ? 1.0f : 0.0f);
}

void SettingsUI::ApplyVibration(bool on) {
    if (vibration) vibration->SetSprite(on ? vibrationOn : vibrationOff);
    world().haptics().SetEnabled(on);
}

void SettingsUI::OnSoundClick() {
    auto& enabled = SLS::Data().Settings.SoundEnabled;
    enabled.SetValue(!enabled.Value());
    // Reads the value back, so icon and volume follow what the settings now hold.
    ApplySound(enabled.Value());
}

void SettingsUI::OnVibrationClick() {
    auto& enabled = SLS::Data().Settings.VibrationEnabled;
    enabled.SetValue(!enabled.Value());
    ApplyVibration(enabled.Value());
}

void SettingsUI::OnClickOnSettings() {
    settingsOpened = !settingsOpened;
    StartFade(settingsOpened);
}

void SettingsUI::ShowSettingsButton() {
    if (settings) settings->gameObject().SetActive(true);
}

void SettingsUI::HideSettingsButton() {
    if (settings) settings->gameObject().SetActive(false);
    StartFade(false);
}

void SettingsUI::StartFade(bool open) {
    // Two fades at once could write opposing alphas each frame.
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(OpenClose(open));
}

void SettingsUI::SetAlpha(float alpha) {
    for (sl::Image* g : {sound.Get(), vibration.Get(), underlayImage.Get()}) {
        if (g) g->SetAlpha(alpha);
    }
    for (sl::Button* b : {soundButton.Get(), vibrationButton.Get()}) {
        if (!b) continue;
        // The picture on the button's own object fades too, and is skipped if there is none.
        if (auto* image = b->GetComponent<sl::Image>()) image->SetAlpha(alpha);
    }
}

sl::Routine SettingsUI::OpenClose(bool open) {
    float t = 0;
    if (open) {
        // Made active before the fade in, so there is something to see, and inactive only after
        // the fade out.
        if (soundButton) soundButton->gameObject().SetActive(true);
        if (vibrationButton) vibrationButton->gameObject().SetActive(true);
    }
    while (t < FadeDuration) {
        t += time().deltaTime();
        SetAlpha(open ? t / FadeDuration : 1.0f - t / FadeDuration);
        co_await sl::NextFrame();
    }
    // The last step can overshoot: t at 1.1 times FadeDuration gives 1.1, or -0.1 when closing.
    // This settles on exactly 1 or 0.
    SetAlpha(open ? 1.0f : 0.0f);
    if (!open) {
        if (soundButton) soundButton->gameObject().SetActive(false);
        if (vibrationButton) vibrationButton->gameObject().SetActive(false);
    }
}

}  // namespace Ondrel::UI
