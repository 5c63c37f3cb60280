#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Curve.h"

namespace sl {
class Image;
class Text;
class Transform;
}  // namespace sl
class MultiplierUI;
class TapTimeBar;

// The duel display: health bars of both fighters with a trailing fill, the tap power bar, tap and
// swipe hints, a countdown ring, the multiplier label, the hurt flashes and the bonus widgets.
// The combat behaviours drive it through MenuUI.Instance.CombatUI.
class CombatUI : public sl::Component {
public:
    sl::Ref<sl::GameObject> content;
    float fadeTime = 0.3f;
    sl::Ref<sl::Transform> healthBarPlayerView;
    sl::Ref<sl::Image> healthBar1Player;
    sl::Ref<sl::Image> healthBar2Player;
    sl::Ref<sl::Transform> healthBarEnemyView;
    sl::Ref<sl::Image> healthBar1Enemy;
    sl::Ref<sl::Image> healthBar2Enemy;
    sl::Ref<sl::Transform> tapPowerBarView;
    sl::Ref<sl::Image> tapPowerBar;
    sl::Ref<sl::Transform> tapTutorialView;
    sl::Ref<sl::Transform> swipeTutorialView;
    sl::Ref<sl::Transform> tooSmallView;  // the form cannot win the duel ahead
    float timeToFill = 0.5f;
    sl::Curve fillCurve;
    sl::Ref<sl::Transform> timerView;
    sl::Ref<sl::Transform> timerIcon;
    sl::Ref<sl::Image> timerBar;
    sl::Ref<sl::Image> playerDamageEffect;
    sl::Ref<sl::Image> enemyDamageEffect;
    // Shapes every phase of both damage flashes, from 0 at a phase's start to 1 at its end.
    sl::Curve damageCurve;
    sl::Ref<sl::Text> multiplierTxt;
    sl::Ref<::TapTimeBar> tapTimeBar;
    sl::Ref<sl::Transform> swipeLeftTutorial;
    sl::Ref<::MultiplierUI> multiplierUI;
    sl::RoutineHandle playerDamageEffectRoutine;
    sl::RoutineHandle enemyDamageEffectRoutine;
    std::string multiplierTextFormat = "x{0}";

    ::TapTimeBar* TapTimeBar() const { return tapTimeBar.Get(); }
    ::MultiplierUI* MultiplierUI() const { return multiplierUI.Get(); }

    // A false flag leaves that element as it is.
    void Show(bool tapPowerBar, bool tapTutorial, bool swipeTutorial, bool healthBar);
    void Hide(bool tapPowerBar, bool tapTutorial, bool swipeTutorial, bool healthBar);
    void ResetView();
    void SetPlayerHealth(float healthValue);
    void SetEnemyHealth(float healthValue);
    void SetTapPower(float tapPowerValue);
    void ShowTapTutorial(bool show);
    void ShowTooSmallWarning(bool show);
    void ShowSwipeTutorial(bool show);
    void ShowPlayerDamageEffect();
    void ShowEnemyDamageEffect();
    void ShowTimer(bool show, float duration);
    void ShowMultiplierText(bool show);
    void SetMultiplierText(const std::string& text);
    void ShowSwipeLeftTutorial(bool show);
    void AnimateShow(sl::Transform* element, bool animate);
    void AnimateHide(sl::Transform* element, bool animate);

    void Fields(sl::FieldSet& f) override;

private:
    float Fill(float fraction) const;
    float Damage(float fraction) const;
    sl::Routine FillRoutine(sl::Ref<sl::Image> fill, float target);
    sl::Routine PlayerDamageRoutine(float peak);
    sl::Routine EnemyDamageRoutine(float peak);
    sl::Routine TimerRoutine(float duration);
};
