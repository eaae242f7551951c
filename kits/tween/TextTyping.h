#pragma once
// Text typed in over time. With rich text on, markup tags ("<color=#FFD700>", "</b>") are
// never cut or dropped: they stay in place at every step, and only the characters between
// them appear one by one. Characters not shown yet are either the old text's characters at the
// same place or, when scrambling, random digits (spaces stay spaces).
#include <string>
#include <string_view>

namespace tarvelo {

enum class Scramble { None, Numerals };

// The text `progress` (0..1) of the way from `from` to `to`.
std::string TypeText(std::string_view from, std::string_view to, float progress, bool richText, Scramble scramble);

// How many visible characters a text has (tags not counted when rich text is on).
size_t VisibleLength(std::string_view text, bool richText);

}  // namespace tarvelo
