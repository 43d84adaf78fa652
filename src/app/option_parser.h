#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the parser puts in the slot of a flag that was given, and of a value option given without
// a value. It is a marker, not a value: no message may show it as one.
inline constexpr char kEmptyValue[] = ">";

// Upper-cases one byte: a-z, and the accented letters of code page 437 that have a capital there
// (0x81, 0x82, 0x84, 0x86, 0x87, 0x94, 0xA4). Every other byte is returned unchanged.
unsigned char upperCaseChar(unsigned char byte);

// Upper-cases every byte of the text with upperCaseChar.
void upperCaseString(std::string& text);

// For a text that begins with '-' or '/': upper-cases the bytes before the first ':' (all of them
// when there is none), so that a value after the colon keeps its case. Other texts are untouched.
void upperCaseOptionName(std::string& text);

// A second spelling of an option, in the GNU manner: "--name=value" or "--name value", the name
// shortened to any beginning that no other name shares, and "-x" with its letter. Short options
// may be bundled ("-qs5"); a short option's value is the rest of its argument or the next one.
struct GnuOption {
  const char* name;  // the long name, without "--"
  char letter;       // the short name, or 0 for none
  int slot;          // the slot it fills (a positional one too), or kAnswerHelp / kAnswerVersion
  bool takesValue;   // false: a flag, whose slot becomes kEmptyValue
};

// The two GNU options that ask for an answer instead of a run.
constexpr int kAnswerHelp = -1;
constexpr int kAnswerVersion = -2;
enum class Answer { kNone, kHelp, kVersion };

// The command line, read.
struct ParsedArguments {
  std::vector<std::string> slots;  // one text per slot, "" for an option not given
  // Per slot: the long name of the GNU option that filled it last, or "" when the table's own
  // spelling did (or nothing did). Messages name the option as it was given.
  std::vector<std::string> gnuNames;
  Answer answer = Answer::kNone;      // the first --help or --version, if any
  std::vector<std::string> refusals;  // one "ERROR: " line per refused argument, in their order
};

// Reads the arguments (argv[0], the program path, is skipped) under the option table and the GNU
// options, into `slotCount` slots or as many as the table and the GNU options need. The table's
// first entry holds one '_' per positional slot; every later entry owns one slot: "!name" is a
// flag, any other entry the prefix of a value option, matched without regard to case up to the
// value. Positional arguments fill the positional slots in order, except one that a GNU option
// filled; a flag gets kEmptyValue, a value option the text after its prefix (kEmptyValue when
// that is empty), and a '!' argument empties its option's slot. An argument that is exactly "--"
// makes every later argument positional, and an argument that begins with '/', matches no entry and
// holds a further '/' is taken as a positional file name (an absolute path), as is a lone "-" (a
// standard stream). An argument of one '-' is first matched against the table, then read as short
// GNU options. Every argument is examined; later ones win.
ParsedArguments parseArguments(std::string_view table, std::span<const GnuOption> gnuOptions,
                               size_t slotCount, int argc, const char* const* argv);

// The table's spelling alone: fills `slots` (resized to one text per slot) and prints every
// refusal on err. Returns 0, or 1 when at least one argument was refused.
int parseOptions(std::vector<std::string>& slots, std::string_view table, int argc,
                 const char* const* argv, std::FILE* err);
