#pragma once
// The rich-text markup texts use: <color=#rrggbb[aa]> or a colour name, <b>, <i>, <size=N>.
// Tags that are not understood, or not closed properly, stay in the text as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Color.h"

namespace tarvelo {

struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;
  float size = 0;  // font size of the run; the text's own size when no <size> tag applies
};

// Splits a text into runs of one style. Plain text gives one run in the base style.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, float baseSize);
// The text as it shows: markup removed.
std::string StripRichText(std::string_view text);
// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name; false when not a colour.
bool ParseRichColor(std::string_view value, Color& out);

}  // namespace tarvelo
