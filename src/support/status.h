#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Whether an operation succeeded and, when it did not, why: the message as the program reports
// it. Units below the program's edge return one of these in place of printing, since only the
// edge knows the console, the streams and whether a progress line is open.
class [[nodiscard]] Status {
 public:
  // How the edge reports a failure.
  enum class Kind : uint8_t {
    kOk,        // no failure
    kError,     // "ERROR: <message>" on a line of its own
    kNoMemory,  // a picture too big to hold: reported where the reading's progress text stands
  };

  Status() = default;  // success

  static Status error(std::string message) { return Status(Kind::kError, std::move(message)); }
  static Status noMemory(std::string message) {
    return Status(Kind::kNoMemory, std::move(message));
  }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  // The text after "ERROR: ", its closing period included, without a line end; empty when ok().
  const std::string& message() const { return message_; }

  // "ERROR: <message>\n", the line the edge prints.
  std::string errorLine() const;

 private:
  Status(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind_ = Kind::kOk;
  std::string message_;
};
