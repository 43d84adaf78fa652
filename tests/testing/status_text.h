#pragma once

// A Status as one line, for tests that compare what a unit returned with what they expect: "ok",
// "error: <message>" or "no memory: <message>". Header-only.

#include <string>

#include "support/status.h"

inline std::string statusText(const Status& status) {
  switch (status.kind()) {
    case Status::Kind::kOk:
      return "ok";
    case Status::Kind::kNoMemory:
      return "no memory: " + status.message();
    case Status::Kind::kError:
      break;
  }
  return "error: " + status.message();
}
