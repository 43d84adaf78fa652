#pragma once

#include <variant>

#include "patterns/bar_pattern.h"
#include "patterns/disc_patterns.h"
#include "patterns/stroke_pattern.h"

// What one pattern row (the strip, or the fill row) keeps from one row to the next: the state of
// its generator, or nothing for the generators that keep none. A generator with a state adds its
// state struct here; the generator sets it up at row 0.
using PatternState = std::variant<std::monostate, BarState, StrokeState, DiscState>;

// The generator's own state in `state`, value-initialised when `state` held another one.
template <typename State>
State& stateOf(PatternState& state) {
  if (State* held = std::get_if<State>(&state)) return *held;
  return state.emplace<State>();
}
