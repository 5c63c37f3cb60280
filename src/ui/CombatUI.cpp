/*
 * Shows and hides the elements of the duel display according to four flags. Show resets the fills,
 * activates the content object and passes each element to AnimateShow. Hide passes the same
 * elements to AnimateHide, which shrinks them and then deactivates them one by one, while the
 * content object itself stays active.
 */
#include "ui/CombatUI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

SL_REGISTER_COMPONENT(CombatUI);

void CombatUI::Fields(sl::FieldSet& f) {
    f.Field("content", content);
    f.Field("fadeTime", fadeTime);
    f.Field("healthBarPlayerView", healthBarPlayerView);
    f.Field("healthBar1Player", healthBar1Player);
    f.Field("healthBar2Player", healthBar2Player);
    f.Field("healthBarEnemyView", healthBarEnemyView);
    f.Field("healthBar1Enemy", healthBar1Enemy);
    f.Field("healthBar2Enemy", healthBar2Enemy);
    f.Field("tapPowerBarView", tapPowerBarView);
    f.Field("tapPowerBar", tapPowerBar);
    f.Field("tapTutorialView", tapTutorialView);
    f.Field("swipeTutorialView", swipeTutorialView);
}

void CombatUI::Show(bool tapPowerBar_, bool tapTutorial, bool swipeTutorial, bool healthBar) {
    // The reset covers all the fills, even those of elements whose flag is false: health bars go
    // back to full and the tap power bar to empty.
    ResetView();
    if (content) content->SetActive(true);
    AnimateShow(tapPowerBarView.Get(), tapPowerBar_);
    AnimateShow(tapTutorialView.Get(), tapTutorial);
    AnimateShow(healthBarEnemyView.Get(), healthBar);
    AnimateShow(healthBarPlayerView.Get(), healthBar);
    AnimateShow(swipeTutorialView.Get(), swipeTutorial);
    world().trace().Write("screen", {{"name", "CombatUI"}, {"shown", true}});
}

void CombatUI::Hide(bool tapPowerBar_, bool tapTutorial, bool swipeTutorial, bool healthBar) {
    AnimateHide(tapPowerBarView.Get(), tapPowerBar_);
    AnimateHide(tapTutorialView.Get(), tapTutorial);
    AnimateHide(healthBarEnemyView.Get(), healthBar);
    AnimateHide(healthBarPlayerView.Get(), healthBar);
    AnimateHide(swipeTutorialView.Get(), swipeTutorial);
}

void CombatUI::ResetView() {
    for (sl::Image* fill : {healthBar1Player.Get(), healthBar2Player.Get(), healthBar1Enemy.Get(), healthBar2Enemy.Get()}) {
        if (fill) fill->SetFillAmount(1.0f);
    }
    if (tapPowerBar) tapPowerBar->SetFillAmount(0.0f);
}

void CombatUI::AnimateShow(sl::Transform* element, bool animate) {
    if (!element || !animate) return;
    // AnimateHide leaves an element at scale 0, so activating it alone would show nothing.
    element->SetLocalScale(sl::Vec3(1.0f));
    element->gameObject().SetActive(true);
}

void CombatUI::AnimateHide(sl::Transform* element, bool animate) {
    // An element that is already inactive gets no tween, so Hide can be called repeatedly; MenuUI
    // does so both when an end screen opens and when it closes.
    if (!element || !animate || !element->gameObject().activeInHierarchy()) return;
    sl::Transform* t = element;
    // Deactivation waits for the tween to complete, otherwise the shrink over fadeTime would not
    // be seen.
    sl::Tween::Scale(*element, 0.0f, fadeTime).SetEase(sl::Ease::InOutExpo).OnComplete([t] {
        t->SetLocalScale(sl::Vec3(0.0f));
        t->gameObject().SetActive(false);
    });
}
