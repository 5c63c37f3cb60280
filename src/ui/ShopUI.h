#pragma once
#include <string>
#include <vector>

#include "core/Event.h"
#include "ui/BaseUIBehaviour.h"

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
    std::vector<sl::Ref<AbstractShopPanel>> shopPanels;
    sl::Ref<TutorialController> tutorialHints;  // the start hint, paused while the shop covers it
    sl::Ref<sl::Text> getGoldAmountTxt;
    sl::Ref<sl::ParticleSystem> getGoldButtonNoAdsVfx;
    std::string getGoldTextFormat = "<sprite=0> {0}";
    // Tab colours: the shown panel's tab stands out from the others.
    sl::Color tabColor{0.21f, 0.31f, 0.78f, 1.0f};
    sl::Color selectedTabColor{1.0f, 0.66f, 0.08f, 1.0f};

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
    void ShowOnlyPanel(AbstractShopPanel* panel);
    // Pauses the start hint and hides its text while something else guides the player (the
    // shop, the upgrade tutorial); uncovering brings back what was shown.
    void CoverHints(bool cover);

private:
    void Unbind();
    void FrameThePreview(bool open);
    bool hintShownBeforeOpen_ = false;
};

}  // namespace Ondrel::UI
