#include "app/option_parser.h"

#include <cstddef>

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

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The option entry (index into the entries after the first) that the argument names, or -1.
// body is the argument without its first character: upper-cased up to the colon for an option
// argument, as typed for a clearing one.
int matchEntry(const std::vector<std::string>& entries, std::string_view body, bool clearing) {
  for (size_t i = 1; i < entries.size(); ++i) {
    std::string_view entry = entries[i];
    if (clearing && !entry.empty() && entry.back() == ':') entry.remove_suffix(1);
    const bool matches = (!entry.empty() && entry.front() == '!') ? body == entry.substr(1)
                                                                  : startsWith(body, entry);
    if (matches) return static_cast<int>(i - 1);
  }
  return -1;
}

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

int parseOptions(std::vector<std::string>& slots, std::string_view table, int argc,
                 const char* const* argv, std::FILE* err) {
  std::string upperTable(table);
  upperCaseString(upperTable);
  const std::vector<std::string> entries = splitEntries(upperTable);
  const size_t lastUnderscore = entries[0].rfind('_');
  const size_t positionalCount = lastUnderscore == std::string::npos ? 0 : lastUnderscore + 1;
  slots.assign(positionalCount + entries.size() - 1, std::string());

  int status = 0;
  size_t nextPositional = 0;
  bool optionsEnded = false;
  for (int a = 1; a < argc; ++a) {
    const std::string typed = argv[a] != nullptr ? argv[a] : "";
    if (!optionsEnded && typed == "--") {
      optionsEnded = true;
      continue;
    }
    const char first = typed.empty() ? '\0' : typed[0];
    // A lone "-" is a file name: standard input or standard output.
    bool positional =
        optionsEnded || typed == "-" || (first != '-' && first != '/' && first != '!');
    if (!positional) {
      const bool clearing = first == '!';
      std::string working = typed;
      upperCaseOptionName(working);
      const int entry = matchEntry(entries, std::string_view(working).substr(1), clearing);
      if (entry >= 0) {
        std::string& slot = slots[positionalCount + static_cast<size_t>(entry)];
        const std::string& entryText = entries[static_cast<size_t>(entry) + 1];
        if (clearing) {
          slot.clear();
        } else if (entryText[0] == '!') {
          slot.assign(1, kEmptyValue[0]);
        } else {
          slot = typed.substr(1 + entryText.size());
          if (slot.empty()) slot.assign(1, kEmptyValue[0]);
        }
        continue;
      }
      // On this host absolute paths begin with '/': such a path is a file name, not an option.
      if (first == '/' && typed.find('/', 1) != std::string::npos) {
        positional = true;
      } else {
        std::fprintf(err, "ERROR: Unknown option: %s\n", typed.c_str());
        status = 1;
        continue;
      }
    }
    if (nextPositional >= positionalCount) {
      std::fprintf(err, "ERROR: Too many arguments at: %s\n", typed.c_str());
      status = 1;
      continue;
    }
    slots[nextPositional++] = typed;
  }
  return status;
}
