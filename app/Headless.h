#pragma once
#include "app/Options.h"
#include "app/PlayScript.h"

namespace tarvelo {
// Runs the game without a window until the script ends, the frame limit is reached or the game
// quits. Returns the exit code.
int RunHeadless(const Options& options, PlayScript* script);
// From now on SIGTERM and SIGINT end a headless run between frames, as a quit does.
void StopHeadlessOnSignals();
// The frame limit of a headless run given neither a script nor --frames (ten seconds of play).
constexpr long kDefaultHeadlessFrames = 600;
}  // namespace tarvelo
