// The progress record in the file format: the files .NET wrote, and what is refused.
#include <fstream>
#include <sstream>

#include "kits/nrbf/Nrbf.h"
#include "tests/game/career/CareerFixture.h"

namespace tarvelo {
namespace {

// An unset variable gives an empty string, so the paths built from it are plain file names in the
// working directory. A set one gives a path ending in a slash, so callers append a file name
// directly.
std::string FixtureDir() {
  const char* source = std::getenv("TARVELO_SOURCE_DIR");
  return source ? std::string(source) + "/tests/fixtures/nrbf/" : std::string();
}

TEST(ProgressFile, ReadsTheFormattersFilesAsItsReaderDoesAndWritesThemBack) {
  std::ifstream expected(FixtureDir() + "expected.txt");
  ASSERT_TRUE(expected) << "no fixtures";
  std::string line;
  int files = 0;
  // Each line of expected.txt is a fixture's file name, a tab, and the text DescribeLevelData must
  // give for it. A line without a tab stops the test before it can be split wrongly.
  while (std::getline(expected, line)) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string path = FixtureDir() + line.substr(0, tab);
    LevelData data;
    std::string why;
    ASSERT_TRUE(ReadProgressFile(path, data, why)) << why;
    EXPECT_EQ(DescribeLevelData(data), line.substr(tab + 1));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration. The stream is opened as binary so that no byte is translated before the
    // comparison with the encoded record.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(EncodeLevelData(data), bytes) << path;
    ++files;
  }
  // The count guards the loop: an empty or shortened expected.txt would otherwise pass with few
  // checks or none.
  EXPECT_EQ(files, 2);
}

TEST(ProgressFile, OnlyTheFourMembersOfTheirTypesAreProgress) {
  using nrbf::Member;
  const Member stars = Member::Int32Array("Stars", std::vector<int32_t>{1, 2});
  const Member high = Member::Int32("highScore", 0);
  const Member levels = Member::BoolArray("Levels", std::vector<bool>{true, false});
  const Member flag = Member::Bool("IsGameStartedFirstTime", false);
  // A row sets either refusal, a fragment the error text must contain, or line, the exact
  // description of the record read. The other one is null.
  struct Case {
    const char* what;
    std::string className;
    std::vector<Member> members;
    const char* refusal;  // null: read
    const char* line;
  };
  // A copy of the valid score with just its type tag changed, so the type is what the decoder has
  // to refuse.
  Member wideScore = high;
  wideScore.type = nrbf::PrimitiveType::Int64;
  const Case cases[] = {
      {"reordered", "LevelData", {flag, levels, high, stars}, nullptr,
       "LevelData Stars=[1,2] highScore=0 Levels=[true,false] IsGameStartedFirstTime=false"},
      {"null arrays", "LevelData",
       {Member::Int32Array("Stars", std::nullopt), high, Member::BoolArray("Levels", std::nullopt), flag}, nullptr,
       "LevelData Stars=null highScore=0 Levels=null IsGameStartedFirstTime=false"},
      {"empty arrays", "LevelData",
       {Member::Int32Array("Stars", std::vector<int32_t>{}), Member::Int32("highScore", -7),
        Member::BoolArray("Levels", std::vector<bool>{}), Member::Bool("IsGameStartedFirstTime", true)},
       nullptr, "LevelData Stars=[] highScore=-7 Levels=[] IsGameStartedFirstTime=true"},
      {"another class", "Game.LevelData", {stars, high, levels, flag}, "class \"Game.LevelData\"", nullptr},
      {"a member more", "LevelData", {stars, high, levels, flag, Member::Int32("coins", 5)}, "5 members", nullptr},
      {"a member less", "LevelData", {stars, high, levels}, "3 members", nullptr},
      {"a member renamed", "LevelData", {stars, Member::Int32("HighScore", 0), levels, flag}, "no member highScore",
       nullptr},
      {"a wider score", "LevelData", {stars, wideScore, levels, flag}, "highScore is a Int64", nullptr},
      {"stars as one number", "LevelData", {Member::Int32("Stars", 3), high, levels, flag}, "Stars is a Int32",
       nullptr},
      {"levels as numbers", "LevelData", {stars, high, Member::Int32Array("Levels", std::vector<int32_t>{1}), flag},
       "Levels is an array of Int32", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second field is the same arbitrary text in all rows, and the first three rows must still
    // decode, so reading does not depend on it.
    const auto bytes = nrbf::Write({c.className, "Any, Version=9.9.9.9", c.members});
    LevelData data;
    std::string why;
    const bool read = DecodeLevelData(bytes, data, why);
    if (c.refusal) {
      EXPECT_FALSE(read);
      // Checking the fragment as well as the failure makes sure the record is refused for the
      // reason the row is about, not for some other fault in it.
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    } else {
      ASSERT_TRUE(read) << why;
      EXPECT_EQ(DescribeLevelData(data), c.line);
    }
  }
}

TEST(ProgressFile, SavingReplacesTheFileWholeOrNotAtAll) {
  // The process id in the name keeps two test processes running at once out of each other's
  // folder.
  test::fs::path dir = test::fs::temp_directory_path() / ("tarvelo-progress-" + std::to_string(getpid()));
  test::fs::create_directories(dir);
  const std::string path = (dir / "p.dat").string();
  // The two records differ in the length of both arrays, so a mixture of the old and new file
  // could not compare equal to either.
  const LevelData one{std::vector<int>{1}, 0, std::vector<bool>{true}, false};
  const LevelData two{std::vector<int>{2, 3}, 0, std::vector<bool>{true, true}, false};
  std::string why;
  ASSERT_TRUE(WriteProgressFile(path, one, why)) << why;
  EXPECT_FALSE(test::fs::exists(ProgressTempPath(path))) << "nothing left beside it";
  // A directory now occupies the temporary file's path, so the save cannot create that file and
  // has to fail before it touches the real one.
  test::fs::create_directory(ProgressTempPath(path));
  EXPECT_FALSE(WriteProgressFile(path, two, why));
  EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
  LevelData read;
  ASSERT_TRUE(ReadProgressFile(path, read, why)) << why;
  EXPECT_EQ(read, one);
  // Once the directory is gone the same save must succeed, so the failed attempt has left nothing
  // that blocks a later one.
  test::fs::remove(ProgressTempPath(path));
  ASSERT_TRUE(WriteProgressFile(path, two, why)) << why;
  ASSERT_TRUE(ReadProgressFile(path, read, why)) << why;
  EXPECT_EQ(read, two);
  // A file far too large for progress is not read into memory.
  test::fs::resize_file(path, 64u << 20);
  // 64 << 20 is 67108864 bytes. The valid record still stands at the start of the grown file, so
  // its size is what must be refused.
  EXPECT_FALSE(ReadProgressFile(path, read, why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
  test::fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvelo
