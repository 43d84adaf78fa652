#include "app/option_parser.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

std::vector<std::string> splitEntries(const std::string& table) {
  std::vector<std::string> entries;
  size_t start = 0;
  while (true) {
    const size_t comma = table.find(',', start);
    if (comma == std::string::npos) {
      entries.push_back(table.substr(start));
      return entries;
    }
    entries.push_back(table.substr(start, comma - start));
    start = comma + 1;
  }
}

// Whether the body begins with the upper-cased entry text, the body's bytes upper-cased: the
// letter after the colon of an entry such as PSIZ:P matches in either case too.
bool startsWithEntry(std::string_view body, std::string_view entry) {
  if (body.size() < entry.size()) return false;
  for (size_t i = 0; i < entry.size(); ++i) {
    if (upperCaseChar(static_cast<unsigned char>(body[i])) != static_cast<unsigned char>(entry[i]))
      return false;
  }
  return true;
}

// The option entry (index into the entries after the first) that the argument names, or -1.
// body is the argument without its first character: upper-cased up to the colon for an option
// argument, as typed for a clearing one.
int matchEntry(const std::vector<std::string>& entries, std::string_view body, bool clearing) {
  for (size_t i = 1; i < entries.size(); ++i) {
    std::string_view entry = entries[i];
    if (clearing && !entry.empty() && entry.back() == ':') entry.remove_suffix(1);
    bool matches = false;
    if (!entry.empty() && entry.front() == '!') {
      matches = body == entry.substr(1);
    } else if (clearing) {
      matches = body.substr(0, entry.size()) == entry;
    } else {
      matches = startsWithEntry(body, entry);
    }
    if (matches) return static_cast<int>(i - 1);
  }
  return -1;
}

