/*
 * Turns quit signals into a flag for the run to poll; a second signal falls back to the system's
 * default action.
 */
#include "app/QuitSignal.h"

#include <csignal>
#include <initializer_list>

namespace stompline {

namespace {
volatile std::sig_atomic_t g_signalled = 0;

extern "C" void OnQuitSignal(int signal) {
    if (g_signalled) {
        // Asked twice: the player means it.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so this one takes effect on return.
        std::raise(signal);
        return;
    }
    g_signalled = 1;
}
}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

bool QuitSignalled() { return g_signalled != 0; }

}  // namespace stompline
