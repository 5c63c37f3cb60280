#include "presentation/ObjectRotateHelper.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/loop/Time.h"
#include "platform/object/Transform.h"

SL_REGISTER_COMPONENT(ObjectRotateHelper);

void ObjectRotateHelper::Fields(sl::FieldSet& f) {
    f.Field("rotateDirection", rotateDirection);
    f.Field("rotationSpeed", rotationSpeed);
}

void ObjectRotateHelper::Update() { transform().Rotate(rotateDirection * (rotationSpeed * time().deltaTime())); }
