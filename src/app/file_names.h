#pragma once

#include <cstddef>
#include <string>

// Where the last component of a name begins: after its last '/' or '\' (both separate
// directories), or at 0.
size_t lastComponentStart(const std::string& name);

// Appends the extension to a name whose last component holds no '.'. With openTest a name that
// opens for reading as it stands is left unchanged.
void addDefaultExtension(std::string& name, const std::string& extension, bool openTest);
