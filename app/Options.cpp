/*
 * Turns the command-line words into an Options value, and writes the same options out as help text
 * and as a Markdown table. One constant table drives all of it: a row holds the texts to show and
 * a function that checks a value and stores it. ParseOptions looks up the row for a word, takes
 * the next word too when the row names a value, and calls the row's function, which fills in the
 * error when it refuses. An option added as a row is therefore parsed and documented at once.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/FloatChars.h"

namespace tarvelo {
namespace {

// Whole text only: no leading spaces or '+', no hex, nothing after the number.
bool ParseLong(const std::string& text, long& out) {
  // from_chars stops at the first character that does not fit, so "12x" is refused by the end
  // test, when out is already 12. A number too big for long comes back as an error code.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Decimal only (strtof would take " 5", "0x10" and "infinity"), finite.
bool ParseFloat(const std::string& text, float& out) {
  // Parsed into a local, so out keeps its old value when the text is refused.
  float value = 0;
  auto [end, ec] = FloatFromChars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2", which
// is no whole number. The limits are tested as long, before the casts, so the casts lose nothing,
// and w and h are set only when both sides pass.
bool ParseResolution(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  long lw = 0;
  long lh = 0;
  if (x == std::string::npos || !ParseLong(text.substr(0, x), lw) || !ParseLong(text.substr(x + 1), lh)) return false;
  if (lw < 64 || lh < 64 || lw > 16384 || lh > 16384) return false;
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return true;
}

// Returns false so that a caller can set the message and give up in one expression.
bool Fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

std::string Quoted(const std::string& v) { return "\"" + v + "\""; }

// A switch takes no value.
template <bool Options::*Field>
bool Switch(Options& o, const std::string&, std::string&) {
  o.*Field = true;
  return true;
}

// A name or a path, taken as it is (emptiness and option look-alikes are refused before).
template <std::string Options::*Field>
bool Text(Options& o, const std::string& v, std::string&) {
  o.*Field = v;
  return true;
}

// The columns are name, alias, value name, default, help and apply function. An empty value name
// makes ParseOptions take no word after the option; the help lists the rows in this order.
const std::vector<OptionInfo> kTable = {
    {"--headless", "", "", "a window", "run without a window (the automation and test mode)", Switch<&Options::headless>},
    {"--scene", "", "NAME", "the first scene (build position 0)", "start in this scene (its name or build position)",
     Text<&Options::scene>},
    {"--script", "", "FILE", "none", "run a play script (see docs/play-scripts.md)", Text<&Options::script>},
    {"--frames", "", "N", "no limit", "stop after N frames",
     [](Options& o, const std::string& v, std::string& e) {
       // A single dash passes ParseOptions, so "--frames -5" gets this far and is refused by the
       // sign test. Zero is accepted.
       return (ParseLong(v, o.frames) && o.frames >= 0) ||
              Fail(e, "--frames needs a whole number of frames, not " + Quoted(v));
     }},
    {"--fixed-dt", "", "S", "1/60 headless, the clock in a window",
     "use a fixed frame time of S seconds (0.001 to 1)",
     [](Options& o, const std::string& v, std::string& e) {
       // Both ends of the range are accepted. The limits are also written out in the help and the
       // message, which must follow a change to them.
       float dt = 0;
       if (!ParseFloat(v, dt) || dt < kMinFixedDt || dt > 1) {
         return Fail(e, "--fixed-dt needs seconds between 0.001 and 1, not " + Quoted(v));
       }
       o.fixedDt = dt;
       return true;
     }},
    {"--seed", "", "N", "a new one each run", "seed the game's random source",
     [](Options& o, const std::string& v, std::string& e) {
       long seed = 0;
       if (!ParseLong(v, seed) || seed < 0) return Fail(e, "--seed needs a whole number, not " + Quoted(v));
       // The sign was tested above, so the cast keeps the value. Zero is a seed like any other,
       // distinct from giving none.
       o.seed = static_cast<uint64_t>(seed);
       return true;
     }},
    {"--data-dir", "", "DIR", "$XDG_DATA_HOME/tarvelo and $XDG_STATE_HOME/tarvelo",
     "keep settings, progress and the log in DIR", Text<&Options::dataDir>},
    {"--content", "", "DIR", "the content installed with the game", "run on another content folder",
     Text<&Options::contentDir>},
    {"--check-content", "", "", "off", "load every scene, template and resource, report problems",
     Switch<&Options::checkContent>},
    {"--print-progress", "", "FILE", "none",
     "print what a career progress file holds on one line (exit 2 with the reason when it is unreadable)",
     Text<&Options::printProgress>},
    {"--fullscreen", "", "", "the stored mode, else a window", "borderless desktop full screen",
     [](Options& o, const std::string&, std::string&) {
       // Each of the two modes clears the other, so the last one on the command line wins.
       o.fullscreen = true;
       o.windowed = false;
       return true;
     }},
    {"--windowed", "", "", "the stored mode, else a window", "a window",
     [](Options& o, const std::string&, std::string&) {
       o.windowed = true;
       o.fullscreen = false;
       return true;
     }},
    {"--resolution", "", "WxH", "the stored size, else 1280x720", "window size (64 to 16384 each way)",
     [](Options& o, const std::string& v, std::string& e) {
       return ParseResolution(v, o.width, o.height) ||
              Fail(e, "--resolution needs WxH, e.g. 1280x720, not " + Quoted(v));
     }},
    {"--render-scale", "", "S", "the stored \"RenderScale\", else 0.5",
     "draw the 3D scene at S (0.25 to 1) of the window's size and stretch it; the UI stays sharp (this run only)",
     [](Options& o, const std::string& v, std::string& e) {
       float scale = 0;
       if (!ParseFloat(v, scale) || scale <= 0) {
         return Fail(e, "--render-scale needs a positive number (0.25 to 1), not " + Quoted(v));
       }
       // Only zero and below are refused; other values are pulled into range, so 0.1 becomes 0.25
       // and 3 becomes 1.
       o.renderScale = std::clamp(scale, 0.25f, 1.0f);
       return true;
     }},
    {"--storage-fault", "", "KIND", "none",
     "run as if the disk under the settings store were full, read-only or failing (full, read-only, write-error)",
     [](Options& o, const std::string& v, std::string& e) {
       // Run does not look at the result of StorageFaults::Parse, so a misspelt kind has to be
       // stopped here.
       if (v != "full" && v != "read-only" && v != "write-error") {
         return Fail(e, "--storage-fault needs full, read-only or write-error, not " + Quoted(v));
       }
       o.storageFault = v;
       return true;
     }},
    {"--real-time", "", "", "off", "a headless run keeps to the clock (soak runs), not as fast as it can",
     Switch<&Options::realTime>},
    {"--trace-stores", "", "", "off",
     "print every write to a stored file as it is committed (the kill-point harness reads this)",
     Switch<&Options::traceStores>},
    {"--version", "", "", "", "print the version and the commit it was built from", Switch<&Options::version>},
    {"--help", "-h", "", "", "this text", Switch<&Options::help>},
};

const OptionInfo* Find(const std::string& arg) {
  for (const OptionInfo& info : kTable) {
    // Without the test for an empty alias, an empty argument would match the first row that has
    // none.
    if (arg == info.name || (info.alias[0] != '\0' && arg == info.alias)) return &info;
  }
  return nullptr;
}

// "--scene NAME" as --help and the docs show it.
std::string Synopsis(const OptionInfo& info) {
  std::string s = info.name;
  if (info.alias[0] != '\0') s = std::string(info.alias) + ", " + s;
  if (info.value[0] != '\0') s += std::string(" ") + info.value;
  return s;
}

// Words of `text` in lines of at most `width` characters.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  // Starting with one empty line keeps back() valid and gives an empty text one line.
  std::vector<std::string> lines(1);
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    // The 1 is the joining space: at width 56, a line of 50 takes a word of 5 but not one of 6. A
    // word longer than the width gets a line to itself, uncut.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

}  // namespace

const std::vector<OptionInfo>& OptionTable() { return kTable; }

// Works from left to right and stops at the first error, with the options before it already stored
// in o. A repeated option overwrites its earlier value.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionInfo* info = Find(a);
    if (info == nullptr) return Fail(error, "unknown option " + Quoted(a) + " (see --help)");
    std::string v;
    if (info->value[0] != '\0') {
      if (i + 1 >= args.size()) return Fail(error, a + " needs " + info->value);
      // Moves i onto the value, so the loop does not read it as an option next.
      v = args[++i];
      // An empty value is never meant as "the default", and a value that is an option is a
      // value forgotten: `--data-dir --headless` must not make a folder called --headless.
      if (v.empty()) return Fail(error, a + " needs " + info->value + ", not an empty text");
      if (v.size() > 1 && v[0] == '-' && v[1] == '-') {
        return Fail(error, a + " needs " + info->value + ", not the option " + Quoted(v) +
                               " (write ./" + v + " for a file of that name)");
      }
    }
    if (!info->apply(o, v, error)) return false;
  }
  return true;
}

std::string UsageText() {
  constexpr size_t kColumn = 24;
  constexpr size_t kWidth = 80;
  std::string out = "Usage: tarvelo [options]\n";
  for (const OptionInfo& info : kTable) {
    std::string text = info.help;
    if (info.fallback[0] != '\0') text += std::string(" [default: ") + info.fallback + "]";
    std::string head = "  " + Synopsis(info);
    const std::vector<std::string> lines = Wrap(text, kWidth - kColumn);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string left = i == 0 ? head : "";
      // The 1 keeps a space between the columns: a head of 23 characters shares its line with the
      // help, one of 24 gets its own line and the help starts below.
      if (left.size() + 1 > kColumn) {
        out += left + "\n";
        left.clear();
      }
      left.resize(kColumn, ' ');
      out += left + lines[i] + "\n";
    }
  }
  return out;
}

// The texts go in unescaped, so a '|' in a row would split its cell.
std::string OptionsMarkdown() {
  std::string out = "| Option | Default | What it does |\n|---|---|---|\n";
  for (const OptionInfo& info : kTable) {
    std::string fallback = info.fallback[0] != '\0' ? info.fallback : "";
    out += "| `" + Synopsis(info) + "` | " + fallback + " | " + info.help + " |\n";
  }
  return out;
}

}  // namespace tarvelo
