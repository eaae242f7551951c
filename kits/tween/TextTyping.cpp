/*
 * Texts are cut into pieces, each a whole tag or one UTF-8 character, so that progress counts
 * characters and not bytes. TypeText walks the new text's pieces, copies the tags and fills places
 * not typed yet from the old text, whose own tags are dropped, or with digits. The pieces are
 * views into the arguments and must not outlive the call.
 */
#include "kits/tween/TextTyping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"

namespace tarvelo {

namespace {

struct Piece {
  std::string_view text;
  bool tag = false;
};

size_t CodePointLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Splits a text into tags and single (UTF-8) characters.
std::vector<Piece> Split(std::string_view text, bool richText) {
  std::vector<Piece> pieces;
  size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      const size_t reopen = text.find('<', i + 1);
      // A '<' opens a tag only when a '>' follows with something between them and no other '<'
      // comes first. In "a < <b>" the first '<' is an ordinary character and "<b>" is a tag.
      if (close != std::string_view::npos && close > i + 1 && (reopen == std::string_view::npos || reopen > close)) {
        pieces.push_back({text.substr(i, close - i + 1), true});
        i = close + 1;
        continue;
      }
    }
    // A character cut off at the end of the text is limited to the bytes left, so substr and i
    // stay in range.
    const size_t n = std::min(CodePointLength(static_cast<unsigned char>(text[i])), text.size() - i);
    pieces.push_back({text.substr(i, n), false});
    i += n;
  }
  return pieces;
}

bool IsSpace(std::string_view c) { return c == " " || c == "\n" || c == "\t"; }

}  // namespace

size_t VisibleLength(std::string_view text, bool richText) {
  size_t n = 0;
  for (const Piece& p : Split(text, richText)) n += p.tag ? 0 : 1;
  return n;
}

std::string TypeText(std::string_view from, std::string_view to, float progress, bool richText, Scramble scramble) {
  if (progress >= 1) return std::string(to);
  const std::vector<Piece> target = Split(to, richText);
  std::vector<std::string_view> old;
  for (const Piece& p : Split(from, richText)) {
    if (!p.tag) old.push_back(p.text);
  }
  size_t visible = 0;
  for (const Piece& p : target) visible += p.tag ? 0 : 1;
  // Rounded down: 5 visible characters at progress 0.5 show 2.
  const size_t shown = static_cast<size_t>(std::floor(std::max(0.0f, progress) * static_cast<float>(visible)));

  std::string out;
  out.reserve(to.size() + from.size());
  size_t index = 0;
  for (const Piece& p : target) {
    if (p.tag) {
      out += p.text;
      continue;
    }
    if (index < shown) {
      out += p.text;
    } else if (scramble == Scramble::Numerals) {
      if (IsSpace(p.text)) {
        out += p.text;
      } else {
        out += static_cast<char>('0' + Random::Range(0, 10));
      }
    } else if (index < old.size()) {
      out += old[index];
    }
    ++index;
  }
  // The old text may be longer than the new one: its tail goes last, until it is typed over.
  if (scramble == Scramble::None) {
    // From "abcdef" to "xyz" at 0.5, one character is typed and the result is "xbcdef"; the tail
    // "def" goes when progress reaches 1.
    for (size_t i = std::max(visible, shown); i < old.size(); ++i) out += old[i];
  }
  return out;
}

}  // namespace tarvelo
