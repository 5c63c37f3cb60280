#pragma once
#include "platform/object/Component.h"

namespace sl {
class Image;
}

namespace Ondrel::UI {

// The black cover over level loading: opaque at once when a load starts, fading out once loaded.
class SceneFaderUI : public sl::Component {
public:
    float fadeTime = 0.5f;
    sl::Ref<sl::Image> fadeImage;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void FadeSilent();
    void FadeOut();
    void OnLevelStartLoading(int levelNumber);
    void OnLevelLoaded(int levelNumber);

private:
    bool subscribed_ = false;
};

}  // namespace Ondrel::UI
