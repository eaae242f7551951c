#pragma once
// Hands a checked link to whatever opens links where the game runs: xdg-open on the desktop,
// a new tab in the browser.
#include <string>

namespace tarvelo::internal {

bool LaunchLink(const std::string& url);

}  // namespace tarvelo::internal
