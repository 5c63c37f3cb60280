#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Math.h"
#include "platform/physics/Collision.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;
class btCollisionShape;
class btTypedConstraint;
class btPersistentManifold;
struct btOverlapFilterCallback;

namespace sl {
namespace physics_detail {
class PairCache;
class ShapeLibrary;
}  // namespace physics_detail

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class QueryTriggerInteraction {
    UseGlobal = 0,  // follow PhysicsWorld::queriesHitTriggers()
    Ignore = 1,
    Collide = 2,
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;  // valid for the current frame's use only
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// The Bullet world behind the scene's colliders and bodies. It runs once per fixed step after
// FixedUpdate: it moves what moved through its transform into the simulation, steps it, writes the
// poses of simulated bodies back to their transforms and then calls OnTriggerEnter/OnTriggerExit
// and OnCollisionEnter on every component of both objects of each contact that began or ended.
//
// Which pairs meet: two colliders of which at least one belongs to a Rigidbody (kinematic or
// dynamic). Static colliders never meet each other, even when moved through their transforms. A
// pair with a trigger reports trigger calls; two solid colliders report OnCollisionEnter when one
// of them is a dynamic body (only dynamic bodies are pushed; two solid sides that are static or
// kinematic never meet). Colliders of one body, bodies of one ragdoll, and a static trigger with
// the bodies on objects below its own, never meet. A collider that leaves the world (disabled,
// deactivated, destroyed) ends its contacts without an exit call; meeting again later is a new
// enter. A kinematic body that stands still sleeps; moving it wakes it.
class PhysicsWorld : public WorldSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::FixedStep; }
    void Run(FramePhase phase, float deltaTime) override;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    // Whether queries see triggers when they ask QueryTriggerInteraction::UseGlobal.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // Queries first bring moved transforms into the world (on by default).
    bool autoSyncTransforms() const { return autoSyncTransforms_; }
    void SetAutoSyncTransforms(bool on) { autoSyncTransforms_ = on; }

    // Layer collision matrix; every pair of layers collides by default.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Layers that layer collides with.
    unsigned collisionMask(int layer) const;
    // Every layer but the one named "Ignore Raycast" (when content/layers.json names one).
    unsigned defaultRaycastLayers() const { return defaultRaycastLayers_; }

    // Closest hit along the ray within maxDistance; a ray starting inside a collider does not hit it.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first; returns the count.
    int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits, float maxDistance,
                   unsigned layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in world order; returns the count.
    int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, unsigned layerMask,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings every moved transform (and layer and parent change) into the world now.
    void SyncTransforms();

    // A ball joint holding two bodies together at a world point; ids stay valid until destroyed
    // (or until one of the bodies leaves for good).
    int CreateBallJoint(Rigidbody& a, Rigidbody& b, const Vec3& worldPivot);
    void DestroyJoint(int id);

    size_t colliderCount() const;
    size_t bodyCount() const { return bodies_.size(); }
    // Bodies the solver still moves (not asleep).
    size_t awakeBodyCount() const;
    // Pairs touching after the last step.
    size_t contactCount() const { return contacts_.size(); }
    long long stepCount() const { return stepCount_; }
    // Child shapes put into bodies' compound shapes so far: loading n colliders onto one body
    // costs n of them, not n * n.
    size_t compoundPartsBuilt() const { return compoundPartsBuilt_; }
    // Bullet shapes behind the colliders: one for all colliders of one geometry, and one of its
    // own for each collider resized or rescaled since it entered the world.
    size_t shapeCount() const;
    // What lies far along the track (world z) from every focus costs nothing: colliders and
    // bodies more than `behind` behind the rearmost focus or `ahead` ahead of the foremost leave
    // the simulation, queries included, and come back, where their transforms have put them,
    // before anything gets near. Foci are the transforms added here (the runner) and every dynamic
    // body on the move. Things that moved while away meet what they overlap anew when they return;
    // contacts they had stay as they were meanwhile. Without a focus nothing is ever away.
    void AddFocus(const Transform& t);
    void RemoveFocus(const Transform& t);
    void SetFarDistances(float behind, float ahead);
    size_t awayCount() const { return awayCount_; }
    // Far enough that even what is about to come back need not look right yet: animators leave
    // their bones as they are there, and pose them well before the bodies on them return; idle
    // tweens sit out. False until a step has seen a focus.
    bool FarForPoses(float z) const { return nearKnown_ && (z < nearLo_ - kPoseMargin || z > nearHi_ + kPoseMargin); }
    static constexpr float kPoseMargin = 48.0f;
    // Rebuilds the shapes of bodies whose colliders changed; steps and queries call it.
    void FlushShapes();
    btDiscreteDynamicsWorld& bulletWorld() { return *dynamics_; }

private:
    void MarkShapeDirty(Rigidbody& rb);
    friend class Collider;
    friend class Rigidbody;
    friend class Ragdoll;

