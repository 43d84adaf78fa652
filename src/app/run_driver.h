#pragma once

// Carries one run from the command line to the exit status (0 or 1).
int runStereogram(int argc, char** argv);
