#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace sl {
class Image;
class Transform;
}  // namespace sl

// The duel display: health bars of both fighters, the tap power bar and the tap and swipe hints.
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

    // A false flag leaves that element as it is.
    void Show(bool tapPowerBar, bool tapTutorial, bool swipeTutorial, bool healthBar);
    void Hide(bool tapPowerBar, bool tapTutorial, bool swipeTutorial, bool healthBar);
    void ResetView();
    void AnimateShow(sl::Transform* element, bool animate);
    void AnimateHide(sl::Transform* element, bool animate);

    void Fields(sl::FieldSet& f) override;
};
