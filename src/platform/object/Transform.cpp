/*
 * Keeps a local pose per transform and derives the world pose from the chain of parents. The
 * setters end in MarkDirty, which marks the subtree stale, and localToWorldMatrix rebuilds a stale
 * matrix when it is next asked for. World rotation and scale are not cached but gathered by
 * walking up. Parent and child hold plain pointers to each other, and SetParent changes both
 * sides, moves the object to the parent's scene and restores the world pose if asked.
 */
#include "platform/object/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace sl {

void Transform::MarkDirty() {
    ++version_;
    // A transform that is dirty already still passes the call on when it has children: ownVersion
    // relies on their counts moving with every change above them.
    if (dirty_ && !hasChildren_) return;
    dirty_ = true;
    if (!hasChildren_) return;
    for (Transform* c : children_) c->MarkDirty();
}

// The sum can drop after a change of parent and wraps on overflow, so which of two values is
// larger means nothing.
unsigned Transform::AncestorVersions() const {
    unsigned v = 0;
    for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
    return v;
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Applied from right to left: scale, then rotation, then translation. Asking the parent
        // for its matrix refreshes every stale ancestor first.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Multiplies axis by axis and ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
// degrees about Z reports (2, 1, 1), although its own y axis is the one stretched.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& worldPosition) {
    if (parent_) {
        SetLocalPosition(Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(worldPosition, 1.0f)));
    } else {
        SetLocalPosition(worldPosition);
    }
}

void Transform::SetRotation(const Quat& worldRotation) {
    if (parent_) {
        SetLocalRotation(glm::inverse(parent_->rotation()) * worldRotation);
    } else {
        SetLocalRotation(worldRotation);
    }
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    const Vec3 dir = worldTarget - position();
    // A target this close gives no usable direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(QuatLookRotation(dir, up));
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1.0f));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    HierarchyChanged();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // MarkDirty reads this flag instead of children_, so a stale false would leave the children's
    // matrices outdated.
    parent_->hasChildren_ = !siblings.empty();
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a loop
    // The world pose has to be read while the old parent is still linked.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    DetachFromParent();
    HierarchyChanged();
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->hasChildren_ = true;
        // A scene owns whole trees: a child under an object of another scene moves there with it.
        Scene& target = parent_->gameObject().scene();
        if (&target != &owner_->scene()) target.Adopt(*owner_);
    }
    if (worldPositionStays) {
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 becomes a local 3; under a parent scale of
        // 0 it stays 6, which avoids the division.
        localScale_ =
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        dirty_ = true;
        SetRotation(wr);
        SetPosition(wp);
    }
    MarkDirty();
    owner_->OnParentChanged();
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* p = this; p; p = p->parent_) {
        if (p == other) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    // For "A/B" the first pass takes "A", and the second starts at index 2 and takes "B". An empty
    // part is looked up as a name as well, and a part without a match ends the walk with null.
    while (cur && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const Transform* c : cur->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

}  // namespace sl
