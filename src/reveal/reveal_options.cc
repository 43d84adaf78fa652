/*
 * Turns the arguments of stereogram-reveal into RevealOptions, and prints its help and version
 * texts. parseRevealOptions walks the arguments once, sorting them into file names, long options
 * and bundled short ones. Both kinds of option are looked up in kOptions and go through
 * applyOption, which checks the value and stores it. File names are gathered on the way and
 * counted only at the end, so they may stand between options.
 */
#include "reveal/reveal_options.h"

#include <cstddef>

#include "support/output_name.h"

namespace {

// A new option needs an enumerator here, a row in kOptions, a case in applyOption and a line in
// the help text.
enum class OptionId { kStrip, kDepthRange, kRaw, kUnknown, kOverlay, kHelp, kVersion };

struct OptionSpec {
  OptionId id;
  const char* name;  // long name, without "--"
  char letter;       // short name
  bool takesValue;
};

constexpr OptionSpec kOptions[] = {
    {OptionId::kStrip, "strip", 's', true},      {OptionId::kDepthRange, "depth-range", 'd', true},
    {OptionId::kRaw, "raw", 'r', false},         {OptionId::kUnknown, "unknown", 'u', true},
    {OptionId::kOverlay, "overlay", 'o', true},  {OptionId::kHelp, "help", 'h', false},
    {OptionId::kVersion, "version", 'V', false},
};

// A whole decimal number from `lowest` to `highest`, digits only.
bool parseNumber(const std::string& text, int32_t lowest, int32_t highest, int32_t& value) {
  // Nine digits at most keep the result below 1,000,000,000, so the int32_t sum can't overflow.
  // Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  int32_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  // `value` is written only after this check, so a refused number leaves the option as it was.
  if (result < lowest || result > highest) return false;
  value = result;
  return true;
}

// Applies one option with its value (empty for a flag), or says why the value is refused.
Status applyOption(const OptionSpec& entry, const std::string& value, RevealOptions& options) {
  switch (entry.id) {
    case OptionId::kStrip:
      if (!parseNumber(value, 2, kWidestStrip, options.strip)) {
        return Status::error("--strip takes a width in pixels from 2 to " +
                             std::to_string(kWidestStrip) + ", not '" + value + "'.");
      }
      return Status();
    case OptionId::kDepthRange:
      if (!parseNumber(value, 1, kWidestStrip, options.depthRange)) {
        return Status::error("--depth-range takes a depth in pixels from 1 up, not '" + value +
                             "'.");
      }
      return Status();
    case OptionId::kUnknown:
      if (!parseNumber(value, 0, 255, options.unknownValue)) {
        return Status::error("--unknown takes a grey value from 0 to 255, not '" + value + "'.");
      }
      return Status();
    case OptionId::kOverlay:
      if (value.empty()) {
        return Status::error("--overlay takes a file name, not an empty one.");
      }
      options.overlay = value;
      return Status();
    case OptionId::kRaw:
      options.raw = true;
      return Status();
    case OptionId::kHelp:
      options.help = true;
      return Status();
    case OptionId::kVersion:
      options.version = true;
      return Status();
  }
  // Not reached for the enumerators above, each of which returns from its own case.
  return Status();
}

// The option that `name` names in full or abbreviates, or nullptr after an error line.
const OptionSpec* findLongOption(const std::string& name, Status& refusal) {
  const OptionSpec* found = nullptr;
  int matches = 0;
  for (const OptionSpec& entry : kOptions) {
    const std::string full = entry.name;
    // An exact name wins at once, so an option whose name also began another's could still be
    // given.
    if (full == name) return &entry;
    // Tests whether `name` is a beginning of the full name; a longer one such as "stripes" doesn't
    // match "strip". The seven names start with different letters, so one letter is enough, and
    // only an empty name, as in "--=x", is ambiguous.
    if (full.compare(0, name.size(), name) == 0) {
      found = &entry;
      ++matches;
    }
  }
  if (matches == 1) return found;
  refusal = Status::error(matches == 0 ? "unrecognized option '--" + name + "'."
                                       : "option '--" + name + "' is ambiguous.");
  return nullptr;
}

const OptionSpec* findShortOption(char letter) {
  for (const OptionSpec& entry : kOptions) {
    if (entry.letter == letter) return &entry;
  }
  return nullptr;
}

// Asked after each applied option: once it is true, later arguments are not looked at and no file
// names are required.
bool stops(const RevealOptions& options) { return options.help || options.version; }

}  // namespace

