// Feeds arbitrary bytes as the command line (one word a line) to the option parser. What it
// takes keeps to the ranges the runner relies on; what it refuses says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"

using namespace tarvelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (!word.empty()) args.push_back(word);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (options.frames < -1) std::abort();
  if (options.fixedDt != -1 && !(options.fixedDt >= kMinFixedDt && options.fixedDt <= 1)) std::abort();
  if (options.renderScale != -1 && !(options.renderScale > 0 && options.renderScale <= 1)) std::abort();
  if (options.width < 0 || options.height < 0) std::abort();
  // A value is never the next option's name.
  for (const std::string* value : {&options.dataDir, &options.scene, &options.script, &options.contentDir}) {
    if (value->rfind("--", 0) == 0) std::abort();
  }
  (void)UsageText();
  return 0;
}
