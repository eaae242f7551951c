#pragma once
// Command-line options of the tarvelo executable. One table (OptionTable) parses them and writes
// both --help and the options table of docs/guide.md, so the two cannot disagree.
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

// One option: its name, the word for its value (empty for a switch), its default and what it
// does. Apply stores a value (already checked to be present) or says why it is wrong.
struct OptionInfo {
  const char* name;
  const char* alias;  // a short form, or empty
  const char* value;
  const char* fallback;
  const char* help;
  bool (*apply)(Options& options, const std::string& value, std::string& error);
};

// Every option, in the order --help lists them.
const std::vector<OptionInfo>& OptionTable();

// The shortest fixed frame time --fixed-dt takes: `wait N` then lasts at most N / kMinFixedDt
// frames.
inline constexpr float kMinFixedDt = 0.001f;

// Returns false with a message for an unknown option or a bad value (the caller exits 2).
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
std::string UsageText();
// The same table as Markdown rows, as docs/guide.md holds it.
std::string OptionsMarkdown();

}  // namespace tarvelo
