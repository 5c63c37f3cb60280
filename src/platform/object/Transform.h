#pragma once
#include <vector>

#include "platform/object/Math.h"
#include "platform/object/Object.h"

namespace sl {

class GameObject;

// Position, rotation and scale of a game object, relative to its parent.
class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        MarkDirty();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        MarkDirty();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        MarkDirty();
    }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(QuatFromEuler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetPosition(const Vec3& worldPosition);
    void SetRotation(const Quat& worldRotation);
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees)); }
    void LookAt(const Vec3& worldTarget, const Vec3& up = kUp);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like re-parenting in an editor.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    Transform* Find(const std::string& path) const;  // "A/B/C" below this transform
    bool IsChildOf(const Transform* other) const;
    Transform* root();

    // Bumped on every change of this transform or an ancestor; lets colliders skip unmoved bodies.
    unsigned version() const { return parent_ ? version_ + AncestorVersions() : version_; }
    // This transform's own count, which its ancestors' changes bump too (no walk up).
    unsigned ownVersion() const { return version_; }

    // Moves on with every change of the shape of any object tree or of what is active or
    // enabled in it: parents, activation, components added, enabled, disabled or removed,
    // objects destroyed. Caches of whole trees (the canvas layout) compare it to know whether
    // they still hold. Frame thread only, like the objects.
    static unsigned hierarchyVersion() { return hierarchyVersion_; }
    static void HierarchyChanged() { ++hierarchyVersion_; }

private:
    friend class GameObject;
    friend class World;
    friend class SceneManager;
    friend class SceneLoader;
    void MarkDirty();
    unsigned AncestorVersions() const;
    void DetachFromParent();
    // For a tree that dies together: drops every link without telling the other side.
    void Unlink() {
        children_.clear();
        hasChildren_ = false;
        parent_ = nullptr;
    }

    // What the physics step reads of every collider's transform comes first, side by side.
    GameObject* owner_;
    Transform* parent_ = nullptr;
    unsigned version_ = 0;
    mutable bool dirty_ = true;
    // !children_.empty(), kept beside version_ so a move does not read children_ on another line.
    bool hasChildren_ = false;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    inline static unsigned hierarchyVersion_ = 0;
};

}  // namespace sl
