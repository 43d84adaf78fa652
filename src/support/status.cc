/*
 * Adds the prefix and line end that message_ is stored without.
 */
#include "support/status.h"

std::string Status::errorLine() const { return "ERROR: " + message_ + "\n"; }
