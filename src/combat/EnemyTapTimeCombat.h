#pragma once
#include "platform/object/Component.h"

// Marks an enemy set up for the timed-tap finish; it has no behaviour of its own.
class EnemyTapTimeCombat : public sl::Component {
public:
    void Fields(sl::FieldSet&) override {}
};
