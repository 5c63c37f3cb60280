/*
 * Bends named bones by extra rotations on top of their local ones, without writing to the
 * transforms. Solvers hold the offsets and join the world's FKPose when enabled. FKPose maps each
 * bone found to a solver and an offset index, and PosedLocalToWorld multiplies the offsets into
 * the matrix it returns. The map is rebuilt on demand, when it is marked dirty or the frame has
 * changed, so a new offset value shows at once while a renamed bone may wait for the next frame.
 */
#include "platform/anim/FKOffsetSolver.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"

namespace sl {

SL_REGISTER_COMPONENT(FKOffsetSolver);

namespace {

// Searches depth first below root, which itself is not matched; if two bones share a name, the
// first one met wins.
Transform* FindBelow(Transform& root, const std::string& name) {
    for (Transform* c : root.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* t = FindBelow(*c, name)) return t;
    }
    return nullptr;
}

Mat4 LocalMatrix(const Transform& t, const Quat& offset) {
    Mat4 m = glm::translate(Mat4(1.0f), t.localPosition());
    // The offset stands to the right of the local rotation, so it turns the bone about its own
    // axes.
    m *= glm::mat4_cast(t.localRotation() * offset);
    return glm::scale(m, t.localScale());
}

}  // namespace

void FKBoneOffset::Fields(FieldSet& f) {
    f.Field("bone", bone);
    f.Field("rotationOffset", rotationOffset);
}

void FKOffsetSolver::Fields(FieldSet& f) { f.Field("offsets", offsets); }

void FKOffsetSolver::SetOffset(size_t index, const Vec3& euler) {
    if (index < offsets.size()) offsets[index].rotationOffset = euler;
}

Vec3 FKOffsetSolver::GetOffset(std::string_view bone) const {
    for (const auto& o : offsets) {
        if (o.bone == bone) return o.rotationOffset;
    }
    return Vec3(0);
}

void FKOffsetSolver::SetOffset(std::string_view bone, const Vec3& euler) {
    for (auto& o : offsets) {
        if (o.bone == bone) {
            o.rotationOffset = euler;
            return;
        }
    }
    offsets.push_back({std::string(bone), euler});
    if (auto* pose = world().FindSystem<FKPose>()) pose->Add(this);  // marks the bone map stale
}

Transform* FKOffsetSolver::BoneTransform(size_t index) {
    if (index >= offsets.size()) return nullptr;
    if (found_.size() < offsets.size()) found_.resize(offsets.size());
    auto& [name, ref] = found_[index];
    // Searches again when the entry names another bone or the one found is gone. A bone that was
    // not found is looked for again on each call.
    if (name != offsets[index].bone || !ref) {
        name = offsets[index].bone;
        ref.Reset(FindBelow(transform(), name));
    }
    return ref.Get();
}

void FKOffsetSolver::OnEnable() { world().System<FKPose>().Add(this); }

void FKOffsetSolver::OnDisable() {
    if (auto* pose = world().FindSystem<FKPose>()) pose->Remove(this);
}

void FKPose::Add(FKOffsetSolver* solver) {
    dirty_ = true;
    for (const auto& s : solvers_) {
        if (s.Get() == solver) return;
    }
    solvers_.emplace_back(solver);
}

void FKPose::Remove(FKOffsetSolver* solver) {
    dirty_ = true;
    solvers_.erase(std::remove_if(solvers_.begin(), solvers_.end(),
                                  [solver](const Ref<FKOffsetSolver>& s) { return !s || s.Get() == solver; }),
                   solvers_.end());
}

void FKPose::Rebuild() {
    // Bones are looked up by name once per frame; the offset values are read live.
    const long long frame = world().time().frameCount();
    if (!dirty_ && frame == builtFrame_) return;
    dirty_ = false;
    builtFrame_ = frame;
    bones_.clear();
    for (const auto& ref : solvers_) {
        FKOffsetSolver* s = ref.Get();
        if (!s || !s->isActiveAndEnabled()) continue;
        for (size_t i = 0; i < s->offsets.size(); ++i) {
            // If two offsets name the same bone, the later one replaces the earlier; they are not
            // added up.
            if (Transform* t = s->BoneTransform(i)) bones_[t] = {ref, i};
        }
    }
}

Quat FKPose::OffsetOf(const Transform& bone) {
    if (solvers_.empty()) return Quat(1, 0, 0, 0);
    Rebuild();
    auto it = bones_.find(&bone);
    if (it == bones_.end()) return Quat(1, 0, 0, 0);
    FKOffsetSolver* s = it->second.first.Get();
    // offsets may have shrunk since the map was built, so the stored index is checked again.
    if (!s || it->second.second >= s->offsets.size()) return Quat(1, 0, 0, 0);
    return QuatFromEuler(s->offsets[it->second.second].rotationOffset);
}

Mat4 FKPose::PosedLocalToWorld(const Transform& t) {
    if (solvers_.empty()) return t.localToWorldMatrix();
    Rebuild();
    if (bones_.empty()) return t.localToWorldMatrix();
    // Above the highest bent bone the plain matrices hold.
    std::vector<const Transform*> chain;
    const Transform* top = nullptr;
    for (const Transform* x = &t; x; x = x->parent()) {
        chain.push_back(x);
        if (bones_.count(x)) top = x;
    }
    if (!top) return t.localToWorldMatrix();
    size_t i = chain.size();
    while (chain[i - 1] != top) --i;
    Mat4 m = top->parent() ? top->parent()->localToWorldMatrix() : Mat4(1.0f);
    // chain runs from t up to the root. For hand, elbow, shoulder, root with only the shoulder
    // bent, i ends at 3, and the product takes shoulder, elbow, hand on top of the root's plain
    // matrix.
    for (size_t k = i; k-- > 0;) m *= LocalMatrix(*chain[k], OffsetOf(*chain[k]));
    return m;
}

}  // namespace sl
