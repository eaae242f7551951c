/*
 * Keeps the application's settings and per-run state in one object behind App(); a value set there
 * wins over what the environment or the system reports. A folder request picks the chosen or
 * default path, falls back to the temporary folder, and makes the folder before returning it.
 * Links are checked first, then recorded when headless or handed to a helper process. Folder paths
 * are worked out anew on each call, so SetDataFolder has to come before the first one for all
 * files to land together.
 */
#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Runtime.h"

extern char** environ;

namespace tarvelo {
namespace {

struct AppState {
  std::string dataFolder;  // empty: the default location
  std::string identifier = "com.tarvelo.game";
  bool headless = false;
  std::vector<std::string> openedURLs;
  bool quitRun = false;
  bool quitIgnored = false;
  int sleepTimeout = Application::kSystemSleep;
  Application::DeviceFigures device;
};

// Per-run values go back to their start on Runtime::Reset; the folder, identifier and headless
// flag are configuration and stay.
AppState& App() {
  // Never deleted, so the pointer the reset hook captures stays valid for the whole process; the
  // hook is registered once, along with the allocation.
  static AppState* state = [] {
    auto* s = new AppState;
    RegisterStaticReset([s] {
      s->openedURLs.clear();
      s->quitRun = false;
      s->quitIgnored = false;
      s->sleepTimeout = Application::kSystemSleep;
      // Drops overridden figures too, so OverrideDevice has to be called again after a reset.
      s->device = {};
    });
    return s;
  }();
  return *state;
}

// $VARIABLE/tarvelo, else $HOME/underHome/tarvelo; empty when neither is an absolute path (the
// base directory rules ignore relative values).
std::string XdgFolder(const char* variable, const char* underHome) {
  const char* xdg = std::getenv(variable);
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tarvelo";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/tarvelo";
  return {};
}

std::string DefaultDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string DefaultStateFolder() { return XdgFolder("XDG_STATE_HOME", ".local/state"); }

// Made with its parents on first use; no trailing slash.
std::string Prepared(std::string dir, const char* what) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::error_code ec;
  // The folders made for the player's data are theirs alone (0700), as the XDG rules ask.
  if (!MakePrivateFolders(dir, ec) && ec) Log::Error("Application: cannot create ", what, " folder ", dir, ": ", ec.message());
  // The path comes back even when the folder could not be made; the failure is only logged, so
  // callers must cope with files that do not open.
  return dir;
}

// Only code that never asked FolderProblem gets here (the game refuses to start first): a
// private folder of the temporary folder, never the working folder.
std::string Unplaced(const char* what) {
  std::error_code ec;
  // The user id keeps accounts on one machine apart and the last part keeps saves and log apart,
  // as in tarvelo-1000-data and tarvelo-1000-state.
  const auto dir = std::filesystem::temp_directory_path(ec) / ("tarvelo-" + std::to_string(getuid()) + "-" + what);
  Log::Error("Application: no ", what, " folder (HOME is not set); using ", dir.string());
  return dir.string();
}

// Gives the text before the first colon in lower case, so "Market:item" yields "market"; empty
// when there is no colon, nothing before it, or a character no scheme may hold.
std::string SchemeOf(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    // The character functions are undefined for negative values, which a plain char above 0x7f can
    // be.
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  return scheme;
}

bool HasControlCharacters(std::string_view url) {
  return std::any_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// xdg-open with the link as its only argument: no shell ever sees the text.
bool Launch(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns its error number instead of setting errno. Zero means the helper started,
  // not that it opened the link.
  if (rc != 0) {
    Log::Warn("Application: could not start xdg-open (error ", rc, ")");
    return false;
  }
  // Reap the helper so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    // Waiting on a detached thread keeps the caller from stalling while the helper runs.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// MemTotal is given in kB, so 16384000 yields 16000. Without that line the page count times the
// page size serves, and 1024 when that fails too.
int MeasuredSystemMemoryMB() {
  std::ifstream meminfo("/proc/meminfo");
  std::string label;
  long long kb = 0;
  while (meminfo >> label) {
    if (label == "MemTotal:" && meminfo >> kb) return static_cast<int>(kb / 1024);
    meminfo.ignore(4096, '\n');
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) {
    // Widened before multiplying, since 1048576 pages of 4096 bytes (4096 MB) would overflow a
    // 32-bit long.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  }
  return 1024;
}

}  // namespace

std::string Application::DataFolder() {
  const auto& s = App();
  std::string dir = s.dataFolder.empty() ? DefaultDataFolder() : s.dataFolder;
  return Prepared(dir.empty() ? Unplaced("data") : dir, "data");
}

std::string Application::StateFolder() {
  const auto& s = App();
  std::string dir = s.dataFolder.empty() ? DefaultStateFolder() : s.dataFolder;
  return Prepared(dir.empty() ? Unplaced("state") : dir, "state");
}

std::string Application::FolderProblem() {
  // A chosen folder replaces both defaults, so the environment no longer matters.
  if (!App().dataFolder.empty()) return {};
  if (DefaultDataFolder().empty()) {
    return "no folder for the saves: neither XDG_DATA_HOME nor HOME is set to an absolute path; set one or pass --data-dir DIR";
  }
  if (DefaultStateFolder().empty()) {
    return "no folder for the log: neither XDG_STATE_HOME nor HOME is set to an absolute path; set one or pass --data-dir DIR";
  }
  return {};
}

void Application::SetDataFolder(const std::string& dir) { App().dataFolder = dir; }

const std::string& Application::Identifier() { return App().identifier; }
void Application::SetIdentifier(const std::string& identifier) { App().identifier = identifier; }

bool Application::OpenURL(const std::string& url) {
  const std::string scheme = SchemeOf(url);
  if ((scheme != "market" && scheme != "https" && scheme != "http") || HasControlCharacters(url)) {
    // Logs the scheme alone, which SchemeOf limits to plain characters; the refused link itself
    // may hold control characters.
    Log::Warn("Application: refused to open link with scheme '", scheme, "'");
    return false;
  }
  auto& s = App();
  if (s.headless) {
    s.openedURLs.push_back(url);
    Log::Info("Application: open link ", url, " (headless, not launched)");
    return true;
  }
  Log::Info("Application: open link ", url);
  return Launch(url);
}

void Application::SetHeadless(bool headless) { App().headless = headless; }
bool Application::Headless() { return App().headless; }
const std::vector<std::string>& Application::OpenedURLs() { return App().openedURLs; }

void Application::Quit() {
  auto& s = App();
  // Checked before anything changes, so a Quit after the flag is cleared still runs the hooks.
  if (s.quitIgnored) {
    Log::Info("Application: quit asked for during random play; ignored");
    return;
  }
  Runtime::RequestQuit();
  if (s.quitRun) return;
  // Set before the hooks run, so a hook that calls Quit itself returns above instead of recursing.
  s.quitRun = true;
  Runtime::ApplicationQuit();
}

void Application::SetQuitIgnored(bool ignored) { App().quitIgnored = ignored; }

int Application::SleepTimeout() { return App().sleepTimeout; }
void Application::SetSleepTimeout(int timeout) { App().sleepTimeout = timeout; }

int Application::ProcessorCount() {
  if (App().device.processors > 0) return App().device.processors;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

int Application::SystemMemoryMB() {
  if (App().device.systemMemoryMB > 0) return App().device.systemMemoryMB;
  // Measured once per process; a reset clears the override but not this figure.
  static const int measured = MeasuredSystemMemoryMB();
  return measured;
}

int Application::GraphicsMemoryMB() {
  // The estimate for 6000 MB of system memory is 1500, and for 16000 MB it is the cap of 2048. It
  // follows an overridden system memory figure as well.
  if (App().device.graphicsMemoryMB > 0) return App().device.graphicsMemoryMB;
  // Integrated graphics share system memory; a quarter of it, capped, is a fair guess.
  return std::min(SystemMemoryMB() / 4, 2048);
}

// Replaces all three figures together, so a field left at 0 loses any earlier override.
void Application::OverrideDevice(const DeviceFigures& figures) { App().device = figures; }

}  // namespace tarvelo
