#pragma once
#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace sl {
class CanvasGroup;
}

// The start-up cover: it stays until the first level has loaded and showTime seconds of game
// time have passed since start, then fades out.
class LoadingUI : public sl::Component {
public:
    sl::Ref<sl::CanvasGroup> loadingScreen;
    float fadeDuration = 0.5f;
    float showTime = 2.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void Show();
    void Hide();
    void GameC_OnFirstLevelLoaded();

private:
    sl::Routine HideWhenShownLongEnough();
    bool subscribed_ = false;
};
