#ifndef __EMSCRIPTEN__
#include "engine/core/LinkLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace tarvelo::internal {

// xdg-open with the link as its only argument: no shell ever sees the text.
bool LaunchLink(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Warn("Application: could not start xdg-open (error ", rc, ")");
    return false;
  }
  // Reap the helper so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace tarvelo::internal
#endif
