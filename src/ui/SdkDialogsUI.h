#pragma once
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace sl {
class Text;
}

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

// The stand-in advert's own screen while one plays: its kind and the seconds left, so a tap
// meanwhile is not taken for a lost one. It takes no touches (the game under it runs as before).
class AdvertScreenUI : public sl::Component {
public:
    sl::Ref<sl::GameObject> panel;
    sl::Ref<sl::Text> kindText;
    sl::Ref<sl::Text> countdownText;

    void Update() override;
    void Fields(sl::FieldSet& f) override;
};

class StarsUI;

// The store-rating prompt the SDK opens on request; closed by its button. Its stars show the
// rating the player taps, empty each time it opens.
class RatingPromptUI : public sl::Component {
public:
    sl::Ref<sl::GameObject> panel;
    sl::Ref<StarsUI> stars;

    void Update() override;
    void Fields(sl::FieldSet& f) override;
    void Close();
    void Rate(int rating);
};

// One star of a row as a button: a tap shows its number of stars.
class RatingStar : public sl::Component {
public:
    sl::Ref<StarsUI> stars;
    int rating = 1;

    void Fields(sl::FieldSet& f) override;
    void Choose();
};

}  // namespace Ondrel::UI
