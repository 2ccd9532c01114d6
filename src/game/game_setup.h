#pragma once
// Starts the game from the command line's options: the window (or offscreen
// surface when headless) and the progress file they name, and runs it.
#include "game/game.h"

namespace dressup {

// Returns the process exit code.
int runGame(const char* argv0, const GameOptions& options);

} // namespace dressup
