#pragma once
#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace sl {
class CanvasGroup;
}
namespace Ondrel::UI {
class ProgressBar;
}

// The start-up cover: it stays until the first level has loaded and showTime seconds of game
// time have passed since start, then fades out.
class LoadingUI : public sl::Component {
public:
    sl::Ref<sl::CanvasGroup> loadingScreen;
    float fadeDuration = 0.5f;
    float showTime = 2.0f;
    // Optional: fills while the cover waits for the first level and for showTime.
    sl::Ref<Ondrel::UI::ProgressBar> progressBar;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void Fields(sl::FieldSet& f) override;

    void Show();
    void Hide();
    void GameC_OnFirstLevelLoaded();

private:
    sl::Routine HideWhenShownLongEnough();
    bool subscribed_ = false;
    bool levelLoaded_ = false;
    float shownProgress_ = -1;
};
