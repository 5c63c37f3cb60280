#pragma once
#include "platform/object/Event.h"

// Game code names the engine's multicast callback plainly.
template <class... Args>
using Event = sl::Event<Args...>;
