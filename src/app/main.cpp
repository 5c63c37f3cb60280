#include "app/Cli.h"

#ifdef STOMPLINE_SANITIZE_BUILD
// LeakSanitizer cannot name a library that was unloaded: what the GL driver keeps for the life of
// the process would read as a leak of ours once the driver is closed at exit. Sanitizer builds
// therefore keep every library loaded.
extern "C" int dlclose(void*) { return 0; }
#endif

int main(int argc, char** argv) { return stompline::RunMain(argc, argv); }