// One pass over the arguments: the state that the steps share.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view table, std::span<const GnuOption> gnuOptions, size_t slotCount,
                 int argc, const char* const* argv)
      : gnuOptions_(gnuOptions), argc_(argc), argv_(argv) {
    std::string upperTable(table);
    upperCaseString(upperTable);
    entries_ = splitEntries(upperTable);
    const size_t lastUnderscore = entries_[0].rfind('_');
    positionalCount_ = lastUnderscore == std::string::npos ? 0 : lastUnderscore + 1;
    size_t count = std::max(slotCount, positionalCount_ + entries_.size() - 1);
    for (const GnuOption& option : gnuOptions) {
      if (option.slot >= 0) count = std::max(count, static_cast<size_t>(option.slot) + 1);
    }
    parsed_.slots.assign(count, std::string());
    parsed_.gnuNames.assign(count, std::string());
    filledByOption_.assign(positionalCount_, false);
  }

  ParsedArguments read() {
    bool optionsEnded = false;
    for (index_ = 1; index_ < argc_; ++index_) {
      const std::string typed = argument(index_);
      if (!optionsEnded && typed == "--") {
        optionsEnded = true;
      } else if (optionsEnded || !readOption(typed)) {
        positionals_.emplace_back(index_, typed);
      }
    }
    placePositionals();
    // Each refusal in the order of its argument.
    std::stable_sort(refusals_.begin(), refusals_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, text] : refusals_) parsed_.refusals.push_back(std::move(text));
    return std::move(parsed_);
  }

 private:
  std::string argument(int index) const {
    return argv_[index] != nullptr ? argv_[index] : std::string();
  }

  void refuse(std::string text) { refusals_.emplace_back(index_, std::move(text)); }

  void refuseUnknown(const std::string& typed) { refuse("ERROR: Unknown option: " + typed + "\n"); }

  // Takes an argument that may be an option. Returns false for a file name.
  bool readOption(const std::string& typed) {
    const char first = typed.empty() ? '\0' : typed[0];
    // A lone "-" is a file name: standard input or standard output.
    if (typed == "-" || (first != '-' && first != '/' && first != '!')) return false;
    if (readTableOption(typed)) return true;
    if (typed.compare(0, 2, "--") == 0) {
      readLongOption(typed);
      return true;
    }
    // On this host absolute paths begin with '/': such a path is a file name, not an option.
    if (first == '/' && typed.find('/', 1) != std::string::npos) return false;
    if (first != '-' || !readShortOptions(typed)) refuseUnknown(typed);
    return true;
  }

  // An argument in the table's spelling. Returns false when it names no entry.
  bool readTableOption(const std::string& typed) {
    const bool clearing = typed[0] == '!';
    std::string working = typed;
    upperCaseOptionName(working);
    const int entry = matchEntry(entries_, std::string_view(working).substr(1), clearing);
    if (entry < 0) return false;
    const size_t slot = positionalCount_ + static_cast<size_t>(entry);
    const std::string& entryText = entries_[static_cast<size_t>(entry) + 1];
    std::string text;
    if (clearing) {
      text.clear();
    } else if (entryText[0] == '!') {
      text.assign(1, kEmptyValue[0]);
    } else {
      text = typed.substr(1 + entryText.size());
      if (text.empty()) text.assign(1, kEmptyValue[0]);
    }
    parsed_.slots[slot] = text;
    parsed_.gnuNames[slot].clear();
    return true;
  }

  // "--name", "--name=value" or "--name value".
  void readLongOption(const std::string& typed) {
    const size_t equals = typed.find('=');
    const std::string name = typed.substr(2, equals == std::string::npos ? equals : equals - 2);
    std::vector<const GnuOption*> matches;
    for (const GnuOption& option : gnuOptions_) {
      if (name == option.name) {
        matches.assign(1, &option);
        break;
      }
      if (!name.empty() && std::string_view(option.name).substr(0, name.size()) == name) {
        matches.push_back(&option);
      }
    }
    if (matches.empty()) {
      refuseUnknown(typed);
      return;
    }
    // Two spellings of one option ("true-colour", "true-color") are no choice between options.
    const bool oneSlot = std::all_of(matches.begin(), matches.end(), [&](const GnuOption* match) {
      return match->slot == matches[0]->slot;
    });
    if (!oneSlot) {
      std::string text = "ERROR: Ambiguous option: --" + name + " could be";
      for (size_t m = 0; m < matches.size(); ++m) {
        text += m == 0 ? " " : (m + 1 == matches.size() ? " or " : ", ");
        text += std::string("--") + matches[m]->name;
      }
      refuse(text + ".\n");
      return;
    }
    const GnuOption& option = *matches[0];
    const std::string spelled = std::string("--") + option.name;
    if (!option.takesValue) {
      if (equals != std::string::npos) {
        refuse("ERROR: Option " + spelled + " takes no value (" + typed + ").\n");
        return;
      }
      setGnuOption(option, "");
    } else if (equals != std::string::npos) {
      setGnuOption(option, typed.substr(equals + 1));
    } else if (index_ + 1 < argc_) {
      setGnuOption(option, argument(++index_));
    } else {
      refuse("ERROR: Option " + spelled + " needs a value.\n");
    }
  }

  // Letters of short options, bundled. Returns false when one of them is no short option.
  bool readShortOptions(const std::string& typed) {
    // Every letter up to the first that takes a value (the rest is its value) must be one.
    for (size_t k = 1; k < typed.size(); ++k) {
      const GnuOption* option = findShortOption(typed[k]);
      if (option == nullptr) return false;
      if (option->takesValue) break;
    }
    for (size_t k = 1; k < typed.size(); ++k) {
      const GnuOption& option = *findShortOption(typed[k]);
      if (!option.takesValue) {
        setGnuOption(option, "");
      } else if (k + 1 < typed.size()) {
        setGnuOption(option, typed.substr(k + 1));
        break;
      } else if (index_ + 1 < argc_) {
        setGnuOption(option, argument(++index_));
      } else {
        refuse(std::string("ERROR: Option -") + option.letter + " needs a value.\n");
      }
    }
    return true;
  }

  const GnuOption* findShortOption(char letter) const {
    for (const GnuOption& option : gnuOptions_) {
      if (option.letter != 0 && option.letter == letter) return &option;
    }
    return nullptr;
  }

  void setGnuOption(const GnuOption& option, const std::string& value) {
    if (option.slot < 0) {
      if (parsed_.answer == Answer::kNone) {
        parsed_.answer = option.slot == kAnswerHelp ? Answer::kHelp : Answer::kVersion;
      }
      return;
    }
    const size_t slot = static_cast<size_t>(option.slot);
    // A file name can't be empty, and no marker may stand for one.
    if (slot < positionalCount_ && value.empty()) {
      refuse(std::string("ERROR: Option --") + option.name + " needs a value.\n");
      return;
    }
    std::string& text = parsed_.slots[slot];
    text = option.takesValue ? value : std::string(1, kEmptyValue[0]);
    if (text.empty()) text.assign(1, kEmptyValue[0]);
    parsed_.gnuNames[slot] = option.name;
    if (slot < positionalCount_) filledByOption_[slot] = true;
  }

  // The file names, into the positional slots that no option filled, in order.
  void placePositionals() {
    size_t next = 0;
    for (auto& [index, text] : positionals_) {
      while (next < positionalCount_ && filledByOption_[next]) ++next;
      if (next >= positionalCount_) {
        refusals_.emplace_back(index, "ERROR: Too many arguments at: " + text + "\n");
        continue;
      }
      parsed_.slots[next++] = std::move(text);
    }
  }

  std::span<const GnuOption> gnuOptions_;
  int argc_;
  const char* const* argv_;
  std::vector<std::string> entries_;
  size_t positionalCount_ = 0;
  int index_ = 0;
  ParsedArguments parsed_;
  std::vector<bool> filledByOption_;                      // per positional slot
  std::vector<std::pair<int, std::string>> positionals_;  // argument index, text
  std::vector<std::pair<int, std::string>> refusals_;     // argument index, line
};

}  // namespace

