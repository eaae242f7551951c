/*
 * Checks how a text is typed over an old one, first by calling TypeText at fixed progress values,
 * then through a Text tween that reads and writes a label. With rich text on, progress counts
 * visible characters and the tags stay whole throughout.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "kits/tween/Tweens.h"

namespace tarvelo {
namespace {

TEST(TextTyping, TypesOverTheOldTextKeepingTagsWhole) {
  const std::string to = "Go <color=#FFD700>left</color>!";  // 8 visible characters
  struct Case {
    float progress;
    const char* expected;
  };
  // Progress times 8 gives the characters shown: 0.25 shows 2, 0.5 shows 4 with the space counted,
  // and 0.875 shows 7, all but the exclamation mark.
  const Case cases[] = {
      {0.0f, "<color=#FFD700></color>"},
      {0.25f, "Go<color=#FFD700></color>"},
      {0.5f, "Go <color=#FFD700>l</color>"},
      {0.875f, "Go <color=#FFD700>left</color>"},
      {1.0f, "Go <color=#FFD700>left</color>!"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeText("", to, c.progress, true, Scramble::None), c.expected) << c.progress;
  // Without rich text a tag is plain characters and may be cut.
  EXPECT_EQ(TypeText("", "a<b>c", 0.4f, false, Scramble::None), "a<");
  // The old text shows where the new one has not arrived yet.
  EXPECT_EQ(TypeText("12345", "<b>99</b>", 0.5f, true, Scramble::None), "<b>92</b>345");
}

TEST(TextTyping, ScrambleFillsUnshownCharactersWithDigits) {
  Random::Seed(7);
  const std::string to = "<color=yellow>1 250</color> KM";
  for (float p : {0.0f, 0.3f, 0.6f, 0.9f}) {
    const std::string out = TypeText("0", to, p, true, Scramble::Numerals);
    ASSERT_EQ(out.size(), to.size()) << out;
    EXPECT_EQ(out.substr(0, 14), "<color=yellow>");
    // The opening tag fills indices 0 to 13, the number 14 to 18 and the closing tag 19 to 26,
    // which leaves 5 + 3 = 8 visible characters.
    EXPECT_EQ(out.substr(19, 8), "</color>");
    // The cast rounds down: 0.3 * 8 = 2.4 shows 2 characters, 0.9 * 8 = 7.2 shows 7.
    const size_t shown = static_cast<size_t>(p * 8);
    size_t visible = 0;
    for (size_t i = 0; i < to.size(); ++i) {
      if (i < 14 || (i >= 19 && i < 27)) continue;  // inside the tags
      // Spaces are kept even before their turn, while the letters of KM appear as digits until
      // they are reached.
      if (visible < shown || to[i] == ' ') {
        EXPECT_EQ(out[i], to[i]) << out;
      } else {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(out[i]))) << out;
      }
      ++visible;
    }
  }
}

TEST(TextTyping, TweenEndsOnTheExactText) {
  std::string label = "100";
  Tweens::Text([&] { return label; }, [&](const std::string& s) { label = s; }, "<b>2 500</b>", 2.0f, true,
               Scramble::Numerals);
  Runtime::Frame(0.25);
  Runtime::Frame(0.25);
  EXPECT_EQ(label.substr(0, 3), "<b>");
  EXPECT_EQ(label.substr(label.size() - 4), "</b>");
  // Ten frames of 0.25 s make 2.5 s, past the tween's 2 s, so no scrambled digit may remain.
  for (int i = 0; i < 8; ++i) Runtime::Frame(0.25);
  EXPECT_EQ(label, "<b>2 500</b>");
}

}  // namespace
}  // namespace tarvelo
