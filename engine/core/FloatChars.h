#pragma once
// Floats to text and back the way std::to_chars and std::from_chars do it (the shortest text
// that reads back as the same value; "C" locale; no leading '+' or spaces). Standard libraries
// without the floating-point overloads get a portable version with the same results.
#include <charconv>

namespace tarvelo {

std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

namespace internal {
// The portable versions, always built (so the tests compare them with the library's).
std::to_chars_result PortableFloatToChars(char* first, char* last, float value);
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);
}  // namespace internal

}  // namespace tarvelo
