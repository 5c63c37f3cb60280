#pragma once

// Named camera slots of a level.
enum class VirtualCameraType { Start = 0, Running = 1, TapCombat = 2, DodgeCombat = 3, FollowEnemy = 4, Shop = 5 };

const char* VirtualCameraTypeName(VirtualCameraType type);
