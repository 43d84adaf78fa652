#include "app/run_driver.h"

int runStereogram(int, char**) { return 1; }
