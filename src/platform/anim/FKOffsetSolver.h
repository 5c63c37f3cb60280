#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace sl {

class FieldSet;

// One bone bent by an extra rotation (Euler degrees, in the bone's own space).
struct FKBoneOffset {
    std::string bone;  // name of a transform below the solver's object
    Vec3 rotationOffset{0, 0, 0};
    void Fields(FieldSet& f);
};

// Per-bone rotation offsets laid on top of the animated pose when the model is drawn (a lean into
// the steering, for one). The transforms themselves keep the animated pose, so the offsets never
// pile up from frame to frame; the renderer asks FKPose for the bent matrices.
class FKOffsetSolver : public Component {
public:
    std::vector<FKBoneOffset> offsets;

    Vec3 GetOffset(size_t index) const { return index < offsets.size() ? offsets[index].rotationOffset : Vec3(0); }
    void SetOffset(size_t index, const Vec3& euler);
    Vec3 GetOffset(std::string_view bone) const;
    // Adds an entry for the bone when there is none.
    void SetOffset(std::string_view bone, const Vec3& euler);
    // The transform of an entry's bone, or null when no transform below has that name.
    Transform* BoneTransform(size_t index);

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    std::vector<std::pair<std::string, Ref<Transform>>> found_;  // by entry, re-found when the name changes
};

// The renderer's view of every enabled offset solver of the world.
class FKPose : public WorldSystem {
public:
    explicit FKPose(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    void Add(FKOffsetSolver* solver);
    void Remove(FKOffsetSolver* solver);

    // World matrix of t with the offsets of its bone and of every bone above it applied.
    Mat4 PosedLocalToWorld(const Transform& t);
    // The offset rotation on this bone (identity when none).
    Quat OffsetOf(const Transform& bone);

private:
    void Rebuild();

    std::vector<Ref<FKOffsetSolver>> solvers_;
    std::unordered_map<const Transform*, std::pair<Ref<FKOffsetSolver>, size_t>> bones_;
    long long builtFrame_ = -1;
    bool dirty_ = true;
};

}  // namespace sl
