#pragma once
// Numbers as the open world's texts show them.
#include <string>

namespace tarvelo::ShownNumbers {

// The shortest text that reads back as the same decimal: 12.3, 12, 6.983333.
std::string Decimal(float value);
// Always one decimal, rounded: "6.9", "7.0", "0.0".
std::string OneDecimal(float value);
// Rounded to one decimal (halves to even) in shortest form, then " KM": "12.3 KM", "12 KM".
std::string Kilometres(float value);

}  // namespace tarvelo::ShownNumbers