// Options are stored as they are read, so a refusal can leave `options` partly filled; the two
// file names are set only after the whole line has been read.
Status parseRevealOptions(const std::vector<std::string>& args, RevealOptions& options) {
  std::vector<std::string> names;
  bool onlyNames = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as file names, and so does everything after "--".
    if (onlyNames || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyNames = true;
      continue;
    }
    if (arg.compare(0, 2, "--") == 0) {
      const size_t equals = arg.find('=');
      // For "--strip=68" the '=' is at index 7, so the name is the 5 characters from index 2.
      const std::string name =
          arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      Status refusal;
      const OptionSpec* entry = findLongOption(name, refusal);
      if (entry == nullptr) return refusal;
      std::string value;
      // A value after '=' is taken even when empty, so "--overlay=" reaches applyOption and is
      // refused there instead of using up the next argument.
      if (equals != std::string::npos) {
        if (!entry->takesValue) {
          return Status::error(std::string("option '--") + entry->name + "' takes no value.");
        }
        value = arg.substr(equals + 1);
      } else if (entry->takesValue) {
        if (i + 1 == args.size()) {
          return Status::error(std::string("option '--") + entry->name + "' needs a value.");
        }
        // The next argument is the value even if it begins with '-': "--strip -5" is refused for
        // the number -5, not as an unknown option.
        value = args[++i];
      }
      if (Status applied = applyOption(*entry, value, options); !applied.ok()) return applied;
      if (stops(options)) return Status();
      continue;
    }
    // Short options, bundled: "-rs68" is -r and -s 68; a value is the rest of the argument or,
    // when nothing is left, the next argument.
    for (size_t k = 1; k < arg.size(); ++k) {
      const OptionSpec* entry = findShortOption(arg[k]);
      if (entry == nullptr) {
        return Status::error("unrecognized option '-" + std::string(1, arg[k]) + "'.");
      }
      std::string value;
      if (entry->takesValue) {
        // In "-rd20", r is applied at k = 1, then d at k = 2 takes "20". An '=' isn't skipped
        // here: "-s=68" gives "=68", which parseNumber refuses.
        if (k + 1 < arg.size()) {
          value = arg.substr(k + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          return Status::error("option '-" + std::string(1, entry->letter) + "' needs a value.");
        }
        // The value has used up the rest of the argument, so this ends the loop over its letters.
        k = arg.size();
      }
      if (Status applied = applyOption(*entry, value, options); !applied.ok()) return applied;
      if (stops(options)) return Status();
    }
  }
  if (names.size() < 2) {
    return Status::error(names.empty()
                             ? "missing file names: a stereogram and a depth map to write."
                             : "missing the name of the depth map to write.");
  }
  if (names.size() > 2) {
    return Status::error("too many file names, from '" + names[2] + "' on.");
  }
  options.stereogram = names[0];
  options.depthMap = names[1];
  // Two pictures in one stream would run together, so this is refused before anything is written.
  if (namesStandardOutput(options.depthMap) && namesStandardOutput(options.overlay)) {
    return Status::error("the depth map and the overlay can't both go to standard output.");
  }
  return Status();
}

void printRevealHelp(std::FILE* out) {
  std::fputs(
      "Usage: stereogram-reveal [OPTION]... STEREOGRAM DEPTHMAP\n"
      "Recover the depth map hidden in a single-image stereogram.\n"
      "\n"
      "Reads STEREOGRAM and writes DEPTHMAP, a grey picture of the same size in which the\n"
      "background is black and the nearest depth found is white. A name of - stands for\n"
      "standard input or standard output.\n"
      "\n"
      "  -s, --strip=N         width of the repeating pattern strip in pixels\n"
      "                        (default: found from the picture)\n"
      "  -d, --depth-range=N   largest depth to search for, in pixels\n"
      "                        (default: 24 per cent of the strip width, plus 1)\n"
      "  -r, --raw             write each depth in pixels instead of scaling it to 0..255\n"
      "  -u, --unknown=N       grey value of pixels with no clear match\n"
      "                        (default: 0, or 255 with --raw)\n"
      "  -o, --overlay=FILE    also write the picture minus itself shifted by the strip\n"
      "                        width, which shows the shape without free-viewing\n"
      "  -h, --help            show this help and exit\n"
      "  -V, --version         show the version and exit\n"
      "\n"
      "The stereogram may be a PNG, JPEG, TGA, Netpbm, TIFF, WebP or OpenEXR file (a float\n"
      "depth map is not a stereogram). A picture is written as PNG, WebP, PAM, PPM or PGM\n"
      "when its name ends in .png, .webp, .pam, .ppm or .pgm, as TGA otherwise (standard\n"
      "output included). The strip width, the depth range and the number of pixels with no\n"
      "clear match are reported on standard error.\n"
      "Exit status: 0 on success, 1 on any failure.\n",
      out);
}

void printRevealVersion(std::FILE* out) {
  // STEREOGRAM_VERSION has to be a string literal, because it is joined to its neighbours at
  // compile time.
  std::fputs("stereogram-reveal (stereogram) " STEREOGRAM_VERSION
             "\n"
             "Reads the depth map back out of a single-image stereogram.\n",
             out);
}
