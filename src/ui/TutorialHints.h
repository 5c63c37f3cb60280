#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/routine/Routine.h"

namespace sl {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace sl

namespace Ondrel::UI {

// The figure-eight path of the drag hint: the lemniscate of Bernoulli with foci at distance a
// from the centre, sampled from t = 0 in steps of accuracy while t is below maxRotateAngle.
class BernoulliLemniscate {
public:
    static constexpr float maxRotateAngle = 6.21f;
    static constexpr float accuracy = 0.1f;
    static std::vector<sl::Vec2> GeneratePoint(const sl::Vec3& center, float distanceFromFocusToCenter);
};

// Base of the start hints: playing shows the object, stopping hides it (and ends its routines).
class TutorialItem : public sl::Component {
public:
    virtual void Play();
    virtual void Stop();
    bool Playing() const;
};

// A hand drawing a figure eight: drag to steer.
class Tutorial_DragToMove : public TutorialItem {
public:
    sl::Ref<sl::Transform> hand;
    sl::Ref<sl::Transform> leftInfinityCenter;
    sl::Ref<sl::Transform> rightInfinityCenter;
    float moveTime = 2.5f;

    void Play() override;
    void Stop() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine MoveRoutine();
    sl::Vec3 home_{0};
    bool homeKnown_ = false;
};

// A hand pressing, sliding left and right, and letting go: hold and move.
class Tutorial_HoldToMove : public TutorialItem {
public:
    sl::Ref<sl::RectTransform> hand;
    float moveTime = 1.0f;
    float pressTime = 0.25f;
    float interval = 0.5f;

    void Play() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine Cycles();
};

// A hand swiping from the centre to one side and then the other, fading out each time.
class Tutorial_Swipe : public TutorialItem {
public:
    sl::Ref<sl::Image> hand;
    float moveTime = 1.2f;

    void Play() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine Cycles();
};

// A hand tapping, with a ring flashing round the tap.
class Tutorial_TapToPlay : public TutorialItem {
public:
    sl::Ref<sl::RectTransform> hand;
    sl::Ref<sl::Image> circle;
    float moveTime = 0.4f;
    float interval = 0.4f;

    void Play() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine Cycles();
};

// A text typed out letter by letter.
class Tutorial_TypeText : public TutorialItem {
public:
    enum class TimeType { TimeForEachChar = 0, FullTime = 1 };
    sl::Ref<sl::Text> text;
    float time = 0.05f;
    TimeType timeType = TimeType::TimeForEachChar;

    void Play() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine Typing(std::vector<std::string> characters, float step);
    std::string fullText_;
    bool textKnown_ = false;
};

// Chooses the hint of a level by its number and stops it at the first touch.
class TutorialController : public sl::Component {
public:
    std::vector<sl::Ref<TutorialItem>> tutorialItems;
    int currentTutorialNumber = 0;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    void ShowTutorial(int levelNumber);
    void HideTutorial();
    // The shop covers the hint: it stops while the shop is open and starts again when it closes
    // (unless the run began meanwhile, which the shop does not allow).
    void PauseTutorial();
    void ResumeTutorial();

private:
    void GameC_LevelLoaded(int level);
    void ListenToTouches();
    sl::Ref<sl::Component> input_;
    bool paused_ = false;
};

}  // namespace Ondrel::UI
