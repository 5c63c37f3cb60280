/*
 * Registers the component and exposes its body reference to field data.
 */
#include "world/destructibles/Brick.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/physics/Rigidbody.h"

SL_REGISTER_COMPONENT(Brick);

void Brick::Fields(sl::FieldSet& f) { f.Field("rb", rb); }
