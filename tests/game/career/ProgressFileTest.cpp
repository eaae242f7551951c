// The progress record in the file format: the files .NET wrote, and what is refused.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "kits/nrbf/Nrbf.h"
#include "tests/game/career/CareerFixture.h"

namespace tarvelo {
namespace {

// With TARVELO_SOURCE_DIR unset this gives an empty string, so expected.txt is looked for in the
// working directory and the test stops at its first ASSERT unless one lies there.
std::string FixtureDir() {
  const char* source = std::getenv("TARVELO_SOURCE_DIR");
  return source ? std::string(source) + "/tests/fixtures/nrbf/" : std::string();
}

// A row of expected.txt holds a file name, a tab, and either the word "refused" or the text
// DescribeLevelData must give for that file.
TEST(ProgressFile, ReadsTheFormattersFilesAsItsReaderDoesAndWritesThemBack) {
  std::ifstream expected(FixtureDir() + "expected.txt");
  ASSERT_TRUE(expected) << "no fixtures";
  std::string line;
  int files = 0;
  while (std::getline(expected, line)) {
    std::vector<std::string> columns;
    std::stringstream split(line);
    // Splitting on tabs alone keeps a description such as "LevelData Stars=[1,2] highScore=0" in
    // one column, spaces included.
    for (std::string column; std::getline(split, column, '\t');) columns.push_back(column);
    ASSERT_GE(columns.size(), 2u) << line;
    SCOPED_TRACE(columns[0]);
    const std::string path = FixtureDir() + columns[0];
    LevelData data;
    std::string why;
    const bool read = ReadProgressFile(path, data, why);
    // Counted before the refused branch leaves the round, so refused files are part of the total
    // checked at the end.
    ++files;
    if (columns[1] == "refused") {
      EXPECT_FALSE(read);
      EXPECT_NE(why.find("system type"), std::string::npos) << why;
      continue;
    }
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(DescribeLevelData(data), columns[1]);
    // What the game writes back reads the same; for its own shape it is the very same file.
    LevelData again;
    ASSERT_TRUE(DecodeLevelData(EncodeLevelData(data), again, why)) << why;
    EXPECT_EQ(again, data);
    if (columns[0] == "fresh10.dat" || columns[0] == "mixed4.dat") {
      std::ifstream in(path, std::ios::binary);
      // The parentheses around the first iterator keep this line from being parsed as a function
      // declaration.
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(EncodeLevelData(data), bytes);
    }
  }
  // Without this count an empty or shortened expected.txt would pass, since the loop would simply
  // check fewer rows.
  EXPECT_EQ(files, 11);
}

// Builds records in memory with nrbf::Write and decodes them. Members are matched by name,
// whatever their order; a known name with the wrong type refuses the whole record, while an
// unknown or missing name does not.
TEST(ProgressFile, OnlyTheFourMembersOfTheirTypesAreProgress) {
  using nrbf::Member;
  const Member stars = Member::Int32Array("Stars", std::vector<int32_t>{1, 2});
  const Member high = Member::Int32("highScore", 0);
  const Member levels = Member::BoolArray("Levels", std::vector<bool>{true, false});
  const Member flag = Member::Bool("IsGameStartedFirstTime", false);
  struct Case {
    const char* what;
    std::string className;
    std::vector<Member> members;
    const char* refusal;  // null: read
    const char* line;
  };
  // A copy of highScore that differs in its declared type alone, so the type is the one possible
  // reason for the refusal.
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
      // As .NET reads another build's record: what the file lacks keeps its default, what this
      // build lacks is ignored.
      {"a member more", "LevelData", {stars, high, levels, Member::Int32("coins", 5), flag}, nullptr,
       "LevelData Stars=[1,2] highScore=0 Levels=[true,false] IsGameStartedFirstTime=false"},
      {"members missing", "LevelData", {levels, Member::Int32("highScore", 4)}, nullptr,
       "LevelData Stars=null highScore=4 Levels=[true,false] IsGameStartedFirstTime=false"},
      {"a member renamed", "LevelData", {stars, Member::Int32("HighScore", 9), levels, flag}, nullptr,
       "LevelData Stars=[1,2] highScore=0 Levels=[true,false] IsGameStartedFirstTime=false"},
      {"a wider score", "LevelData", {stars, wideScore, levels, flag}, "highScore is a Int64", nullptr},
      {"stars as one number", "LevelData", {Member::Int32("Stars", 3), high, levels, flag}, "Stars is a Int32",
       nullptr},
      {"levels as numbers", "LevelData", {stars, high, Member::Int32Array("Levels", std::vector<int32_t>{1}), flag},
       "Levels is an array of Int32", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The library name and its version are the same made-up ones in all cases, and the accepted
    // records still read, so decoding cannot depend on them. The class name does count, as the
    // "Game.LevelData" case shows.
    const auto bytes = nrbf::Write({c.className, "Any, Version=9.9.9.9", c.members, {}});
    LevelData data;
    std::string why;
    const bool read = DecodeLevelData(bytes, data, why);
    // The refusal is a fragment to be found in the message. Refused cases have a null line, so the
    // description may be compared in the other branch only.
    if (c.refusal) {
      EXPECT_FALSE(read);
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    } else {
      ASSERT_TRUE(read) << why;
      EXPECT_EQ(DescribeLevelData(data), c.line);
    }
  }
}

// A save goes through a second name beside the target, ProgressTempPath(path). The test makes that
// step fail and then checks that the earlier record is still complete.
TEST(ProgressFile, SavingReplacesTheFileWholeOrNotAtAll) {
  test::fs::path dir = test::fs::temp_directory_path() / ("tarvelo-progress-" + std::to_string(getpid()));
  test::fs::create_directories(dir);
  const std::string path = (dir / "p.dat").string();
  const LevelData one{std::vector<int>{1}, 0, std::vector<bool>{true}, false};
  const LevelData two{std::vector<int>{2, 3}, 0, std::vector<bool>{true, true}, false};
  std::string why;
  ASSERT_TRUE(WriteProgressFile(path, one, why)) << why;
  EXPECT_FALSE(test::fs::exists(ProgressTempPath(path))) << "nothing left beside it";
  // A directory at the temporary name cannot be opened as a file for writing, which makes the next
  // save fail before p.dat is touched.
  test::fs::create_directory(ProgressTempPath(path));
  EXPECT_FALSE(WriteProgressFile(path, two, why));
  EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
  LevelData read;
  ASSERT_TRUE(ReadProgressFile(path, read, why)) << why;
  // Still Stars=[1] from the first save, not [2,3] or a mixture of the two.
  EXPECT_EQ(read, one);
  test::fs::remove(ProgressTempPath(path));
  ASSERT_TRUE(WriteProgressFile(path, two, why)) << why;
  ASSERT_TRUE(ReadProgressFile(path, read, why)) << why;
  EXPECT_EQ(read, two);
  // A file far too large for progress is not read into memory.
  test::fs::resize_file(path, 64u << 20);
  // The file is now 64 MiB, but its front is still the valid record just saved. The message must
  // therefore name the size, not a fault in the format.
  EXPECT_FALSE(ReadProgressFile(path, read, why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
  test::fs::remove_all(dir);
}

TEST(ProgressFile, NothingPlantedAtTheTemporaryNameRedirectsOrBlocksASave) {
  test::fs::path dir = test::fs::temp_directory_path() / ("tarvelo-planted-" + std::to_string(getpid()));
  // A directory left by an earlier process with the same id would make the planting fail, as a
  // link or FIFO cannot be created over an existing name.
  test::fs::remove_all(dir);
  test::fs::create_directories(dir);
  const std::string path = (dir / "p.dat").string();
  const std::string temp = ProgressTempPath(path);
  const std::string victim = (dir / "victim").string();
  const LevelData data{std::vector<int>{2}, 0, std::vector<bool>{true}, false};
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a link to another file", [&] { test::fs::create_symlink(victim, temp); }},
      {"a dangling link", [&] { test::fs::create_symlink((dir / "nowhere").string(), temp); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(temp.c_str(), 0644), 0); }},
      {"a stale file of another run", [&] { std::ofstream(temp) << "half a save"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written afresh each round, so the check below speaks for this case alone. Planting needs the
    // temporary name free, which the previous round's save has to have seen to.
    std::ofstream(victim) << "not progress";
    c.plant();
    std::string why;
    ASSERT_TRUE(WriteProgressFile(path, data, why)) << why;  // and returns: a FIFO is not opened
    LevelData read;
    ASSERT_TRUE(ReadProgressFile(path, read, why)) << why;
    EXPECT_EQ(read, data);
    std::ifstream in(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "not progress");
    // symlink_status looks at the name itself. A plain exists(temp) follows links and would answer
    // false for a dangling link that was still there.
    EXPECT_FALSE(test::fs::exists(test::fs::symlink_status(temp)));
    // A save that opened the dangling link for creation would have made this file.
    EXPECT_FALSE(test::fs::exists(dir / "nowhere"));
  }
  // Reading one: refused at once, not waited on.
  ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0644), 0);
  LevelData read;
  std::string why;
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // reader without the file type check would hang the test.
  EXPECT_FALSE(ReadProgressFile((dir / "fifo.dat").string(), read, why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  test::fs::remove_all(dir);
}

TEST(ProgressFile, TheFileIsThePlayersOnlyWhateverTheUmask) {
  test::fs::path dir = test::fs::temp_directory_path() / ("tarvelo-mode-" + std::to_string(getpid()));
  test::fs::remove_all(dir);
  test::fs::create_directories(dir);
  const std::string path = (dir / "p.dat").string();
  // The masks err in both directions: with 0 a file created as 0666 stays open to all, while 0277
  // turns a requested 0600 into 0400. Asking for 0600 at creation is thus not enough to end with
  // 0600.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    const mode_t before = ::umask(mask);
    std::string why;
    // The result is kept and asserted after the mask is restored. The umask belongs to the whole
    // process, and an ASSERT here would return with the changed one still set.
    const bool saved = WriteProgressFile(path, LevelData{std::vector<int>{0}, 0, std::vector<bool>{true}, false}, why);
    ::umask(before);
    ASSERT_TRUE(saved) << why;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 0777 drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  test::fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvelo
