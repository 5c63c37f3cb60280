#pragma once

namespace stompline {

// SIGTERM, SIGINT and SIGHUP end a run as a quit does: the loop stops at the next frame, the
// trace is flushed and the saved state written. A second signal ends the program at once.
void InstallQuitSignals();
bool QuitSignalled();

}  // namespace stompline
