/*
 * Gives the physics tests a world to act on and a component that writes down what the physics
 * reports. A test makes a Stage, adds objects, colliders and bodies through its helpers, then
 * calls Frames to let the simulation run. Contact calls made during those frames land in any
 * Recorder on the objects, where the test counts or compares them. The helpers return references
 * to what they made, so a test can adjust it before the first step.
 */
#pragma once
// A small live world with one empty scene, and helpers to put colliders and bodies into it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using sl::Vec3;

// Notes every contact call with the other object's name; optional hooks act on the call.
class Recorder : public sl::Component {
public:
    // Entries are "enter", "exit" or "collide", a space and the other collider's name, in the
    // order the calls came. Tests compare these strings exactly.
    std::vector<std::string> calls;
    // Runs after the call has been noted, so a hook that destroys or changes things cannot lose
    // the entry.
    std::function<void(sl::Collider&)> onEnter;
    std::function<void(const sl::Collision&)> onCollision;
    // Copied from the last OnCollisionEnter (its pointers are for the call only).
    Vec3 normal{0.0f}, point{0.0f}, relativeVelocity{0.0f};
    int contactCount = 0;

    void OnTriggerEnter(sl::Collider& other) override {
        calls.push_back("enter " + other.name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(sl::Collider& other) override { calls.push_back("exit " + other.name()); }
    void OnCollisionEnter(const sl::Collision& c) override {
        calls.push_back("collide " + c.collider->name());
        contactCount = c.contactCount;
        // With no contacts there is no first element to read; normal and point then keep the
        // values of an earlier collision.
        if (c.contactCount > 0) {
            normal = c.contacts[0].normal;
            point = c.contacts[0].point;
        }
        relativeVelocity = c.relativeVelocity;
        if (onCollision) onCollision(c);
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& s : calls) n += s == call ? 1 : 0;
        return n;
    }
};

inline constexpr double kStep = 1.0 / 50.0;  // one fixed step per frame

struct Stage {
    sl::World world;
    sl::Scene* scene = nullptr;

    explicit Stage(sl::WorldOptions options = {}) : world(std::move(options)) {
        world.scenes().SetBuildList({{"physics", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        // Must match the frame length used by Frames, or n frames would no longer mean n physics
        // steps.
        world.time().SetFixedDeltaTime(static_cast<float>(kStep));
    }
    sl::PhysicsWorld& physics() { return world.System<sl::PhysicsWorld>(); }
    void Frames(int n) { world.RunFrames(n, kStep); }

    sl::GameObject& Object(const std::string& name, const Vec3& position, sl::Transform* parent = nullptr) {
        sl::GameObject& o = scene->CreateGameObject(name, parent);
        if (parent) {
            // With a parent the position is local: a child given (0, 3, 0) under a parent at (10,
            // 0, 0) ends up at (10, 3, 0) if the parent is neither turned nor scaled.
            o.transform().SetLocalPosition(position);
        } else {
            o.transform().SetPosition(position);
        }
        return o;
    }
    sl::BoxCollider& Box(sl::GameObject& o, const Vec3& size, bool trigger = false) {
        auto& c = o.AddComponent<sl::BoxCollider>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return c;
    }
    sl::SphereCollider& Sphere(sl::GameObject& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<sl::SphereCollider>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        return c;
    }
    sl::Rigidbody& Body(sl::GameObject& o, bool kinematic, bool gravity = true) {
        auto& rb = o.AddComponent<sl::Rigidbody>();
        rb.SetIsKinematic(kinematic);
        rb.SetUseGravity(gravity);
        return rb;
    }
    Recorder& Rec(sl::GameObject& o) { return o.AddComponent<Recorder>(); }
    // A static floor whose top is at y = 0.
    sl::GameObject& Ground(const std::string& name = "ground") {
        sl::GameObject& g = Object(name, Vec3(0, -0.5f, 0));
        // The box is 1 high and centred at -0.5, so its top is at -0.5 + 0.5 = 0; it reaches 20
        // units from the centre along x and z.
        Box(g, Vec3(40, 1, 40));
        return g;
    }
};

}  // namespace physics_test
