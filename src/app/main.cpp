#include "app/Cli.h"

int main(int argc, char** argv) { return stompline::RunMain(argc, argv); }