unsigned char upperCaseChar(unsigned char byte) {
  if (byte >= 0x61 && byte <= 0x7A) return static_cast<unsigned char>(byte - 0x20);
  switch (byte) {
    case 0x81:
      return 0x9A;  // u umlaut
    case 0x82:
      return 0x90;  // e acute
    case 0x84:
      return 0x8E;  // a umlaut
    case 0x86:
      return 0x8F;  // a ring
    case 0x87:
      return 0x80;  // c cedilla
    case 0x94:
      return 0x99;  // o umlaut
    case 0xA4:
      return 0xA5;  // n tilde
    default:
      return byte;
  }
}

void upperCaseString(std::string& text) {
  for (char& c : text) c = static_cast<char>(upperCaseChar(static_cast<unsigned char>(c)));
}

void upperCaseOptionName(std::string& text) {
  if (text.empty() || (text[0] != '-' && text[0] != '/')) return;
  for (char& c : text) {
    if (c == ':') return;
    c = static_cast<char>(upperCaseChar(static_cast<unsigned char>(c)));
  }
}

ParsedArguments parseArguments(std::string_view table, std::span<const GnuOption> gnuOptions,
                               size_t slotCount, int argc, const char* const* argv) {
  return ArgumentReader(table, gnuOptions, slotCount, argc, argv).read();
}

int parseOptions(std::vector<std::string>& slots, std::string_view table, int argc,
                 const char* const* argv, std::FILE* err) {
  ParsedArguments parsed = parseArguments(table, {}, 0, argc, argv);
  for (const std::string& line : parsed.refusals) std::fputs(line.c_str(), err);
  slots = std::move(parsed.slots);
  return parsed.refusals.empty() ? 0 : 1;
}
