#pragma once

#include <cstdint>

// Where a long piece of work says how far it has come. The work only tells; what the console
// shows of it, if anything, is for the program to choose.
class Progress {
 public:
  virtual ~Progress() = default;

  // The work begins; nothing is counted yet.
  virtual void start() = 0;

  // The work has come to step `step` of `total`: first 0 when the counting begins, then after
  // some of the steps, never backwards. REQUIRES: 0 <= step <= total, total >= 1.
  virtual void advance(int32_t step, int32_t total) = 0;

  // The user stopped the work before its end.
  virtual void stopped() = 0;

  // Every step is done.
  virtual void finished() = 0;
};
