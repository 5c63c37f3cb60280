#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace sl {
class Button;
}
namespace Ondrel::UI {
class MetaUI;
}
class HatShopPanel;

// Level 5, once per saved state: the game pays for one upgrade of each kind and leads the
// player to press power, then the multiplier. The shop stays shut meanwhile.
class MetaUITutorial : public sl::Component {
public:
    sl::Ref<Ondrel::UI::MetaUI> metaUI;
    sl::Ref<sl::GameObject> content;
    sl::Ref<sl::GameObject> powerBoostView;
    sl::Ref<sl::GameObject> multiplierBoostView;
    int targetLevel = 5;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void GameC_LevelLoaded(int level);
    void ShowTutorial();
    void PassFirstStep();
    void PassSecondStep();
    // 0 idle or done, 1 waiting for power, 2 waiting for the multiplier.
    int Step() const { return step_; }

private:
    void CoverHints(bool cover);
    // The run began (a touch on the level) or the level was left before the steps were done:
    // the tutorial is over, and it must not leave its pointers on screen or the shop locked.
    void Abandon();
    void GameC_LevelStartLoading(int) {
        if (step_ != 0) Abandon();
    }
    void ListenForTheRun(bool listen);
    sl::Ref<sl::Component> input_;
    void MetaUI_Redraw();
    void SetShopButtonInteractable(bool interactable);
    int step_ = 0;
};

// Level 8, once per saved state: leads the player into the shop, pays the price of a random
// hat and leads to the hat panel's buy button.
class ShopTutorial : public sl::Component {
public:
    sl::Ref<sl::GameObject> tutorialBlackout;
    sl::Ref<sl::GameObject> shopOpenTutorial;
    sl::Ref<sl::GameObject> purchasedTutorial;
    int targetLevel = 8;
    sl::Ref<HatShopPanel> shopPanel;
    sl::Ref<sl::Button> shopPanelButton;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void GameC_LevelLoaded(int level);
    void ShowTutorial();
    void PassFirstStep();
    void PassSecondStep();
    int Step() const { return step_; }

private:
    // The run began (or the level was left) instead of the shop being opened: the shade and the
    // pointer go.
    void Abandon();
    void GameC_LevelStartLoading(int) {
        if (step_ == 1) Abandon();
        if (step_ == 2) Finish("closed");
    }
    void ShopClosed();
    void Finish(const char* how);
    void ListenForTheRun(bool listen);
    sl::Ref<sl::Component> input_;
    sl::Button* ShopButton() const;
    sl::Button* CloseButton() const;
    void Unsubscribe();
    int step_ = 0;
};
