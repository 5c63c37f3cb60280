#pragma once
// Components the engine tests drive. They write what the engine calls on them into one shared
// call list, so a test can assert on the order of calls across objects.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace probes {

std::vector<std::string>& Calls();
// Index of the first call equal to text, or -1.
int IndexOf(const std::string& text);

struct Tuning {
    int count = 0;
    std::string text;
    void Fields(sl::FieldSet& f) {
        f.Field("count", count);
        f.Field("text", text);
    }
};

// Records its lifecycle calls as "label.Call"; per-frame calls only when logFrames is set.
class Recorder : public sl::Component {
public:
    std::string label;
    bool logFrames = false;
    float speed = 0;
    int count = 0;
    sl::Vec3 offset{0, 0, 0};
    sl::Color tint;
    Tuning tuning;
    sl::Ref<Recorder> peer;
    sl::Ref<sl::GameObject> target;
    std::vector<sl::Ref<sl::GameObject>> others;

    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;
    std::string peerAtAwake;  // what the peer reference read when Awake ran

    void Awake() override;
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void Fields(sl::FieldSet& f) override;

    void Record(const std::string& call) const { Calls().push_back(label + "." + call); }
};

// Throws from the callback named by `in`.
class Thrower : public sl::Component {
public:
    std::string in;
    void Awake() override { Maybe("Awake"); }
    void Start() override { Maybe("Start"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDestroy() override { Maybe("OnDestroy"); }
    void Fields(sl::FieldSet& f) override { f.Field("in", in); }

private:
    void Maybe(const char* call) const {
        if (in == call) throw std::runtime_error(std::string("boom in ") + call);
    }
};

// A world over the engine fixtures folder, with one scene built by code.
struct CodeScene {
    explicit CodeScene(sl::WorldOptions options = {});
    sl::World world;
    sl::Scene* scene = nullptr;
    // An object with a Recorder labelled like the object.
    Recorder& Add(const std::string& name, sl::Transform* parent = nullptr);
};

std::string FixturePath(const std::string& relative);

}  // namespace probes
