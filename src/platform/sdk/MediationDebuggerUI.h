#pragma once
#include "platform/object/Component.h"

namespace sl {

class Text;

// The advert mediation's own debugging screen: the stand-in's state while it is open.
class MediationDebuggerUI : public Component {
public:
    Ref<GameObject> panel;
    Ref<Text> report;

    void Update() override;
    void Fields(FieldSet& f) override;
    // Bound to the screen's close button.
    void Close();
};

}  // namespace sl
