#include "engine/keyboard.h"

ConsoleKeyInput::ConsoleKeyInput() = default;
ConsoleKeyInput::~ConsoleKeyInput() = default;
int ConsoleKeyInput::pollKey() { return -1; }
