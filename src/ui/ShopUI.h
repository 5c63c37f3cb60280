#pragma once
#include <string>
#include <vector>

#include "core/Event.h"
#include "ui/BaseUIBehaviour.h"
#include "ui/ScreenParts.h"

namespace sl {
class Button;
class ParticleSystem;
class Text;
}  // namespace sl
class AbstractShopPanel;
namespace Ondrel::UI {
class TutorialController;
}

namespace Ondrel::UI {

// The shop screen, opened from the HUD's shop button, with a tab per shop panel, a close button
// and a free-coins button. The shop controller listens to its events.
class ShopUI : public BaseUIBehaviour {
public:
    Event<> OnShopOpen;
    Event<> OnGetGoldButtonPressed;
    Event<AbstractShopPanel*> OnShopPanelSelected;
    sl::Ref<sl::Button> shopButton;
    sl::Ref<sl::Button> closeButton;
    sl::Ref<sl::Button> getGoldButton;
    std::vector<sl::Ref<IShopTab>> shopPanels;
    sl::Ref<TutorialController> tutorialHints;  // the start hint, paused while the shop covers it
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
    void ShopPanelSelected(AbstractShopPanel* selectedPanel);
    // Hides every tab's content but the given one's.
    void ShowOnlyPanel(IShopTab* panel);

private:
    void Unbind();
    void CoverHints(bool cover);
    bool hintShownBeforeOpen_ = false;
};

}  // namespace Ondrel::UI
