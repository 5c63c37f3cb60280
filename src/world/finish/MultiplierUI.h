#pragma once
#include <string>

#include "platform/object/Component.h"

namespace sl {
class Text;
}

// The multiplier label of the combat screen's bonus finish; its animations run on real time so
// they keep their pace in slow motion.
class MultiplierUI : public sl::Component {
public:
    sl::Ref<sl::Transform> content;
    sl::Ref<sl::Text> multiplierTxt;
    std::string startText = "1.0";

    void SetMultiplierText(const std::string& text);
    void Show();
    void Hide();

    void Start() override;
    void Fields(sl::FieldSet& f) override;
};
