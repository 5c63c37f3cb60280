#pragma once

// Phase of a level's start: waiting for the first touch, or passed.
enum class TutorialPhase {
    Start = 0,
    None = 1,
};
