#pragma once

// Option slots as the parser would leave them, for tests of what reads them. Header-only.

#include <map>
#include <string>
#include <vector>

#include "app/option_table.h"

// kSlotCount empty slots, with the given ones filled.
inline std::vector<std::string> makeSlots(const std::map<int, std::string>& filled) {
  std::vector<std::string> slots(kSlotAllCount);
  for (const auto& [slot, text] : filled) slots[static_cast<size_t>(slot)] = text;
  return slots;
}
