#pragma once
// Command-line options of the tarvelo executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvelo {

struct Options {
  bool headless = false;
  bool checkContent = false;
  bool help = false;
  bool version = false;
  std::string scene;       // name or build position; empty: the first scene
  std::string script;      // play script file
  long frames = -1;        // stop after this many frames; -1: no limit
  float fixedDt = -1;      // fixed frame time in seconds; -1: default for the mode
  std::optional<uint64_t> seed;
  std::string dataDir;
  std::string contentDir;  // empty: the content folder next to the sources or the executable
  std::string printProgress;  // a career progress file to describe, then exit
  bool fullscreen = false;
  bool windowed = false;
  int width = 0;
  int height = 0;
  float renderScale = -1;  // share of the window's pixels the 3D scene is drawn at; -1: the setting
  std::string storageFault;  // a simulated disk fault beneath the settings store from the start
  bool traceStores = false;  // print each write to a stored file as it is committed
  bool realTime = false;     // a headless run keeps to the clock: one fixed frame time per frame
};

// Returns false with a message for an unknown option or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
std::string UsageText();

}  // namespace tarvelo
