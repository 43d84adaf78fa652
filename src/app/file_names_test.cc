#include "app/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

TEST(DefaultExtension, AppendsToNamesWithoutADot) {
  TempDir dir;
  writeFileBytes(dir.file("scene"), "x");
  const std::string existing = dir.file("scene");
  const std::string missing = dir.file("nothing");
  struct Case {
    std::string name;
    bool openTest;
    std::string result;
  };
  const Case cases[] = {
      {existing, true, existing},
      {existing, false, existing + ".TGA"},
      {missing, true, missing + ".TGA"},
      {"out", false, "out.TGA"},
      {"scene.tga", false, "scene.tga"},
      {"pic.v2", true, "pic.v2"},
      {"C:\\IMG.D\\scene", false, "C:\\IMG.D\\scene.TGA"},
      {"dir.d/scene", false, "dir.d/scene.TGA"},
      {"dir/sub.x/name.y", false, "dir/sub.x/name.y"},
      {">", true, ">.TGA"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    addDefaultExtension(name, ".TGA", c.openTest);
    EXPECT_EQ(name, c.result) << c.name << " open test " << c.openTest;
  }
}

TEST(FileNames, LastComponentFollowsEitherSeparator) {
  const struct {
    const char* name;
    size_t start;
  } cases[] = {{"plain", 0},  {"dir/name", 4}, {"C:\\DIR\\NAME", 7},
               {"a\\b/c", 4}, {"dir/", 4},     {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(lastComponentStart(c.name), c.start) << c.name;
}

}  // namespace
