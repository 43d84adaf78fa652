/*
 * Scans the raw arguments for a request that can be answered without a run, then prints that
 * answer; the enum value links the two steps.
 */
#include "app/long_options.h"

#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "app/run_settings.h"
#include "app/usage_text.h"

LongOption findLongOption(int argc, const char* const* argv) {
  for (int a = 1; a < argc; ++a) {
    // A string_view must not be built from a null pointer.
    if (argv[a] == nullptr) continue;
    const std::string_view argument = argv[a];
    if (argument == "--") break;
    if (argument == "--help") return LongOption::kHelp;
    if (argument == "--version") return LongOption::kVersion;
  }
  return LongOption::kNone;
}

void answerLongOption(LongOption option, std::FILE* out, const std::string& name) {
  printBanner(out, name);
  // kVersion stops here, with the banner as its whole answer.
  if (option != LongOption::kHelp) return;
  // As /? shows it: with the help slot set, no missing-name error goes before it.
  std::vector<std::string> slots(kSlotCount);
  slots[kSlotHelp].push_back(kEmptyValue[0]);
  printUsage(out, out, name, RunSettings{}, slots);
}
