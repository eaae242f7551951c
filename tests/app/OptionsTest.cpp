// The command line: every value is checked whole, an empty or forgotten value is an error (the
// caller exits 2), and --help and the docs are written from the same table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"

namespace tarvelo {
namespace {

TEST(CommandLine, BadValuesAreRefusedNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--data-dir", "--headless"}, "--data-dir needs DIR, not the option \"--headless\""},
      {{"--content", "--check-content"}, "--content needs DIR, not the option"},
      {{"--scene", ""}, "--scene needs NAME, not an empty text"},
      {{"--script", ""}, "--script needs FILE, not an empty text"},
      {{"--print-progress", ""}, "--print-progress needs FILE, not an empty text"},
      {{"--data-dir", ""}, "--data-dir needs DIR, not an empty text"},
      {{"--script"}, "--script needs FILE"},
      {{"--render-scale", "0x10"}, "--render-scale needs a positive number"},
      {{"--render-scale", " 5"}, "--render-scale"},
      {{"--render-scale", "0.5 "}, "--render-scale"},
      {{"--render-scale", "infinity"}, "--render-scale"},
      {{"--render-scale", "-0.5"}, "--render-scale"},
      {{"--fixed-dt", "1e-9"}, "--fixed-dt needs seconds between 0.001 and 1"},
      {{"--fixed-dt", "0x1p-4"}, "--fixed-dt"},
      {{"--frames", " 5"}, "--frames"},
      {{"--frames", "+5"}, "--frames"},
      {{"--seed", "-1"}, "--seed"},
      {{"--resolution", "1280x 720"}, "--resolution"},
      {{"--resolution", "0x10"}, "--resolution"},
      {{"--headless", "--nope"}, "unknown option \"--nope\""},
      {{"headless"}, "unknown option \"headless\""},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << ": " << error;
  }
}

TEST(CommandLine, GoodValuesAreTaken) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--data-dir", "./--headless", "--scene", "0", "--render-scale", "0.75", "--fixed-dt",
                            "0.001", "--frames", "0", "--resolution", "800x600", "-h", "--windowed", "--seed", "7"},
                           o, error))
      << error;
  EXPECT_EQ(o.dataDir, "./--headless");
  EXPECT_EQ(o.scene, "0");
  EXPECT_FLOAT_EQ(o.renderScale, 0.75f);
  EXPECT_FLOAT_EQ(o.fixedDt, kMinFixedDt);
  EXPECT_EQ(o.frames, 0);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.windowed);
  EXPECT_EQ(o.seed, 7u);
  // A render scale outside its range is brought into it, as the stored setting is.
  ASSERT_TRUE(ParseOptions({"--render-scale", "4"}, o, error));
  EXPECT_FLOAT_EQ(o.renderScale, 1.0f);
}

TEST(CommandLine, HelpListsEveryOptionWithItsDefault) {
  const std::string help = UsageText();
  std::string flat;  // the text with its line breaks and indents folded to single spaces
  std::istringstream words(help);
  for (std::string w; words >> w;) {
    if (!flat.empty()) flat += ' ';
    flat += w;
  }
  for (const OptionInfo& info : OptionTable()) {
    EXPECT_NE(help.find(info.name), std::string::npos) << info.name;
    if (info.fallback[0] != '\0') {
      std::string shown = "[default: ";
      shown.append(info.fallback).append("]");
      EXPECT_NE(flat.find(shown), std::string::npos) << info.name;
    }
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// docs/guide.md holds the table between two markers; a change to an option that is not made
// there too fails here, with the rows to paste.
TEST(CommandLine, TheGuideShowsTheSameTable) {
  std::string path = TARVELO_SOURCE_CONTENT;
  path += "/../docs/guide.md";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "docs/guide.md is missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  const std::string begin = "<!-- options: made from app/Options.cpp -->\n";
  const std::string end = "<!-- end of options -->";
  const size_t from = doc.find(begin);
  const size_t to = doc.find(end);
  ASSERT_NE(from, std::string::npos) << "no \"" << begin << "\" in docs/guide.md";
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), OptionsMarkdown())
      << "docs/guide.md's options table should read:\n"
      << OptionsMarkdown();
}

}  // namespace
}  // namespace tarvelo
