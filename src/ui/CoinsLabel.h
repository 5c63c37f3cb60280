#pragma once
#include <string>

#include "platform/object/Component.h"

namespace sl {
class Text;
}

namespace Ondrel::UI {

// A label that shows the coin balance while it is active (the shop covers the HUD's counter).
class CoinsLabel : public sl::Component {
public:
    sl::Ref<sl::Text> label;
    std::string format = "<sprite=0> {0}";

    void OnEnable() override;
    void OnDisable() override;
    void Fields(sl::FieldSet& f) override;
    void Refresh(int coins);
};

}  // namespace Ondrel::UI
