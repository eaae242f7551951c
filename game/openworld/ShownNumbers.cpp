/*
 * Turns floats into display text: one path prints digits straight from the float, while the other
 * two round to a whole count of tenths and build the text by integer division.
 */
#include "game/openworld/ShownNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/FloatChars.h"

namespace tarvelo::ShownNumbers {

std::string Decimal(float value) {
  char text[32];
  const auto result = FloatToChars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string OneDecimal(float value) {
  const long long tenths = std::llrint(std::nearbyint(static_cast<double>(value) * 10.0));
  // The sign comes from the rounded tenths: -0.04 gives 0 and shows "0.0", while -0.5 gives -5 and
  // keeps its minus although the whole part is 0.
  return (tenths < 0 ? "-" : "") + std::to_string(std::llabs(tenths) / 10) + "." + std::to_string(std::llabs(tenths) % 10);
}

std::string Kilometres(float value) {
  // Tenths as a whole number, so the rounding is exact and the text has no float noise.
  const long long tenths = std::llrint(std::nearbyint(static_cast<double>(value) * 10.0));
  const long long whole = std::llabs(tenths) / 10;
  const long long tenth = std::llabs(tenths) % 10;
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(whole);
  if (tenth != 0) text += "." + std::to_string(tenth);
  return text + " KM";
}

}  // namespace tarvelo::ShownNumbers
