#pragma once
#include <memory>
#include <vector>

#include "core/Event.h"
#include "ui/BaseEndScreenUI.h"

namespace sl {
class Button;
class RectTransform;
class ParticleSystem;
class Text;
}  // namespace sl
class FillingSkin;
class LevelRewardHandler;
class RoutineItem;

namespace Ondrel::UI {

// Opens on a won level: credits and counts the reward, offers to triple it by an advert, shows
// the filling skin and, after a delay, the button that continues to the next level.
class WinUI : public BaseEndScreenUI {
public:
    Event<bool> OnActivateEvent;
    sl::Ref<FillingSkin> filledSkin;
    sl::Ref<LevelRewardHandler> rewardHandler;
    sl::Ref<sl::Button> continueButton;
    sl::Ref<sl::Button> rvButton;
    sl::Ref<sl::Text> continueMoneyTxt;
    sl::Ref<sl::Text> rvMoneyTxt;
    sl::Ref<sl::GameObject> continueButtonCounter;
    float delayToContinueButton = 2.0f;
    std::vector<sl::Ref<sl::ParticleSystem>> effects;
    sl::Ref<sl::ParticleSystem> noAdsVfx;
    // Without the filling skin (human levels) these move down by withoutSkinOffset canvas units,
    // so no empty band is left where the skin would be.
    std::vector<sl::Ref<sl::RectTransform>> withoutSkinMoved;
    float withoutSkinOffset = 0;

    LevelRewardHandler* RewardHandler() const { return rewardHandler.Get(); }

    void Init() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void OnContinueButtonClicked();
    void OnRvButtonClicked();
    void ShowContinueButton();
    void PlayEffects();

private:
    void Unbind();
    void PlaceForSkin(bool skinShown);
    std::shared_ptr<RoutineItem> continueDelay_;
    std::vector<sl::Vec2> withSkinPositions_;
};

}  // namespace Ondrel::UI
