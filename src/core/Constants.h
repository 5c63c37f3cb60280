/*
 * Holds C strings as compile-time constants in nested namespaces, so a mistyped identifier fails
 * to compile where a mistyped literal would go unnoticed. Being inline, each constant has one
 * definition shared by every source file that includes the header. They are plain pointers, so ==
 * between two of them compares addresses, not text; use strcmp or a std::string to compare the
 * characters.
 */
#pragma once

// Shared string tables: tags, material properties and animator names.
namespace Constants {

namespace ObjectTags {
inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
}  // namespace ObjectTags

namespace MaterialProperties {
// The one entry whose text differs from its identifier: the leading underscore and the suffix
// belong to the string.
inline constexpr const char* Emission = "_EmissionColor";
}  // namespace MaterialProperties

namespace Animations {
// Each string here equals its identifier, but the compiler checks only the identifier, so a
// changed string still builds.
inline constexpr const char* Attack = "Attack";
inline constexpr const char* Idle = "Idle";
inline constexpr const char* Death = "Death";
inline constexpr const char* Move = "Move";
inline constexpr const char* BladeFury = "BladeFury";
inline constexpr const char* HitOnRun = "HitOnRun";
inline constexpr const char* CatchHuman = "CatchHuman";
inline constexpr const char* Swing = "Swing";
inline constexpr const char* Action = "Action";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* SpreadAttack = "SpreadAttack";
inline constexpr const char* DuoAttack = "DuoAttack";
inline constexpr const char* CombatIdle = "CombatIdle";
inline constexpr const char* Hit = "Hit";
inline constexpr const char* SmashAttack = "SmashAttack";
inline constexpr const char* ShoulderAttack = "ShoulderAttack";
inline constexpr const char* HeavyAttack = "HeavyAttack";
inline constexpr const char* Stunned = "Stunned";
inline constexpr const char* Knockdown = "Knockdown";
inline constexpr const char* Awake = "Awake";
inline constexpr const char* Kick = "Kick";
inline constexpr const char* DropKick = "DropKick";
inline constexpr const char* JumpAttack = "JumpAttack";
inline constexpr const char* Whirl = "Whirl";
inline constexpr const char* Grab = "Grab";
inline constexpr const char* Flip = "Flip";
inline constexpr const char* FastSwing = "FastSwing";
inline constexpr const char* RightFlip = "RightFlip";
inline constexpr const char* WhirlCharge = "WhirlCharge";
inline constexpr const char* Kneel = "Kneel";
inline constexpr const char* BackFlip = "BackFlip";
inline constexpr const char* SlashCombo = "SlashCombo";
inline constexpr const char* SwordAttack = "SwordAttack";
inline constexpr const char* CutCombo = "CutCombo";
}  // namespace Animations

}  // namespace Constants
