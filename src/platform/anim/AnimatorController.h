#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationEvents.h"
#include "platform/loop/WorldSystem.h"
#include "platform/tween/Curve.h"

namespace sl {

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// Keyed local rotation of one bone (Euler degrees per axis, over clip seconds).
struct BoneCurve {
    int bone = -1;  // index into AnimatorController::boneNames
    Curve axes[3];
    bool keyed[3] = {false, false, false};
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationEventMarker> events;  // by time
    std::vector<BoneCurve> bones;
};

// One clip of a blend tree, picked by where the blend parameter stands against the thresholds.
struct BlendChild {
    float threshold = 0;
    AnimationClip clip;
};

struct AnimatorState {
    std::string name;
    float speed = 1;
    AnimationClip clip;             // when not a blend
    int blendParameter = -1;        // float or int parameter; >= 0 makes this a blend tree
    std::vector<BlendChild> blend;  // by threshold
    bool IsBlend() const { return blendParameter >= 0; }
    bool Loops() const { return IsBlend() ? blend.front().clip.loop : clip.loop; }
};

enum class ConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalized time of the source state
    float duration = 0;                // cross-fade, seconds
    float offset = 0;                  // normalized start time in the destination
    bool canTransitionToSelf = false;  // for transitions from any state
};

// The state machine asset an Animator plays, read from JSON (content/animators/*.json):
//   { "parameters": [{"name": "IsMove", "type": "Bool", "default": false}, ...],
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
//                {"name": "Attack", "speed": 1.2, "clip": {"name": "Punch", "length": 0.8,
//                   "events": [{"time": 0.4, "operation": "Hit"}],
//                   "bones": {"Spine": {"x": [[0, 0], [0.4, -30], [0.8, 0]]}}}},
//                {"name": "Run", "blend": {"parameter": "MoveType",
//                   "clips": [{"threshold": 0, "clip": {...}}, {"threshold": 1, "clip": {...}}]}}],
//     "transitions": [{"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}]},
//                     {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.1}] }
// A fault (an unknown parameter, operation, state or field, a wrong type) refuses the whole file
// with one line naming the file and the place.
class AnimatorController {
public:
    static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& doc, const std::string& file,
                                                           std::string* error);
    static std::shared_ptr<const AnimatorController> Load(const std::string& path, const std::string& shownName,
                                                          std::string* error);

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // in file order; those from any state are tried first
    int defaultState = 0;
    std::vector<std::string> boneNames;  // every bone some clip keys

private:
    std::unordered_map<std::string, int> parameterIndex_;
    std::unordered_map<std::string, int> stateIndex_;
    friend class AnimatorControllerParser;
};

// Controller assets of one world by content path, each read once (a refused file stays refused).
class AnimatorControllers : public WorldSystem {
public:
    explicit AnimatorControllers(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    // Null and the one-line error when the file is faulty.
    std::shared_ptr<const AnimatorController> Get(const std::string& path, std::string* error);

private:
    struct Entry {
        std::shared_ptr<const AnimatorController> asset;
        std::string error;
    };
    std::map<std::string, Entry> cache_;
};

}  // namespace sl
