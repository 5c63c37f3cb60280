#pragma once
#include <memory>

#include "core/Event.h"
#include "ui/BaseEndScreenUI.h"

namespace sl {
class Button;
class ParticleSystem;
}  // namespace sl
class RoutineItem;

namespace Ondrel::UI {

// Opens on a lost level: restart it, or skip it through a rewarded advert.
class LoseUI : public BaseEndScreenUI {
public:
    Event<bool> OnActivateEvent;
    sl::Ref<sl::Button> restartButton;
    sl::Ref<sl::Button> rvButton;
    sl::Ref<sl::ParticleSystem> noAdsVfx;
    float delayToRestartButton = 2.0f;

    static constexpr const char* RewardName = "SKIP LEVEL";

    void Init() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void OnRestartButtonClicked();
    void OnRvButtonClicked();
    void ShowRestartButton();

private:
    void Unbind();
    std::shared_ptr<RoutineItem> restartDelay_;
};

}  // namespace Ondrel::UI
