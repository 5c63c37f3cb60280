#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

// Plays an AnimatorController on its object: parameters drive transitions between states, clips
// advance on game time (they follow the time scale), and clip event markers call the named
// operation on every enabled component of this object that offers it (SL_ANIMATION_EVENT).
// Switched off (SetEnabled(false) or an inactive object) it neither advances nor fires; it keeps
// its state and parameters for when it is switched on again.
class Animator : public Component {
public:
    std::string controller;  // content path, e.g. "animators/Player.json"
    float speed = 1.0f;

    // Loads and starts the controller at its default state; false (and the one-line error raised
    // as a fatal content fault) when the asset is refused.
    bool SetController(const std::string& path);
    void SetController(std::shared_ptr<const AnimatorController> asset);
    const AnimatorController* controllerAsset() const { return asset_.get(); }

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;  // triggers read as set until consumed
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at once (any cross-fade is dropped).
    void Play(std::string_view state, float normalizedTime = 0.0f);
    // Fades into a state over duration seconds.
    void CrossFade(std::string_view state, float duration, float normalizedTime = 0.0f);

    // The state playing (the source while a cross-fade runs). Empty without a controller.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view state) const { return currentStateName() == state; }
    // Passes of the current state's clip so far: 0.5 halfway through the first, 2.25 a quarter into the third.
    float normalizedTime() const { return static_cast<float>(current_.time); }
    float currentClipLength() const;
    bool IsInTransition() const { return inTransition_; }
    const std::string& nextStateName() const;  // empty unless in transition

    // One step of deltaTime seconds of game time (the animator system calls it every frame).
    // posed false: time, transitions and markers go on, the bones keep their last pose (the
    // character is far from everything; the pose is a function of the state, so the next posed
    // frame is what it would have been).
    void Advance(float deltaTime, bool posed = true);

    void Awake() override;
    void OnDestroy() override;
    void Fields(FieldSet& f) override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playback {
        int state = -1;
        double time = 0;  // normalized, counting passes
        double prev = 0;
        bool fresh = true;  // markers at the very start of the pass are still due
    };
    struct BoneBinding {
        Ref<Transform> transform;
        Quat rest{1, 0, 0, 0};
        Vec3 restEuler{0};
    };
    struct ClipWeight {
        const AnimationClip* clip;
        float weight;
    };

    bool EnsureController();
    int Parameter(std::string_view name, AnimatorParameterType wanted, const char* what) const;
    void Enter(Playback& p, int state, float normalizedTime);
    double StateLength(const AnimatorState& s) const;
    void BlendWeights(const AnimatorState& s, std::vector<ClipWeight>& out) const;
    const AnimationClip& EventClip(const AnimatorState& s) const;
    // False when the animator was switched off, destroyed or sent elsewhere by a marker.
    bool AdvancePlayback(Playback& p, double seconds);
    bool FireMarkers(Playback& p, const AnimationClip& clip);
    bool Fire(const AnimationEventMarker& marker);
    bool StillRunning(unsigned epoch) const;
    void EvaluateTransitions();
    bool ExitTimeReached(const AnimatorTransition& t) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void StartTransition(const AnimatorTransition& t);
    void BindBones();
    void ApplyPose();
    void AddPose(const Playback& p, float weight, std::vector<Quat>& pose, std::vector<float>& weights) const;

    std::shared_ptr<const AnimatorController> asset_;
    bool loadTried_ = false;
    std::vector<Value> values_;
    Playback current_;
    Playback next_;
    bool inTransition_ = false;
    double transitionElapsed_ = 0;
    double transitionDuration_ = 0;
    unsigned epoch_ = 0;  // bumped whenever the state is changed from outside the step
    std::vector<BoneBinding> bones_;
    bool bonesBound_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace sl
