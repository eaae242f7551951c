/*
 * Turns the argument list into an Options value in one pass from left to right, and holds the help
 * text. Switches set a flag, while options with a value take the next argument and, where it must
 * be a number, a size or a fixed word, check it on the spot. The number helpers accept a text only
 * when all of it is used up, and leave range checks to their callers. The first problem stops the
 * pass with a message, and what earlier arguments set stays in the result.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarvelo {
namespace {

// The end check refuses trailing text, so "12x" fails although 12 was read. Empty text, a leading
// space or plus sign and a value too big for long fail too; a minus sign passes, so callers test
// for negatives.
bool ParseLong(const std::string& text, long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Empty text needs its own test: strtof then stops at the start, which is also the end, and would
// look like success. strtof also reads "inf" and "nan", which is why callers test isfinite.
bool ParseFloat(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

bool ParseResolution(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  long lw = 0;
  long lh = 0;
  // "1280x720" splits at index 4 into 1280 and 720; "1280x720x2" fails because the second part is
  // "720x2". The size is written only after both sides pass, and the bounds make the casts to int
  // lossless.
  if (x == std::string::npos || !ParseLong(text.substr(0, x), lw) || !ParseLong(text.substr(x + 1), lh)) return false;
  if (lw < 64 || lh < 64 || lw > 16384 || lh > 16384) return false;
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moving i here makes the loop step past the value as well. The next argument is taken
      // whatever it looks like, so "--scene --headless" asks for a scene named "--headless".
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-content") {
      o.checkContent = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
      // Each of the two window switches clears the other, so the later one on the line wins.
      o.windowed = false;
    } else if (a == "--windowed") {
      o.windowed = true;
      o.fullscreen = false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--print-progress") {
      if (!value(o.printProgress)) return false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseLong(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      // NaN compares false with both bounds, so only the isfinite test stops it. Exactly 1 is
      // accepted, 0 is not.
      if (!ParseFloat(v, o.fixedDt) || !std::isfinite(o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1) {
        error = "--fixed-dt needs seconds between 0 and 1, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      long seed = 0;
      // The sign is tested before the cast, which would turn -1 into a huge unsigned seed.
      if (!ParseLong(v, seed) || seed < 0) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return false;
      }
      o.seed = static_cast<uint64_t>(seed);
    } else if (a == "--resolution") {
      if (!value(v)) return false;
      if (!ParseResolution(v, o.width, o.height)) {
        error = "--resolution needs WxH, e.g. 1280x720, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--render-scale") {
      if (!value(v)) return false;
      if (!ParseFloat(v, o.renderScale) || !std::isfinite(o.renderScale) || o.renderScale <= 0) {
        error = "--render-scale needs a positive number (0.25 to 1), not \"" + v + "\"";
        // The refused number was already stored, so the field goes back to -1, which means the
        // stored setting applies.
        o.renderScale = -1;
        return false;
      }
      // Positive values outside the range are pulled in rather than refused: 0.1 becomes 0.25 and
      // 2 becomes 1.
      o.renderScale = std::clamp(o.renderScale, 0.25f, 1.0f);
    } else if (a == "--storage-fault") {
      if (!value(o.storageFault)) return false;
      if (o.storageFault != "full" && o.storageFault != "read-only" && o.storageFault != "write-error") {
        error = "--storage-fault needs full, read-only or write-error, not \"" + o.storageFault + "\"";
        return false;
      }
    } else if (a == "--trace-stores") {
      o.traceStores = true;
    } else if (a == "--real-time") {
      o.realTime = true;
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return false;
    }
  }
  return true;
}

// A raw string, so its line breaks and spacing print as written, and a closing parenthesis
// directly followed by a double quote would end it. An option added to ParseOptions needs its line
// here by hand.
std::string UsageText() {
  return R"(Usage: tarvelo [options]
  --headless            run without a window (the automation and test mode)
  --scene NAME          start in this scene (name or build position)
  --script FILE         run a play script (see docs/play-scripts.md)
  --frames N            stop after N frames
  --fixed-dt S          use a fixed frame time of S seconds (headless default 1/60)
  --seed N              seed the game's random source
  --data-dir DIR        keep settings, logs and progress in DIR
  --content DIR         run on another content folder
  --check-content       load every scene, template and resource, report problems
  --print-progress FILE print what a career progress file holds on one line (exit 2
                        with the reason when it is unreadable)
  --fullscreen          borderless desktop full screen
  --windowed            a window (default 1280x720)
  --resolution WxH      window size
  --render-scale S      draw the 3D scene at S (0.25 to 1) of the window's size and
                        stretch it; the UI stays sharp (for this run; the stored
                        setting is "RenderScale")
  --storage-fault KIND  run as if the disk under the settings store were full,
                        read-only or failing (full, read-only, write-error)
  --real-time           a headless run keeps to the clock (soak runs), not as fast
                        as it can
  --trace-stores        print every write to a stored file as it is committed
                        (the kill-point harness reads this)
  --version             print the version
  --help                this text
)";
}

}  // namespace tarvelo
