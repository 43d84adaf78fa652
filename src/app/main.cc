/*
 * Passes the command line to runStereogram, whose result becomes the exit status.
 */
#include "app/run_driver.h"

int main(int argc, char** argv) { return runStereogram(argc, argv); }
