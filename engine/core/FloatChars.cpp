/*
 * Turns floats into text and text into floats or doubles on top of the C library's printf and
 * strto functions, for standard libraries whose charconv lacks floating-point support. Writing
 * finds the fewest digits that read back as the same float, lays them out both in scientific and
 * in fixed form, and keeps the shorter. Reading first measures how much of the input is a number
 * under from_chars' rules, then hands exactly that piece to strtof or strtod. At the end a feature
 * test picks either the library's functions or these portable ones behind the public names.
 */
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace tarvelo {
namespace internal {
namespace {

// All or nothing: when the text does not fit, the buffer stays untouched. No terminating zero is
// written, so the caller must use the returned pointer as the end.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// The significant digits and decimal exponent of the shortest "%e" text that reads back as v.
void ShortestDigits(float v, std::string& digits, int& exponent) {
  char text[48];
  // Needs a finite v, since "inf" and "nan" have no 'e' to find below. Nine significant digits
  // (precision 8) identify any float, so the loop ends with a match. 1234.5 stops at "1.2345e+03",
  // giving digits "12345" and exponent 3.
  for (int precision = 0; precision <= 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(v));
    if (std::strtof(text, nullptr) == v) break;
  }
  const char* e = std::strchr(text, 'e');
  exponent = std::atoi(e + 1);
  digits.clear();
  for (const char* c = text; c < e; ++c) {
    if (*c >= '0' && *c <= '9') digits.push_back(*c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithNoCase(const char* at, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(last - at) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    // Setting bit 0x20 lowers an ASCII letter, so `word` must be given in lower case.
    if ((at[i] | 0x20) != word[i]) return false;
  }
  return true;
}

// How many characters from `first` make a number in from_chars' general format; 0 for none.
size_t NumberLength(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  // The longer word goes first; otherwise "infinity" would match "inf" and leave "inity" unread.
  if (StartsWithNoCase(p, last, "infinity")) return static_cast<size_t>(p + 8 - first);
  if (StartsWithNoCase(p, last, "inf")) return static_cast<size_t>(p + 3 - first);
  if (StartsWithNoCase(p, last, "nan")) {
    p += 3;
    // nan(chars): only when the parenthesis closes.
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    return static_cast<size_t>(p - first);
  }
  size_t mantissaDigits = 0;
  while (p < last && IsDigit(*p)) ++p, ++mantissaDigits;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && IsDigit(*p)) ++p, ++mantissaDigits;
  }
  // Digits on either side of the point will do: "5." and ".5" are numbers, "." and "-." are not. A
  // leading '+' also ends here with no digits counted.
  if (mantissaDigits == 0) return 0;
  if (p < last && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    // The exponent counts only if it has a digit: "2e+" is the number "2" with "e+" left over.
    if (q < last && IsDigit(*q)) {
      while (q < last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  return static_cast<size_t>(p - first);
}

template <typename T>
std::from_chars_result ParseFloat(const char* first, const char* last, T& value) {
  const size_t n = NumberLength(first, last);
  if (n == 0) return {first, std::errc::invalid_argument};
  // The copy gives strtof its terminating zero and stops it from reading further than from_chars
  // would: of "0x10" only "0" gets through, not a hexadecimal 16.
  const std::string text(first, n);
  // strtof and strtod set errno on a range error but never clear it, so an old ERANGE would be
  // mistaken for a new one.
  errno = 0;
  char* end = nullptr;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float)) {
    parsed = std::strtof(text.c_str(), &end);
  } else {
    parsed = std::strtod(text.c_str(), &end);
  }
  // Too large or too small for the type: the value stays as it was.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + n, std::errc::result_out_of_range};
  // A tiny nonzero result is accepted even if ERANGE was reported, and so is infinity when the
  // text itself spelled it.
  value = parsed;
  return {first + n, std::errc()};
}

}  // namespace

std::to_chars_result PortableFloatToChars(char* first, char* last, float value) {
  if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
  // signbit rather than `value < 0`, so that negative zero comes out as "-0".
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return Put(first, last, sign + "inf");
  if (value == 0) return Put(first, last, sign + "0");
  std::string digits;
  int exponent = 0;
  ShortestDigits(std::fabs(value), digits, exponent);
  const int count = static_cast<int>(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  char tail[16];
  // At least two exponent digits, as in "1.5e-07".
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += tail;

  std::string fixed;
  if (exponent >= count - 1) {
    // A whole number is written with its exact digits, as printf's %f writes it (the same length
    // as the shortest digits padded with zeros).
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = whole;
  } else if (exponent >= 0) {
    // The point falls inside the digits: "12345" with exponent 3 becomes "1234.5".
    fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  } else {
    // 0.00015 has digits "15" and exponent -4, so three zeros follow the point. That is seven
    // characters, as many as "1.5e-04", and fixed wins; 0.0001 comes out as the shorter "1e-04".
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  // The shorter of the two; fixed on a tie.
  return Put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
  return ParseFloat(first, last, value);
}

std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
  return ParseFloat(first, last, value);
}

}  // namespace internal

#if defined(__cpp_lib_to_chars)
// The macro is defined only by libraries that have the floating-point overloads too, not just the
// integer ones.
std::to_chars_result FloatToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return internal::PortableFloatToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return internal::PortableFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return internal::PortableFromChars(first, last, value);
}
#endif

}  // namespace tarvelo
