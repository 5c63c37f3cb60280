#pragma once
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Curve.h"

namespace sl {
class Image;
class Text;
}  // namespace sl
class TransformationSettings;

// The small bar over the running titan: its fill follows the progress of the current form, its
// header names the form, and it grows with every change of form. The component sits on a child of
// the player; its visible root (`content`) is a UI element that is put on the canvas over the
// point where this object stands, as the real camera sees it.
class TransformationProgressBar : public sl::Component {
public:
    sl::Ref<sl::Transform> content;
    sl::Ref<sl::Image> progressBar;
    sl::Ref<sl::Text> titanHeader;
    sl::Ref<sl::Transform> followObject;
    float timeToFill = 0.5f;
    sl::Curve fillCurve;  // empty: straight line
    sl::RoutineHandle fillingRoutine;
    int currentTitanIndex = 1;
    sl::Vec3 startScale{1, 1, 1};

    // Animated fill from what is shown now to progressValue (0..1).
    void SetProgress(float progressValue);
    void ResetProgress();
    void SetFilled();
    // Subscribed to the controller's change of form.
    void UpdateProgressBar(int index, TransformationSettings* settings, float delayToTransformation);
    void Show();
    void Hide();

    float fillAmount() const;
    bool shown() const;
    // Puts the content over this object's point on the screen (called after the cameras moved).
    void PlaceOnCanvas();

    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(sl::FieldSet& f) override;

private:
    sl::Routine FillRoutine(float target);
    void StopFill();
    void SetFill(float amount);
};

// Places every enabled progress bar after the camera brain has moved the real camera, so the bar
// sits on the titan in the same frame's picture.
class ProgressBarPlacement : public sl::WorldSystem {
public:
    explicit ProgressBarPlacement(sl::World& world) : WorldSystem(world) {}
    bool RunsIn(sl::FramePhase phase) const override { return phase == sl::FramePhase::PostLateUpdate; }
    void Run(sl::FramePhase phase, float deltaTime) override;
    int Order() const override { return 100; }

    std::vector<TransformationProgressBar*> bars;
};
