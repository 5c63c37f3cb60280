#pragma once
#include <string>

#include "core/Event.h"
#include "ui/BaseUIBehaviour.h"

namespace sl {
class Button;
class ParticleSystem;
class Text;
}  // namespace sl

namespace Ondrel::UI {

// The shop screen, opened from the HUD's shop button, with a close button and a free-coins
// button. The shop controller listens to its events.
class ShopUI : public BaseUIBehaviour {
public:
    Event<> OnShopOpen;
    Event<> OnGetGoldButtonPressed;
    sl::Ref<sl::Button> shopButton;
    sl::Ref<sl::Button> closeButton;
    sl::Ref<sl::Button> getGoldButton;
    sl::Ref<sl::Text> getGoldAmountTxt;
    sl::Ref<sl::ParticleSystem> getGoldButtonNoAdsVfx;
    std::string getGoldTextFormat = "<sprite=0> {0}";

    sl::Button* ShopButton() const { return shopButton.Get(); }

    void Init() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void ShopButtonPressed();
    void CloseButtonPressed();
    void GetGoldButtonPressed();
    void ShowGetGoldButtonNoAds();
    void SetGetGoldText(const std::string& text);

private:
    void Unbind();
};

}  // namespace Ondrel::UI
