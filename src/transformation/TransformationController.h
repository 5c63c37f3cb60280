#pragma once
#include "core/Event.h"
#include "platform/object/Component.h"

class TransformationModel;
class TransformationProgressBar;
class TransformationSettings;
struct Transformation;

// The player's titan progress: the count collected in the current form, the change to the next form
// when the bar is full and, where the level allows it, back to the previous one when it empties.
class TransformationController : public sl::Component {
public:
    Event<int, bool> OnProgressChanged;                           // (clamped progress, requested value > 0)
    Event<int, TransformationSettings*, float> OnTransformation;  // (new form, table, delay)

    sl::Ref<TransformationSettings> settings;
    sl::Ref<TransformationProgressBar> progressBar;
    sl::Ref<TransformationModel> titanModel;
    bool canDowngrade = false;
    float delayToTransformation = 0.7f;
    int maxTransformIndex = 4;
    int minTransformIndex = 1;
    int currentTransformIndex = 1;
    int progressCount = 0;

    int ProgressCount() const { return progressCount; }
    // Clamps to the current form's requirement and raises OnProgressChanged.
    void SetProgressCount(int value);
    int CurrentTransformIndex() const { return currentTransformIndex; }
    void SetTranformationLimit(int maxTransformationIndex, int minTransformationIndex);
    TransformationProgressBar* ProgressBar() const { return progressBar.Get(); }
    TransformationSettings* Settings() const { return settings.Get(); }
    TransformationModel* TitanModel() const { return titanModel.Get(); }
    void SetTitanModel(TransformationModel* model);
    // The current form's record, or null when the table lacks it.
    const Transformation* CurrentTransformation() const;

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

private:
    void ProgressUpgrade(int proggressAmount, bool increase);
    void UpdateTitanForm(bool upgrade);
    bool CheckTable();
    int RequiredNow() const;

    bool subscribed_ = false;
};
