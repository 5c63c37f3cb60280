#pragma once
#include "app/Cli.h"

namespace stompline {

// The desktop front end: an SDL2 window with an OpenGL 3.3 core context that plays the same world as
// the headless runner, the left mouse button (or the first touch) as the finger. Also writes
// screenshots (--screenshot with --frames) and measures frame rates (--bench). Returns the exit
// status: kExitNoDisplay when no window can be opened.
int RunWindow(const LaunchOptions& options);

// The one line printed when there is no display to open a window on.
const char* NoDisplayMessage();

}  // namespace stompline
