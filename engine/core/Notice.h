#pragma once
// Short messages to the player from the engine itself (the settings store cannot save, and the
// like), shown over whatever scene runs: the window draws the current ones on top of the UI;
// headless runs keep them so play scripts and tests can check what the player was told.
// Every notice also goes to the log. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvelo {

struct Notice {
  std::string text;
  double shownAt = 0;   // real seconds since start
  double until = 0;     // real seconds since start it stays up to
  uint64_t frame = 0;   // the frame it was shown in
};

class Notices {
 public:
  static constexpr double kDefaultSeconds = 6;

  // Shows a notice for `seconds` of real time. The same text while it is still up only
  // extends it, so a repeated cause never stacks copies on screen.
  static void Show(const std::string& text, double seconds = kDefaultSeconds);
  // The notices up now, oldest first.
  static std::vector<Notice> Current();
  // Every notice shown in this run (an extended one once), oldest first; the last 500 to 1000.
  static const std::vector<Notice>& History();
  static void Clear();
};

}  // namespace tarvelo
