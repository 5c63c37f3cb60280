#pragma once
#include "platform/object/Component.h"

// A marker for animated UI elements; it has no behaviour of its own.
class AnimatorUI : public sl::Component {};
