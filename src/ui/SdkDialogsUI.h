#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace Ondrel::UI {

// The publisher SDK's consent question, shown while the SDK keeps it open (the game waits for
// the answer before it loads a level).
class ConsentDialogUI : public sl::Component {
public:
    sl::Ref<sl::GameObject> panel;

    void Update() override;
    void Fields(sl::FieldSet& f) override;
    // Bound to the dialog's buttons in the scene.
    void Accept();
    void Decline();
};

// The store-rating prompt the SDK opens on request; closed by its button.
class RatingPromptUI : public sl::Component {
public:
    sl::Ref<sl::GameObject> panel;

    void Update() override;
    void Fields(sl::FieldSet& f) override;
    void Close();
};

}  // namespace Ondrel::UI
