#pragma once
// Draws the engine's notices (engine/core/Notice.h) over everything else: a dark rounded box
// with white text near the top of the window, one under the other, fading out in their last
// half second. Sizes follow the window's height, so the box reads alike at any resolution.
struct ImDrawList;
struct ImFont;

namespace tarvelo {

void DrawNotices(ImDrawList& draw, ImFont* font, int width, int height, float pixelRatio, double realTime);

}  // namespace tarvelo
