#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "world/ColorGradient.h"

namespace sl {
class MeshRenderer;
class Text;
}  // namespace sl
class FinishSegment;

// The finish line: a row of floor segments along the track, each one the thrown enemy passes
// adding a step of reward multiplier, up to the limit wall that the multiplier upgrade places.
class Finish : public sl::Component {
public:
    std::vector<sl::Ref<FinishSegment>> segments;
    sl::Ref<sl::MeshRenderer> segmentInstance;
    ColorGradient colorGradient;
    float multipliersStep = 0.2f;
    sl::Ref<sl::Transform> limitWall;
    sl::Ref<sl::Text> limitWallText;
    std::vector<sl::Ref<sl::Transform>> walls;
    float startFinishPosition = 0;
    float endFinishPosition = 0;
    float triggeredMultiplier = 0;
    // The upgrade value used while the saved one is not known yet (a new player's start value).
    float defaultMultiplierBoost = 5.0f;

    float Multiplier() const { return triggeredMultiplier; }

    void SetLimitWall(float limitMultiplier);
    void FinishSegment_Triggered(sl::MeshRenderer* meshRenderer);
    void PlatformColorSwap(sl::MeshRenderer* meshRenderer);
    // The segment the limit wall stands on for an upgrade value.
    int LimitSegmentIndex(float limitMultiplier) const;
    // The value SetLimitWall was last given.
    float LimitMultiplier() const { return limitMultiplier_; }

    void Start() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;
    WiringFault CheckWiring() const override;

private:
    void SavedBoostChanged(float value);
    float UsableBoost(float saved) const;

    bool boostSubscribed_ = false;
    float startMultiplier_ = 0;
    int segmentsPassed_ = 0;
    float limitMultiplier_ = 0;
};
