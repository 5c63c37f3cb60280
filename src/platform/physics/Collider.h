#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/object/Component.h"
#include "platform/object/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace sl {

class PhysicsWorld;
class Rigidbody;
class Transform;

// What a collider's Bullet shape is: its kind and its dimensions at the object's world scale.
// Colliders of equal geometry share one shape.
struct ShapeGeometry {
    enum Kind : uint8_t { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ };
    Kind kind = Box;
    // Box: the scaling of a unit box (its size); sphere: the radius; capsule: the scaling of a
    // capsule of radius 1 and straight part 1 (its axis holds the straight length).
    float size[3] = {0, 0, 0};
};

// A collision volume on a game object. Without a Rigidbody on the object or above it the collider
// is static scenery (it may still be moved through its transform); with one it is part of that
// body. A trigger reports overlaps instead of colliding.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the volume in the object's local space (scaled with the object).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    // The body this collider moves with; null for static scenery.
    Rigidbody* attachedRigidbody() const { return body_; }
    // True while the collider is part of the physics world (enabled on an active object).
    bool inWorld() const { return physics_ != nullptr && slot_ != kNoSlot; }
    // World-space box around the volume as the physics world sees it; zero when not in the world.
    void GetBounds(Vec3& min, Vec3& max) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

protected:
    // The shape for the given world scale of the object.
    virtual ShapeGeometry Geometry(const Vec3& lossyScale) const = 0;
    // A size field changed at run time.
    void DimensionsChanged();
    // The shape's kind changed (capsule axis): the collider re-enters the world.
    void ShapeKindChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    static constexpr uint32_t kNoSlot = 0xffffffffu;

    // What the step reads of a body's parts comes first, side by side. A collider with its own
    // object that is in the world's list has the last three in its record there instead.
    btCollisionObject* object_ = nullptr;  // own object (from the world's pool) when static or a trigger of a body
    Rigidbody* body_ = nullptr;
    Transform* parentSeen_ = nullptr;  // parent when registered: a change re-attaches
    int layer_ = 0;
    unsigned layerSeen_ = 0;  // GameObject::layerVersion() when layer_ was last compared
    Vec3 center_{0.0f};
    unsigned syncedVersion_ = 0;
    Vec3 appliedScale_{0.0f};
    Quat placedRotation_{0.0f, 0.0f, 0.0f, 0.0f};  // what its own object's basis was made from
    bool isTrigger_ = false;
    bool standalone_ = false;
    bool away_ = false;  // out of the simulation, far from every focus

    // Physics world state.
    PhysicsWorld* physics_ = nullptr;
    btCollisionShape* shape_ = nullptr;  // while in the world; shared with colliders of its geometry
    uint32_t slot_ = kNoSlot;
    uint32_t serial_ = 0;
    int partIndex_ = -1;                          // child index in the body's compound shape
    size_t listIndex_ = 0;                        // in the world's list of own objects
    size_t bodyIndex_ = 0;                        // in its body's list of parts or of triggers
    size_t parkIndex_ = static_cast<size_t>(-1);  // in the world's list of what may go away
    int awayState_ = 0;                           // its activation state when it went
};

}  // namespace sl