    struct Slot {
        Collider* collider = nullptr;
        uint32_t serial = 0;
    };
    static constexpr uint32_t kNoManifold = 0xffffffffu;
    struct Contact {
        uint64_t key;  // the serials of A (the lower) and B
        uint32_t slotA, slotB;
        uint32_t manifold;  // its index among the step's manifolds (enters read it at once); kNoManifold
        bool trigger;
        bool aIsBody0;
        uint32_t serialA() const { return static_cast<uint32_t>(key >> 32); }
        uint32_t serialB() const { return static_cast<uint32_t>(key); }
    };
    enum class EventType : uint8_t { TriggerExit, TriggerEnter, CollisionEnter };
    struct Event {
        EventType type;
        uint32_t slotA, serialA, slotB, serialB;
        uint32_t data;  // index into collisionData_ for collision enters
    };
    struct CollisionData {
        Vec3 relativeVelocityOfB{0.0f};  // B relative to A
        Vec3 impulseOnA{0.0f};
        int count = 0;
        Vec3 point[4];
        Vec3 normalOnA[4];  // from B towards A
        float separation[4];
    };
    struct Joint {
        int id;
        Rigidbody* a;
        Rigidbody* b;
        std::unique_ptr<btTypedConstraint> constraint;
        bool inWorld = false;
    };
    struct BodyOrder {
        int depth;
        Rigidbody* body;
    };

