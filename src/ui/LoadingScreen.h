#pragma once
#include <string>

#include "platform/object/Component.h"

namespace sl {
class Text;
}

namespace Ondrel::UI {

// "Loading", "Loading.", "Loading..", "Loading..." on the start-up cover, dotsSpeed steps a second.
class LoadingScreen : public sl::Component {
public:
    sl::Ref<sl::Text> loadingTMP;
    std::string loadingText = "Loading";
    float dotsSpeed = 1.0f;

    void Update() override;
    void Fields(sl::FieldSet& f) override;
};

}  // namespace Ondrel::UI
