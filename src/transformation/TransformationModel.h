#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/tween/Curve.h"
#include "platform/tween/Tween.h"

class TransformationSettings;

// The titan's graphics: which form model is shown, and the size of the graphics root, which grows a
// little with each unit of progress and jumps with each change of form.
class TransformationModel : public sl::Component {
public:
    sl::Ref<sl::GameObject> currentTitanModel;
    std::vector<sl::Ref<sl::GameObject>> titansModels;
    sl::Ref<sl::Transform> gfx;
    sl::Curve scaleCurve;  // empty: the tween library's default easing
    float scaleStep = 0.05f;
    float scaleTime = 0.2f;
    sl::Vec3 maxScaleForForm{1.5f, 1.5f, 1.5f};
    sl::Vec3 startGfxScale{1, 1, 1};
    sl::Vec3 maxGfxScale{2.5f, 2.5f, 2.5f};
    int currentTitanIndex = 1;

    sl::Transform* Gfx() const { return gfx.Get(); }
    void SetGfx(sl::Transform* t) { gfx.Reset(t); }

    void Init(int index, TransformationSettings* settings);
    void SetTitanForm(int index, TransformationSettings* settings);
    void HideAllModels();
    // One small growth (or shrink) step, skipped when it would leave the form's size range.
    void ScaleModel(bool increase);
    // Subscribed to the controller's change of form.
    void UpdateTitanModel(int index, TransformationSettings* settings, float delay);

    void Fields(sl::FieldSet& f) override;

private:
    sl::Tween stepTween_;
    sl::Tween formTween_;
};
