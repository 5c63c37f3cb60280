#pragma once
#include "app/Cli.h"

namespace stompline {

// The desktop front end: an SDL2 window with an OpenGL 3.3 core context that plays the same world as
// the headless runner, the left mouse button (or the first touch) as the finger. Also writes
// screenshots (--screenshot with --frames) and measures frame rates (--bench). Returns the exit
// status: kExitNoDisplay when no window can be opened.
int RunWindow(const LaunchOptions& options);

// Seconds from the start of RunWindow to each step of opening the game, for the start benchmark.
struct WindowStartTimes {
    double sdl = 0;         // the font files read and SDL's video started (the connection to the display)
    double world = 0;       // the game world made and the services scene loaded
    double window = 0;      // the window and its OpenGL context open
    double shaders = 0;     // the shaders compiled
    double audio = 0;       // the sound device asked for (it opens on a helper thread)
    double firstFrame = 0;  // the first frame presented
    double levelFrame = 0;  // the first frame of the first level presented (the run stops there)
};
int RunWindow(const LaunchOptions& options, WindowStartTimes* times);

// The one line printed when there is no display to open a window on.
const char* NoDisplayMessage();

}  // namespace stompline
