/*
 * Turns marked-up text into styled runs in one pass from left to right. ParseRichText collects
 * plain characters in a pending string, asks ReadTag at each '<', and flushes the pending text
 * before a tag changes the style. Colour and size are stacks, bold and italic are counters, so
 * closing a nested tag restores the outer style and different kinds may overlap without closing in
 * order. StripRichText reuses the same parse, so both agree on what counts as markup.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace tarvelo {
namespace {

struct NamedColor {
  const char* name;
  unsigned rgb;
};
// Names are in lower case because the lookup compares them with a lower-cased value; an entry with
// capitals would never match.
constexpr NamedColor kNames[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},   {"blue", 0x0000ff},     {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},   {"magenta", 0xff00ff},
    {"maroon", 0x800000},  {"navy", 0x000080},    {"olive", 0x808000},    {"orange", 0xffa500},
    {"purple", 0x800080},  {"red", 0xff0000},     {"silver", 0xc0c0c0},   {"teal", 0x008080},
    {"white", 0xffffff},   {"yellow", 0xffff00},
};

Color FromRgb(unsigned rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// from_chars stops at the first non-digit and still succeeds, so the characters are checked
// beforehand. A value too large for unsigned fails through ec.
bool ParseHex(std::string_view digits, unsigned& out) {
  if (digits.empty()) return false;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::from_chars(digits.data(), digits.data() + digits.size(), out, 16).ec == std::errc();
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// One recognised tag.
struct Tag {
  enum class Kind { Color, Bold, Italic, Size } kind = Kind::Bold;
  bool closing = false;
  Color color;
  float size = 0;
  size_t length = 0;  // characters from '<' to '>' inclusive
};

// Fills tag from the text between the '<' at `at` and the next '>'. On false the tag may be partly
// filled and must not be used.
bool ReadTag(std::string_view text, size_t at, Tag& tag) {
  const size_t end = text.find('>', at);
  if (end == std::string_view::npos) return false;
  std::string_view body = text.substr(at + 1, end - at - 1);
  tag.length = end - at + 1;
  tag.closing = !body.empty() && body.front() == '/';
  if (tag.closing) body.remove_prefix(1);
  const size_t eq = body.find('=');
  const std::string name = Lower(body.substr(0, eq));
  std::string_view value = eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
  // Only a matching pair of quotes is removed, so "red" and 'red' both give red, while a colour
  // with a lone quote fails.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (tag.closing) {
    if (eq != std::string_view::npos) return false;
    if (name == "color") tag.kind = Tag::Kind::Color;
    else if (name == "b") tag.kind = Tag::Kind::Bold;
    else if (name == "i") tag.kind = Tag::Kind::Italic;
    else if (name == "size") tag.kind = Tag::Kind::Size;
    else return false;
    return true;
  }
  if (name == "b" && value.empty()) {
    tag.kind = Tag::Kind::Bold;
    return true;
  }
  if (name == "i" && value.empty()) {
    tag.kind = Tag::Kind::Italic;
    return true;
  }
  if (name == "color") {
    tag.kind = Tag::Kind::Color;
    return ParseRichColor(value, tag.color);
  }
  if (name == "size") {
    tag.kind = Tag::Kind::Size;
    const std::string v(value);
    char* stop = nullptr;
    tag.size = std::strtof(v.c_str(), &stop);
    // strtof must consume the whole value, which refuses "12px"; zero and negative sizes are
    // refused too.
    return !v.empty() && stop == v.c_str() + v.size() && tag.size > 0;
  }
  return false;
}

}  // namespace

bool ParseRichColor(std::string_view value, Color& out) {
  if (!value.empty() && value.front() == '#') {
    std::string_view digits = value.substr(1);
    unsigned v = 0;
    if (!ParseHex(digits, v)) return false;
    switch (digits.size()) {
      case 3:
        // Each digit is doubled: f80 becomes 0xff0000 + 0x8800 + 0 = 0xff8800.
        out = FromRgb(((v >> 8) & 0xf) * 0x110000 + ((v >> 4) & 0xf) * 0x1100 + (v & 0xf) * 0x11);
        return true;
      case 6:
        out = FromRgb(v);
        return true;
      case 8:
        // The low byte is alpha, so shifting right by 8 leaves rrggbb.
        out = FromRgb(v >> 8, static_cast<float>(v & 0xff) / 255.0f);
        return true;
      default:
        return false;
    }
  }
  const std::string name = Lower(value);
  for (const auto& n : kNames) {
    if (name == n.name) {
      out = FromRgb(n.rgb);
      return true;
    }
  }
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, float baseSize) {
  std::vector<TextRun> runs;
  // The base entries stay at the bottom, since a closing tag pops only when more than one entry is
  // left, so back() is valid throughout.
  std::vector<Color> colors{baseColor};
  std::vector<float> sizes{baseSize};
  int bold = 0;
  int italic = 0;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun run{std::move(pending), colors.back(), bold > 0, italic > 0, sizes.back()};
    // Text in the same style joins the previous run: "a<b></b>b" gives one run, "ab".
    if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold &&
        runs.back().italic == run.italic && runs.back().size == run.size) {
      runs.back().text += run.text;
    } else {
      runs.push_back(std::move(run));
    }
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    pending.clear();
  };
  for (size_t i = 0; i < text.size();) {
    Tag tag;
    if (text[i] == '<' && ReadTag(text, i, tag)) {
      // A closing tag with nothing open to close stays literal, as it would show.
      bool applied = true;
      if (tag.closing) {
        switch (tag.kind) {
          case Tag::Kind::Color: applied = colors.size() > 1; break;
          case Tag::Kind::Size: applied = sizes.size() > 1; break;
          case Tag::Kind::Bold: applied = bold > 0; break;
          case Tag::Kind::Italic: applied = italic > 0; break;
        }
      }
      if (applied) {
        flush();
        switch (tag.kind) {
          case Tag::Kind::Color:
            if (tag.closing) colors.pop_back();
            else colors.push_back(tag.color);
            break;
          case Tag::Kind::Size:
            if (tag.closing) sizes.pop_back();
            else sizes.push_back(tag.size);
            break;
          case Tag::Kind::Bold: bold += tag.closing ? -1 : 1; break;
          case Tag::Kind::Italic: italic += tag.closing ? -1 : 1; break;
        }
        i += tag.length;
        continue;
      }
    }
    // A refused '<' is kept alone and scanning goes on right after it, so in "<<b>x" the second
    // '<' still opens a bold tag.
    pending += text[i];
    ++i;
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (auto& run : ParseRichText(text, Color{}, 1)) out += run.text;
  return out;
}

}  // namespace tarvelo
