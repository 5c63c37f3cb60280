/*
 * Implements the recording components and the code-built scene that engine tests share. Recorder
 * callbacks append "label.Call" to one process-wide list, which tests clear and then compare or
 * search for order. CodeScene builds a world with a single empty scene and fills it on request
 * through Add.
 */
#include "EngineProbes.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"

namespace probes {

std::vector<std::string>& Calls() {
    // Built on first use and kept for the whole process, so entries from an earlier test remain
    // until someone clears them.
    static std::vector<std::string> calls;
    return calls;
}

int IndexOf(const std::string& text) {
    const auto& c = Calls();
    const auto it = std::find(c.begin(), c.end(), text);
    return it == c.end() ? -1 : static_cast<int>(it - c.begin());
}

void Recorder::Awake() {
    // Copies the peer's label now, so a test can later tell whether the reference was already
    // resolved at Awake.
    peerAtAwake = peer ? peer->label : "-";
    Record("Awake");
}

void Recorder::Update() {
    ++updates;
    if (logFrames) Record("Update");
}

void Recorder::LateUpdate() {
    ++lateUpdates;
    if (logFrames) Record("LateUpdate");
}

void Recorder::FixedUpdate() {
    ++fixedUpdates;
    if (logFrames) Record("FixedUpdate");
}

void Recorder::Fields(sl::FieldSet& f) {
    f.Field("label", label);
    f.Field("logFrames", logFrames);
    f.Field("speed", speed);
    f.Field("count", count);
    f.Field("offset", offset);
    f.Field("tint", tint);
    f.Field("tuning", tuning);
    f.Field("peer", peer);
    f.Field("target", target);
    f.Field("others", others);
}

SL_REGISTER_COMPONENT_AS(Recorder, ProbeRecorder);
SL_REGISTER_COMPONENT_AS(Thrower, ProbeThrower);

std::string FixturePath(const std::string& relative) { return std::string(STOMPLINE_FIXTURES_DIR) + "/" + relative; }

CodeScene::CodeScene(sl::WorldOptions options)
    : world([&] {
          if (options.contentDir.empty()) options.contentDir = FixturePath("engine");
          return options;
      }()) {
    // No file, only a builder that does nothing: the scene starts empty.
    world.scenes().SetBuildList({{"code", "", [](sl::Scene&) {}}});
    scene = world.scenes().LoadScene(0);
}

Recorder& CodeScene::Add(const std::string& name, sl::Transform* parent) {
    // Dormant first, so the label is set before Awake, as a scene file would do it.
    sl::GameObject& o = scene->CreateGameObject(name, parent);
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.label = name;
    o.SetActive(true);
    return r;
}

}  // namespace probes
