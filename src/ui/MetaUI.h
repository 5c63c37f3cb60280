#pragma once
#include <string>

#include "core/Event.h"
#include "platform/object/Math.h"
#include "ui/BaseUIBehaviour.h"

namespace sl {
class Button;
class Image;
class ParticleSystem;
class Text;
}  // namespace sl

namespace Ondrel::UI {

// The upgrade panel shown while a level waits for its first touch: two buttons (power and
// multiplier) with value and price labels. It only displays and reports presses; the upgrade
// controller listens to its events and drives its setters.
class MetaUI : public BaseUIBehaviour {
public:
    Event<> OnPowerButtonPressed;
    Event<> OnMultiplierButtonPressed;
    Event<> OnRedraw;
    sl::Ref<sl::Button> powerBoostButton;
    sl::Ref<sl::Button> multiplierBoostButton;
    sl::Ref<sl::Text> powerBoostTxt;
    sl::Ref<sl::Text> multiplierBoostTxt;
    sl::Ref<sl::Text> powerBoostCostTxt;
    sl::Ref<sl::Text> multiplierBoostCostTxt;
    sl::Ref<sl::Image> powerBoostCoinIcon;
    sl::Ref<sl::Image> powerBoostRvIcon;
    sl::Ref<sl::Image> multiplierBoostCoinIcon;
    sl::Ref<sl::Image> multiplierBoostRvIcon;
    float alphaWhenDisabled = 0.15f;
    sl::Ref<sl::ParticleSystem> powerBoostVfx;
    sl::Ref<sl::ParticleSystem> multiplierBoostVfx;
    sl::Ref<sl::ParticleSystem> noAdsForPowerBoostVfx;
    sl::Ref<sl::ParticleSystem> noAdsForMultiplierBoostVfx;
    sl::Color multiplierStartTextColor = sl::Color::White();
    sl::Color powerStartTextColor = sl::Color::White();

    sl::Button* PowerBoostButton() const { return powerBoostButton.Get(); }
    sl::Button* MultiplierBoostButton() const { return multiplierBoostButton.Get(); }

    void Awake() override;
    void Init() override;
    void Show() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    // Asks the upgrade controller for fresh values without showing the panel again.
    void Redraw() { OnRedraw.Invoke(); }
    void BoostPowerButtonPressed();
    void BoostMultiplierButtonPressed();
    void SetPowerBoostCostText(const std::string& text);
    void SetMultiplierBoostCostText(const std::string& text);
    void SetPowerBoostValueText(const std::string& text);
    void SetMultiplierBoostText(const std::string& text);
    void SetPowerButtonInteractable(bool interactable);
    void SetMultiplierButtonInteractable(bool interactable);
    void SetPowerBoostButtonRv(bool rv);
    void SetMultiplierBoostButtonRv(bool rv);
    void PlayPowerBoostVfx();
    void PlayMultiplierBoostVfx();
    void PlayNoAdsPowerButtonVfx();
    void PlayNoAdsMultiplierButtonVfx();

private:
    void Unbind();
};

}  // namespace Ondrel::UI
