#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class Rigidbody;
}

// One brick of a breakable wall: names its own body.
class Brick : public sl::Component {
public:
    sl::Ref<sl::Rigidbody> rb;
    void Fields(sl::FieldSet& f) override;
};
