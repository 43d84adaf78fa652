#pragma once

#include <cstdio>
#include <string>

// The two long options that every command-line program answers: --help and --version.
enum class LongOption { kNone, kHelp, kVersion };

// The first --help or --version among the arguments before a "--" (argv[0] is skipped), or
// kNone. They are looked for before the option table, which knows neither.
LongOption findLongOption(int argc, const char* const* argv);

// Prints the answer on `out`: the banner, which names the program and its version, and for
// --help the usage screen with the built-in defaults after it.
void answerLongOption(LongOption option, std::FILE* out, const std::string& name);
