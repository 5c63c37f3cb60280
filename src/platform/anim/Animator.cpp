/*
 * Plays an animation state machine: each step moves the playing state's time on, fires the event
 * markers it passed, looks for a transition and then writes blended rotations to the bones. Two
 * playback slots take part, current_ and next_; the second counts only while a cross-fade runs and
 * is copied over the first when the fade ends. Parameter values sit in values_ at the same index
 * as in the asset, so setters go by name while conditions and blends go by number. Markers run
 * foreign code that may call back in here, so outside changes bump epoch_ and a running step gives
 * up when it sees that.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"

namespace sl {

SL_REGISTER_COMPONENT(Animator);

namespace {

// A frame that spans more passes than this (a stall on a very short clip) fires the last ones only.
constexpr long long kMaxPassesPerStep = 64;

// The name getters return a reference, so their empty answer has to be an object that outlives the
// call.
const std::string kEmpty;

// Searches depth-first below root, root itself excluded. Where names repeat, the first one met
// wins: a child comes before its own descendants, and its whole subtree before the next sibling.
Transform* FindBone(Transform& root, const std::string& name) {
    for (Transform* c : root.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* t = FindBone(*c, name)) return t;
    }
    return nullptr;
}

}  // namespace

void Animator::Fields(FieldSet& f) {
    f.Field("controller", controller);
    f.Field("speed", speed);
}

// An animator with an empty controller path joins the system too, so it starts to play once
// SetController gives it an asset.
void Animator::Awake() {
    world().System<AnimatorSystem>().Add(this);
    EnsureController();
}

void Animator::OnDestroy() {
    if (auto* s = world().FindSystem<AnimatorSystem>()) s->Remove(this);
}

// Loads the asset on first need. loadTried_ goes up before the attempt, so a refused file raises
// its fatal error once and not again on every step or parameter call. An empty path leaves the
// flag down, so a path filled in later still gets its try.
bool Animator::EnsureController() {
    if (asset_) return true;
    if (loadTried_ || controller.empty()) return false;
    loadTried_ = true;
    std::string error;
    auto asset = world().System<AnimatorControllers>().Get(controller, &error);
    if (!asset) {
        // A broken content file stops the program, as a broken scene file does.
        world().RaiseFatal(2, error);
        return false;
    }
    SetController(std::move(asset));
    return true;
}

// Dropping the asset and the flag first is what makes EnsureController load again, even when the
// path is unchanged.
bool Animator::SetController(const std::string& path) {
    controller = path;
    asset_.reset();
    loadTried_ = false;
    return EnsureController();
}

// Starts over with a ready asset. Whatever holds numbers of the old one (values, bones, a running
// fade) is dropped, because they mean nothing in another asset. The flag goes up for a null asset
// as well: that leaves the animator idle instead of making it load the file named by controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> asset) {
    asset_ = std::move(asset);
    loadTried_ = true;
    ++epoch_;
    inTransition_ = false;
    bones_.clear();
    bonesBound_ = false;
    values_.clear();
    if (!asset_) return;
    for (const auto& p : asset_->parameters) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_.push_back(v);
    }
    Enter(current_, asset_->defaultState, 0.0f);
}

// --- parameters ------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, AnimatorParameterType wanted, const char* what) const {
    // A call made every frame would flood the log, so each text is shown once per animator; insert
    // reports true only for a new one.
    auto warnOnce = [&](const std::string& text) {
        if (warned_.insert(text).second) Log::Warning("Animator {}: {}", DebugName(), text);
    };
    // The getters are const but may be the first to need the asset, hence the cast to load it on
    // demand.
    if (!asset_ && !const_cast<Animator*>(this)->EnsureController()) {
        // A refused file has already stopped the program with its own line.
        if (controller.empty()) warnOnce("has no controller");
        return -1;
    }
    const int i = asset_->FindParameter(name);
    if (i < 0) {
        warnOnce("no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    const auto type = asset_->parameters[static_cast<size_t>(i)].type;
    // Bool and Trigger share the slot b, so GetBool may read a trigger. Writing needs the exact
    // type: SetBool on a Trigger and SetTrigger on a Bool both end in -1.
    const bool flagLike = [&] {
        const bool a = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        const bool b = wanted == AnimatorParameterType::Bool || wanted == AnimatorParameterType::Trigger;
        return a && b;
    }();
    if (type != wanted && !(flagLike && std::string_view(what) == "GetBool")) {
        warnOnce(std::string(what) + " on parameter \"" + std::string(name) + "\" of another type");
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        values_[static_cast<size_t>(i)].b = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        values_[static_cast<size_t>(i)].f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        values_[static_cast<size_t>(i)].i = value;
}

// The flag stays up until a transition that has it as a condition starts, ResetTrigger lowers it
// or the controller is replaced. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        values_[static_cast<size_t>(i)].b = false;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

// Does not warn about an unknown name, unlike the getters, so callers can use it to probe.
bool Animator::HasParameter(std::string_view name) const {
    if (!asset_ && !const_cast<Animator*>(this)->EnsureController()) return false;
    return asset_->FindParameter(name) >= 0;
}

// --- states ------------------------------------------------------------------------------

void Animator::Enter(Playback& p, int state, float normalizedTime) {
    p.state = state;
    // A negative start is raised to 0. With prev equal to time the next step covers only what
    // follows, and fresh adds the markers lying exactly on the start point.
    p.time = p.prev = std::max(0.0f, normalizedTime);
    p.fresh = true;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!EnsureController()) return;
    const int s = asset_->FindState(state);
    if (s < 0) {
        if (warned_.insert("state " + std::string(state)).second) {
            Log::Warning("Animator {}: no state \"{}\"", DebugName(), state);
        }
        return;
    }
    Enter(current_, s, normalizedTime);
    inTransition_ = false;
    // Tells a step that is just now inside a marker call that its playback was replaced.
    ++epoch_;
}

void Animator::CrossFade(std::string_view state, float duration, float normalizedTime) {
    if (duration <= 0) return Play(state, normalizedTime);
    if (!EnsureController()) return;
    const int s = asset_->FindState(state);
    if (s < 0) return Play(state, normalizedTime);  // warns
    // Overwrites the target of a fade already under way; current_ goes on as the source and the
    // new fade counts from 0.
    Enter(next_, s, normalizedTime);
    inTransition_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = duration;
    ++epoch_;
}

const std::string& Animator::currentStateName() const {
    if (!asset_ || current_.state < 0) return kEmpty;
    return asset_->states[static_cast<size_t>(current_.state)].name;
}

const std::string& Animator::nextStateName() const {
    if (!asset_ || !inTransition_) return kEmpty;
    return asset_->states[static_cast<size_t>(next_.state)].name;
}

float Animator::currentClipLength() const {
    if (!asset_ || current_.state < 0) return 0.0f;
    return static_cast<float>(StateLength(asset_->states[static_cast<size_t>(current_.state)]));
}

// Fills out with weights that add up to 1: one clip at or beyond the ends of the threshold range,
// two neighbours within it. With thresholds 0, 2 and 6 and a parameter of 3, w is (3 - 2) / (6 -
// 2) = 0.25, so the clip at 2 gets 0.75 and the one at 6 gets 0.25. The blend list must be sorted
// by threshold. The pointers lead into the asset and live as long as it does.
void Animator::BlendWeights(const AnimatorState& s, std::vector<ClipWeight>& out) const {
    out.clear();
    if (!s.IsBlend()) {
        out.push_back({&s.clip, 1.0f});
        return;
    }
    const AnimatorParameter& param = asset_->parameters[static_cast<size_t>(s.blendParameter)];
    const Value& v = values_[static_cast<size_t>(s.blendParameter)];
    const float x = param.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    const auto& b = s.blend;
    if (b.size() == 1 || x <= b.front().threshold) {
        out.push_back({&b.front().clip, 1.0f});
        return;
    }
    if (x >= b.back().threshold) {
        out.push_back({&b.back().clip, 1.0f});
        return;
    }
    for (size_t i = 0; i + 1 < b.size(); ++i) {
        if (x >= b[i].threshold && x < b[i + 1].threshold) {
            const float span = b[i + 1].threshold - b[i].threshold;
            const float w = span > 0 ? (x - b[i].threshold) / span : 1.0f;
            out.push_back({&b[i].clip, 1.0f - w});
            out.push_back({&b[i + 1].clip, w});
            return;
        }
    }
    // Reached when no range matched, as with a NaN parameter, which fails all the comparisons
    // above.
    out.push_back({&b.back().clip, 1.0f});
}

// A blend's length is the weighted mean: 1 s at 0.75 and 0.6 s at 0.25 give 0.9 s. It shifts with
// the blend parameter, and the state's speed is not counted in.
double Animator::StateLength(const AnimatorState& s) const {
    if (!s.IsBlend()) return s.clip.length;
    std::vector<ClipWeight> w;
    BlendWeights(s, w);
    double len = 0;
    for (const auto& c : w) len += static_cast<double>(c.weight) * c.clip->length;
    return len;
}

const AnimationClip& Animator::EventClip(const AnimatorState& s) const {
    if (!s.IsBlend()) return s.clip;
    // The heaviest clip of a blend speaks for it, so footsteps do not double up.
    std::vector<ClipWeight> w;
    BlendWeights(s, w);
    const ClipWeight* best = &w.front();
    for (const auto& c : w) {
        // On equal weights the clip with the lower threshold stays. w has at least one entry, so
        // front() above is valid.
        if (c.weight > best->weight) best = &c;
    }
    return *best->clip;
}

// --- stepping -------------------------------------------------------------------------------

void Animator::Advance(float deltaTime, bool posed) {
    if (!asset_ && !EnsureController()) return;
    const auto keep = asset_;  // a marker may swap the controller while we still read this one
    // A negative delta or speed counts as 0: FireMarkers reads prev to time as a forward span.
    const double step = std::max(0.0, static_cast<double>(deltaTime) * std::max(0.0f, speed));
    // After false nothing more of this step may run, since the slots may already hold another
    // state.
    if (!AdvancePlayback(current_, step)) return;
    if (inTransition_) {
        if (!AdvancePlayback(next_, step)) return;
        transitionElapsed_ += step;
        if (transitionElapsed_ >= transitionDuration_) {
            // The copy takes prev and fresh along, so the target neither repeats nor skips a
            // marker.
            current_ = next_;
            inTransition_ = false;
        }
    }
    // The asset's transitions cannot interrupt a running fade. On the step a fade ends, the new
    // state is checked at once.
    if (!inTransition_) EvaluateTransitions();
    if (posed) ApplyPose();
}

bool Animator::StillRunning(unsigned epoch) const {
    return epoch == epoch_ && isActiveAndEnabled() && !IsDestroyPending() && !gameObject().IsDestroyPending();
}

// Time counts passes, not seconds: 0.1 s of a 2 s clip at state speed 1.5 adds 0.1 * 1.5 / 2 =
// 0.075. When a blend parameter changes the length, the pace changes but the place in the cycle
// stays.
bool Animator::AdvancePlayback(Playback& p, double seconds) {
    const AnimatorState& s = asset_->states[static_cast<size_t>(p.state)];
    const double len = StateLength(s);
    p.prev = p.time;
    if (len > 0) p.time += seconds * s.speed / len;
    return FireMarkers(p, EventClip(s));
}

// Fires the markers after prev up to and including time, so one lying on a step's edge fires once.
// A looping clip is cut into passes: 0.9 to 2.2 covers the end of pass 0, all of pass 1 and pass 2
// up to 0.2. Otherwise the span is capped at 1 and is empty once the clip has ended.
bool Animator::FireMarkers(Playback& p, const AnimationClip& clip) {
    const bool fresh = p.fresh;
    // Cleared before the first call, because a marker may enter a state in this very slot and set
    // it anew.
    p.fresh = false;
    if (clip.events.empty()) return true;
    double lo = p.prev, hi = p.time;
    long long k0 = 0, k1 = 0;
    if (clip.loop) {
        k0 = static_cast<long long>(std::floor(lo));
        k1 = static_cast<long long>(std::floor(hi));
        // With k0 moved up, from turns negative below, so the first pass kept is covered whole.
        if (k1 - k0 > kMaxPassesPerStep) k0 = k1 - kMaxPassesPerStep;
    } else {
        lo = std::min(lo, 1.0);
        hi = std::min(hi, 1.0);
    }
    const unsigned epoch = epoch_;
    const auto& events = clip.events;
    for (long long k = k0; k <= k1; ++k) {
        const double from = k == k0 ? lo - static_cast<double>(k) : 0.0;
        const double to = k == k1 ? hi - static_cast<double>(k) : 1.0;
        const bool inclusive = k != k0 || fresh;  // a new pass includes markers at its very start
        for (size_t e = 0; e < events.size(); ++e) {
            const double n = events[e].time / clip.length;
            if (!(inclusive ? n >= from : n > from) || n > to) continue;
            Fire(events[e]);
            if (!StillRunning(epoch)) return false;
        }
    }
    return true;
}

bool Animator::Fire(const AnimationEventMarker& marker) {
    const auto* receivers = AnimationEventRegistry::Get().Find(marker.operation);
    if (!receivers) return true;
    // A receiver may add or remove components, so the walk uses a copy, and each Ref is resolved
    // only just before its turn.
    std::vector<Ref<Component>> targets;
    targets.reserve(gameObject().components().size());
    for (const auto& up : gameObject().components()) targets.emplace_back(up.get());
    for (const auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || c->IsDestroyPending() || !c->enabled()) continue;
        for (const auto& r : *receivers) {
            if (!r.is(c)) continue;
            world().Guard(c, marker.operation.c_str(), [&] { r.call(*c, marker); });
            // A type and its base may both offer the operation; without the break one component
            // would be called twice.
            break;
        }
    }
    return true;
}

// --- transitions ------------------------------------------------------------------------------

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    const AnimatorState& s = asset_->states[static_cast<size_t>(current_.state)];
    const double e = t.exitTime;
    // Here the exit stays open once reached, and an exit time of 2.5 means two and a half passes.
    if (!s.Loops() || e >= 1.0) return current_.time >= e;
    // A looping state offers the exit once per pass, as its time crosses the exit fraction.
    const double k = std::floor(current_.time - e);
    if (k < 0) return false;
    // With exit time 0.75 and a step from 1.7 to 1.8, k is 1 and point is 1.75, inside the step,
    // so the exit is open. On the next step the point lies behind prev, and a condition that turns
    // true only then waits for 2.75. The last clause admits exit time 0 on a step that starts at
    // 0.
    const double point = k + e;
    return point <= current_.time && (point > current_.prev || (point == 0.0 && current_.prev == 0.0));
}

// An empty list passes and leaves the decision to the exit time.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        const auto type = asset_->parameters[static_cast<size_t>(c.parameter)].type;
        const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v.b; break;
            case ConditionMode::IfNot: ok = !v.b; break;
            case ConditionMode::Greater: ok = x > c.threshold; break;
            case ConditionMode::Less: ok = x < c.threshold; break;
            // Equality is tested on the integer slot against the rounded threshold: 2.6 compares
            // as 3.
            case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

// The first pass tries the transitions from any state (from is -1), so they win over those of the
// current state. Within a pass the asset's order decides, and at most one starts per step.
void Animator::EvaluateTransitions() {
    const auto& all = asset_->transitions;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : all) {
            if (pass == 0 ? t.from != -1 : t.from != current_.state) continue;
            if (t.from == -1 && t.to == current_.state && !t.canTransitionToSelf) continue;
            if (t.hasExitTime && !ExitTimeReached(t)) continue;
            if (!ConditionsHold(t)) continue;
            StartTransition(t);
            return;
        }
    }
}

// Triggers are used up here and not while testing, so a transition that was looked at but not
// taken leaves them set.
void Animator::StartTransition(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        if (asset_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            values_[static_cast<size_t>(c.parameter)].b = false;
        }
    }
    if (t.duration <= 0) {
        // epoch_ stays as it is: the change comes from the step itself, after its markers have
        // run.
        Enter(current_, t.to, t.offset);
        inTransition_ = false;
        return;
    }
    Enter(next_, t.to, t.offset);
    inTransition_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = t.duration;
}

// --- pose -------------------------------------------------------------------------------------

void Animator::BindBones() {
    bonesBound_ = true;
    bones_.clear();
    for (const auto& name : asset_->boneNames) {
        BoneBinding b;
        if (Transform* t = FindBone(transform(), name)) {
            b.transform.Reset(t);
            // The rotation found at binding serves as rest for bones and axes that a clip does not
            // key.
            b.rest = t->localRotation();
            b.restEuler = EulerFromQuat(b.rest);
        } else if (warned_.insert("bone " + name).second) {
            Log::Warning("Animator {}: no bone \"{}\" below it", DebugName(), name);
        }
        // A bone that was not found gets an entry too, because curves address bones_ by number.
        bones_.push_back(std::move(b));
    }
}

// Keeps a running average per bone: the first layer is copied, each later one slerped in by its
// share of the weight so far. Layers of 0.5, 0.25 and 0.25 use the fractions 1, 1/3 and 1/4.
void Animator::AddPose(const Playback& p, float weight, std::vector<Quat>& pose, std::vector<float>& weights) const {
    if (weight <= 0) return;
    std::vector<ClipWeight> clips;
    BlendWeights(asset_->states[static_cast<size_t>(p.state)], clips);
    for (const auto& cw : clips) {
        const float w = weight * cw.weight;
        if (w <= 0) continue;
        const AnimationClip& clip = *cw.clip;
        const double n = clip.loop ? p.time - std::floor(p.time) : std::min(p.time, 1.0);
        const float seconds = static_cast<float>(n) * clip.length;
        for (size_t i = 0; i < bones_.size(); ++i) {
            // A bone without a curve in this clip adds its rest rotation, so a fade into such a
            // clip leads back to rest.
            Quat q = bones_[i].rest;
            for (const auto& curve : clip.bones) {
                if (curve.bone != static_cast<int>(i)) continue;
                Vec3 e = bones_[i].restEuler;
                for (int a = 0; a < 3; ++a) {
                    if (curve.keyed[a]) e[a] = curve.axes[a].Evaluate(seconds);
                }
                q = QuatFromEuler(e);
                break;
            }
            if (weights[i] <= 0) {
                pose[i] = q;
            } else {
                pose[i] = glm::normalize(glm::slerp(pose[i], q, w / (weights[i] + w)));
            }
            weights[i] += w;
        }
    }
}

void Animator::ApplyPose() {
    if (!asset_ || asset_->boneNames.empty()) return;
    if (!bonesBound_) BindBones();
    std::vector<Quat> pose(bones_.size(), Quat(1, 0, 0, 0));
    std::vector<float> weights(bones_.size(), 0.0f);
    const float w = inTransition_ && transitionDuration_ > 0
                        ? static_cast<float>(std::clamp(transitionElapsed_ / transitionDuration_, 0.0, 1.0))
                        : 0.0f;
    // Both calls share weights; that is how the target's clips blend over the source's instead of
    // replacing them.
    AddPose(current_, 1.0f - w, pose, weights);
    if (inTransition_) AddPose(next_, w, pose, weights);
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (Transform* t = bones_[i].transform.Get(); t && weights[i] > 0) t->SetLocalRotation(pose[i]);
    }
}

}  // namespace sl
