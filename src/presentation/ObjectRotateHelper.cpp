/*
 * Turns the object by its speed on each update, or only adds up the degrees while the physics
 * world reports it as far. Without a physics world it turns on each update.
 */
#include "presentation/ObjectRotateHelper.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/object/Transform.h"
#include "platform/physics/PhysicsWorld.h"

SL_REGISTER_COMPONENT(ObjectRotateHelper);

void ObjectRotateHelper::Fields(sl::FieldSet& f) {
    f.Field("rotateDirection", rotateDirection);
    f.Field("rotationSpeed", rotationSpeed);
}

void ObjectRotateHelper::Start() { physics_ = world().FindSystem<sl::PhysicsWorld>(); }

void ObjectRotateHelper::Update() {
    const float degrees = rotationSpeed * time().deltaTime();
    if (physics_) {
        // Starting from 0, the first update reads the position; the next 16 reuse it.
        if (look_-- <= 0) {
            look_ = kLookEvery;
            z_ = transform().position().z;
        }
        if (physics_->FarForPoses(z_)) {
            // At 90 degrees per second, two seconds away leave 180 owed.
            owed_ += static_cast<double>(degrees);
            return;
        }
    }
    if (owed_ != 0) {
        transform().Rotate(rotateDirection * static_cast<float>(owed_));
        owed_ = 0;
    }
    transform().Rotate(rotateDirection * degrees);
}
