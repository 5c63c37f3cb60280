/*
 * Holds the label, the lines to choose from and the motion settings of a short praise pop-up; Show
 * is the entry that runs the other steps in order.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/routine/Routine.h"

namespace sl {
class Text;
}

// The praise pop-up of the level display ("Perfect!", "Awesome!", ...) for a spectacular finish.
class PerfectText : public sl::Component {
public:
    sl::Ref<sl::Text> perfectText;
    float jumpScale = 1.3f;
    // Degrees: each showing draws its first swing from this range and its second from the next.
    sl::Vec2 leftZRotate{8, 14};
    sl::Vec2 rightZRotate{-14, -8};
    // Seconds for each of the three turns.
    float rotateSpeed = 0.1f;
    // Seconds up, and again down.
    float jumpSpeed = 0.1f;
    std::vector<std::string> textVariation{"Perfect!", "Awesome!", "Good!",      "Nice One!", "Well done!",
                                           "Yeaaaah!", "Superb!",  "Brilliant!", "Success!",  "Gorgeous!"};

    void Start() override;
    void Fields(sl::FieldSet& f) override;

    void Show();
    void SetRandomTextFromList();
    void ShowText();
    void RotateText();
    sl::Routine HideText(sl::Text* label);
};
