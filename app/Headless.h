#pragma once
#include "app/Options.h"
#include "app/PlayScript.h"

namespace tarvelo {
// Runs the game without a window until the script ends, the frame limit is reached or the game
// quits. Returns the exit code.
int RunHeadless(const Options& options, PlayScript* script);
// From now on SIGTERM and SIGINT end the run as a quit does: a headless run between frames, a
// windowed one at its next events. Installed first thing, so a signal during the start (the
// content loading, the first scene) is not the default's instant death either.
void StopOnSignals();
// Whether SIGTERM or SIGINT came.
bool StopRequested();
// The frame limit of a headless run given neither a script nor --frames (ten seconds of play).
constexpr long kDefaultHeadlessFrames = 600;
}  // namespace tarvelo
