/*
 * Checks that rich text markup is stripped for display and split into styled runs, and that a Text
 * component follows its richText switch. The same tag syntax is seen as plain text from
 * StripRichText and as colour, bold and size from ParseRichText.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace tarvelo {
namespace {

TEST(RichText, StripsTheMarkupTheGameUses) {
  struct Case {
    const char* in;
    const char* shown;
  } cases[] = {
      {"plain", "plain"},
      {"<color=#ff0000>Banner</color> loaded", "Banner loaded"},
      {"<color=#00ff00ff>ok</color>", "ok"},
      {"<color=yellow><b>Reward</b></color>: 50", "Reward: 50"},
      {"<size=40>12</size> KM", "12 KM"},
      {"<b><i>x</i></b>", "x"},
      {"a < b > c", "a < b > c"},                 // not a tag
      {"<color=#zzzzzz>x</color>", "<color=#zzzzzz>x</color>"},  // a bad colour is no tag
      {"</b>lonely", "</b>lonely"},               // nothing open to close
      {"<unknown>x</unknown>", "<unknown>x</unknown>"},
      {"open <b>never closed", "open never closed"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripRichText(c.in), c.shown) << c.in;
}

TEST(RichText, RunsCarryColourBoldAndSize) {
  const Color base{0, 0, 0, 1};
  // Styles nest and end with their closing tag: C is bold and keeps B's colour, while D is back to
  // the base colour with size 30. Adjacent tags with no text between them make no run, hence four.
  const auto runs = ParseRichText("A<color=#ff8000>B<b>C</b></color><size=30>D</size>", base, 20);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "A");
  EXPECT_EQ(runs[0].color, base);
  EXPECT_EQ(runs[1].text, "B");
  // The green part is hex 80, which is 128 of 255.
  EXPECT_NEAR(runs[1].color.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_FALSE(runs[1].bold);
  EXPECT_EQ(runs[2].text, "C");
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[2].color, runs[1].color);
  EXPECT_EQ(runs[3].text, "D");
  EXPECT_EQ(runs[3].size, 30);
  EXPECT_EQ(runs[3].color, base);
}

TEST(RichText, TextShowsMarkupOnlyWhenRichTextIsOff) {
  Text t;
  t.text = "<color=#ffffff>5</color> sec";
  EXPECT_EQ(t.ShownText(), "5 sec");
  // The switch takes effect at the next ShownText call, without setting the text again.
  t.richText = false;
  EXPECT_EQ(t.ShownText(), t.text);
}

}  // namespace
}  // namespace tarvelo
