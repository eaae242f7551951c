#pragma once
// The game in a window: SDL2 with an OpenGL 3.3 core context, the scene and UI drawn each
// frame, input captured, the audio device open, the game paused while the window has no focus
// (a setting). Window layers added here get the window's events and draw after the game.
#include "app/Options.h"
#include "app/PlayScript.h"

namespace tarvelo {

class WindowLayer;

// Runs until the game quits, the window is closed, the script ends or --frames is reached.
// Returns the exit code (the script's, or 2 when no window can be opened).
int RunWindowed(const Options& options, PlayScript* script);

// Layers are not owned; add them before or during a windowed run.
void AddWindowLayer(WindowLayer* layer);
void RemoveWindowLayer(WindowLayer* layer);

}  // namespace tarvelo