    void Step(float dt);
    void Sync(bool refreshBoxes);
    void WriteBack();
    void CollectContacts();
    void SortNewContacts();
    bool RadixSortNewContacts();
    void Dispatch();
    void Deliver(const Event& e, uint32_t selfSlot, uint32_t selfSerial, uint32_t otherSlot, uint32_t otherSerial,
                 bool selfIsA);
    Collider* Live(uint32_t slot, uint32_t serial) const;
    bool CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* closest, std::vector<RaycastHit>* all);
    bool HitsTriggers(QueryTriggerInteraction q) const;
    bool PrevTouching(uint64_t key) const;
    bool SlotOf(const btCollisionObject* object, int childIndex, uint32_t& slot) const;
    bool BodyPartSlot(const btCollisionObject* object, int childIndex, uint32_t& slot) const;
    // Both asleep and still a pair in the broadphase: their contact cannot have ended.
    bool StillPaired(const Collider& a, const Collider& b) const;

    // Membership, called by the components.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Attach(Collider& c);
    void Detach(Collider& c);
    void ReleaseSlot(Collider& c);
    // Re-enters the world after a change; freshContacts: what it touches begins anew.
    void Reattach(Collider& c, bool freshContacts);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void RebuildBody(Rigidbody& rb);
    void AddBodyToWorld(Rigidbody& rb);
    void RemoveBodyFromWorld(Rigidbody& rb);
    void FilterFor(int layer, bool collides, int& group, int& mask) const;
    void AddObject(btCollisionObject& object, int layer, const Rigidbody* rb, bool collides);
    void Refilter(Collider& c);
    btCollisionObject* AcquireObject();
    // The collider's shape at the given scale and its current size.
    void Reshape(Collider& c, const Vec3& scale);
    void ReplaceShape(Collider& c, btCollisionShape* old, btCollisionShape* shape);
    void ReleaseObject(btCollisionObject* o);
    void RefilterBody(Rigidbody& rb, bool withTriggers = true);
    void ColliderDimensionsChanged(Collider& c);
    Rigidbody* FindBody(const Collider& c) const;
    // A collider with its own Bullet object as the step's walk reads it: one line each, in walk
    // order, so a collider that only moved is not read itself. While the collider is in the list
    // its record holds the values below (the collider's copies are stale); away, or a part of a
    // body, the collider holds them.
    struct alignas(64) OwnObject {
        Transform* transform;
        btCollisionObject* object;
        Transform* parentSeen;  // a change re-attaches
        uint32_t slot;          // of its collider
        unsigned syncedVersion;
        Quat placedRotation;  // what the object's basis was made from
        Vec3 appliedScale;
        bool ridesBody;  // a trigger of a body: Bullet refreshes its box in the step
        bool offCentre;  // the collider's center is not zero
    };
    static_assert(sizeof(OwnObject) == 64, "a record is one cache line");
    OwnObject& JoinOwnObjects(Collider& c);
    void LeaveOwnObjects(Collider& c);
    void PlaceStandalone(OwnObject& r);
    void UpdateBodyParts(Rigidbody& rb, bool bodyMoved);
    void WakeBodiesAround(const btCollisionObject& object);
    void RemoveJointsOf(Rigidbody& rb, bool destroy);
    void AddJointsOf(Rigidbody& rb);
    void LoadLayerSettings();
    // Far culling.
    struct Parkable {
        Collider* collider;  // a collider with its own Bullet object, or
        Rigidbody* body;     // a body with a Bullet body
    };
    void EnterParkables(Collider& c);
    void EnterParkables(Rigidbody& rb);
    void LeaveParkables(size_t index);
    void UpdateFar();
    bool Near(float z) const;
    static bool Moving(const btRigidBody& body);
    bool HoldsAwakeBody(const btCollisionObject& object) const;
    void Park(Collider& c);
    void Unpark(Collider& c);
    void Park(Rigidbody& rb);
    void Unpark(Rigidbody& rb);
    void ReviewParkable(size_t index);

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
    bool autoSyncTransforms_ = true;
    std::array<uint32_t, 32> layerMatrix_;
    unsigned defaultRaycastLayers_ = ~0u;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<physics_detail::PairCache> pairCache_;  // outlives the broadphase that uses it
    std::unique_ptr<physics_detail::ShapeLibrary> shapes_;  // outlives the world that uses them
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint32_t nextSerial_ = 0;
    std::vector<OwnObject> ownObjects_;    // colliders with their own Bullet object, but those away
    unsigned ownLayersSeen_ = 0;           // GameObject::layerVersion() when the walk last compared layers
    bool ownLayersStale_ = false;          // one came back that missed a layer change meanwhile
    std::vector<Rigidbody*> bodies_;       // registered bodies
    std::vector<Rigidbody*> worldBodies_;  // those with a Bullet body in the world
    std::unordered_map<const GameObject*, Rigidbody*> bodyByObject_;
    // Colliders' own Bullet objects, kept together in memory: every step walks them all.
    std::vector<std::unique_ptr<btCollisionObject[]>> objectChunks_;
    std::vector<btCollisionObject*> freeObjects_;
    std::vector<Joint> joints_;
    int nextJointId_ = 0;
    uint32_t nextRagdollKey_ = 0;
    int nextBodyId_ = 0;

    // Per-step scratch, kept to avoid allocating every step.
    std::vector<Contact> contacts_;  // touching pairs after the last step, sorted by key
    std::vector<Contact> newContacts_;
    std::vector<Contact> kept_;
    std::vector<uint64_t> order_, orderScratch_;  // sort keys of newContacts_, each with its index
    std::vector<uint32_t> radixCounts_;
    std::vector<Event> events_;
    std::vector<CollisionData> collisionData_;
    std::vector<Collider*> reattach_;
    std::vector<Rigidbody*> refilter_;
    std::vector<BodyOrder> writeOrder_;
    long long stepCount_ = 0;
    size_t compoundPartsBuilt_ = 0;
    std::vector<Rigidbody*> dirtyBodies_;
    bool dispatching_ = false;

    std::vector<const Transform*> foci_;
    std::vector<Parkable> parkables_;
    size_t reviewCursor_ = 0;
    float farBehind_ = 80.0f, farAhead_ = 160.0f;
    float nearLo_ = 0, nearHi_ = 0;  // the stretch of z that is near, this step
    bool nearKnown_ = false;         // since the last step with a focus
    bool farActive_ = false;
    float awakeLo_ = 0, awakeHi_ = 0;  // z of the awake dynamic bodies after the last step
    bool anyAwake_ = false;
    size_t awayCount_ = 0;
};

}  // namespace sl
