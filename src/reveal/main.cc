/*
 * Passes the process's arguments to revealMain and exits with its status.
 */
#include "reveal/reveal_command.h"

int main(int argc, char** argv) { return revealMain(argc, argv); }
