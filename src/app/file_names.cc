#include "app/file_names.h"

#include <cstdio>

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

size_t lastComponentStart(const std::string& name) {
  for (size_t i = name.size(); i > 0; --i) {
    if (isSeparator(name[i - 1])) return i;
  }
  return 0;
}

void addDefaultExtension(std::string& name, const std::string& extension, bool openTest) {
  if (openTest) {
    if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
      std::fclose(file);
      return;
    }
  }
  if (name.find('.', lastComponentStart(name)) == std::string::npos) name += extension;
}
