#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/LinkLauncher.h"
#include "engine/core/Log.h"

namespace tarvelo::internal {

// The page opens the link in a new tab, without giving that tab a handle back to the game.
// The text goes over as a string argument, never as code.
bool LaunchLink(const std::string& url) {
  const int opened = EM_ASM_INT(
      {
        if (typeof window === 'undefined') return 0;
        // With noopener the call gives no window back, whether it opened one or not.
        window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
        return 1;
      },
      url.c_str());
  if (!opened) {
    Log::Warn("Application: no page to open the link in");
    return false;
  }
  return true;
}

}  // namespace tarvelo::internal
#endif
