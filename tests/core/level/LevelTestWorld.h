#pragma once
// Moved beside the tests of the level hubs; kept so includes of the old place still build.
#include "tests/flow/LevelTestWorld.h"
