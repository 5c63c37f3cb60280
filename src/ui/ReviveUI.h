#pragma once
#include <memory>

#include "platform/routine/Routine.h"
#include "ui/BaseUIBehaviour.h"

namespace sl {
class Button;
class Image;
class ParticleSystem;
class Text;
class Transform;
}  // namespace sl
class RoutineItem;

namespace Ondrel::UI {

// Opens on the first death in a level: a countdown runs, an advert revives the player on the
// spot, declining or letting the countdown run out restarts the level.
class ReviveUI : public BaseUIBehaviour {
public:
    sl::Ref<sl::Button> continueButton;
    sl::Ref<sl::Button> reviveButton;
    sl::Ref<sl::ParticleSystem> noAdsVfx;
    sl::Ref<sl::Transform> timerView;
    sl::Ref<sl::Image> timerBarImg;
    sl::Ref<sl::Text> timerBarTxt;
    float timerValue = 5.0f;
    float delayToContinueButton = 2.0f;
    sl::RoutineHandle timerRoutine;
    bool alreadyShown = false;

    static constexpr const char* RewardName = "Revive";

    // The revival has been offered in the current level (the referee reads and clears it).
    bool AlreadyShown() const { return alreadyShown; }
    void SetAlreadyShown(bool value) { alreadyShown = value; }

    void Init() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void OnReviveButtonClicked();
    void OnContinueButtonClicked();
    void RestartLevel();
    void ResetTimer();
    void ShowContinueButton();

    // The countdown, one real second per step.
    sl::Routine SetTimerRoutine();

private:
    void Unbind();
    void StopTimer();
    std::shared_ptr<RoutineItem> continueDelay_;
};

}  // namespace Ondrel::UI
