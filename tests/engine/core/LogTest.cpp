/*
 * Checks what the process-wide log leaves in a real file: repeated lines folded into counts, a
 * full file moved aside, and failed writes followed by recovery. The fixture opens a log file
 * before each test; the tests speak through the static Log calls, then read the file back and
 * compare exact text. Log keeps its state between tests, so the fixture closes the file and
 * restores the size limit afterwards. A pending count reaches the file when a different line, a
 * flush or the close ends it.
 */
#include "engine/core/Log.h"
#include "tests/support/DesktopOnly.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("tarvelo-log-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "tarvelo.log").string();
    Log::SetQuiet(true);
    ASSERT_TRUE(Log::OpenFile(path));
  }
  void TearDown() override {
    // Opening an empty name closes the file, so the log lets go of it before the folder is
    // deleted.
    Log::OpenFile("");
    Log::SetFileLimit(Log::kDefaultFileLimit);
    fs::remove_all(dir);
  }

  static std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir;
  std::string path;
};

TEST_F(LogTest, ARepeatedLineIsWrittenOnceWithItsCount) {
  struct Case {
    const char* name;
    std::vector<std::string> said;  // "w:" warns, "e:" errs, "flush" flushes
    std::vector<std::string> written;
  };
  // A single line is counted from its second copy, a run of lines from its third round. In a b a b
  // a b a c the first two rounds are written, the third becomes the count, and the half-begun
  // fourth is written as a plain "a" once c breaks it. A flush writes the count so far but does
  // not forget the line: the next "a" starts a new count.
  const std::vector<Case> cases = {
      {"broken by another line", {"a", "a", "a", "b"}, {"a", "a (repeated 2 times)", "b"}},
      {"once more", {"a", "a", "b", "b"}, {"a", "a (repeated 1 time)", "b", "b (repeated 1 time)"}},
      {"nothing repeated", {"a", "b", "a"}, {"a", "b", "a"}},
      {"another level is another line", {"a", "w:a", "e:a", "e:a"},
       {"a", "warning: a", "error: a", "error: a (repeated 1 time)"}},
      {"counted up to a flush", {"a", "a", "flush", "a", "b"}, {"a", "a (repeated 1 time)", "a (repeated 1 time)", "b"}},
      {"a run of lines", {"a", "b", "a", "b", "a", "b", "a", "c"},
       {"a", "b", "a", "b", "(the last 2 lines repeated 1 time)", "a", "c"}},
      {"a run of three up to a flush", {"a", "b", "c", "a", "b", "c", "a", "b", "c", "a", "b", "c", "flush", "d"},
       {"a", "b", "c", "a", "b", "c", "(the last 3 lines repeated 2 times)", "d"}},
      {"a run broken at once", {"a", "b", "a", "b", "b"}, {"a", "b", "a", "b", "b (repeated 1 time)"}},
      {"counted up to the close", {"x", "x", "x"}, {"x", "x (repeated 2 times)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty file, so its expected lines are the whole content.
    fs::remove(path);
    ASSERT_TRUE(Log::OpenFile(path));
    // Clearing here leaves just the last case's three lines for the check after the loop.
    Log::ClearRecent();
    for (const std::string& s : c.said) {
      if (s == "flush") Log::Flush();
      else if (s.rfind("w:", 0) == 0) Log::Warn(s.substr(2));
      else if (s.rfind("e:", 0) == 0) Log::Error(s.substr(2));
      else Log::Info(s);
    }
    Log::OpenFile("");  // closing writes the count still open
    EXPECT_EQ(Lines(path), c.written);
  }
  // What tests read keeps every line.
  EXPECT_EQ(Log::Recent(), "x\nx\nx\n");
}

TEST_F(LogTest, AFullFileMovesAsideAndOnlyOneOldFileIsKept) {
  constexpr size_t kLimit = 300;
  Log::SetFileLimit(kLimit);
  std::vector<std::string> said;
  for (int i = 0; i < 60; ++i) {
    // The number makes neighbouring lines differ, so none is folded into a count.
    said.push_back("line " + std::to_string(i) + " of the rotation test");
    Log::Info(said.back());
  }
  const std::string old = path + ".1";
  ASSERT_TRUE(fs::exists(old));
  EXPECT_LE(fs::file_size(path), kLimit);
  EXPECT_LE(fs::file_size(old), kLimit);
  EXPECT_FALSE(fs::exists(path + ".2"));
  // The old file and the current one hold the latest lines, in order, none cut.
  std::vector<std::string> kept = Lines(old);
  for (const std::string& l : Lines(path)) kept.push_back(l);
  ASSERT_FALSE(kept.empty());
  ASSERT_LT(kept.size(), said.size());
  EXPECT_EQ(kept, std::vector<std::string>(said.end() - static_cast<long>(kept.size()), said.end()));
  // The last line has 28 characters and 300 / 28 is 10, so more than 10 kept lines cannot all come
  // from one file of 300 bytes.
  EXPECT_GT(kept.size(), kLimit / said.back().size());  // more than the current file alone
}

// A disk that fills up: the file size limit of the process stands in for it, so the writes
// really fail (part of a line, then nothing) and really succeed again once there is room.
TEST_F(LogTest, LinesAfterAFailedWriteAreTriedAgain) {
  TARVELO_DESKTOP_ONLY("fills the disk through the process's file size limit");
  Log::Info("before the disk filled");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with an
  // error instead.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = saved;
  // Ten more bytes let in exactly "a line tha". The hard limit stays as it was, so the soft one
  // can be raised again below.
  full.rlim_cur = fs::file_size(path) + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  Log::Info("a line that only partly fits");
  Log::Info("a line that does not fit at all");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, oldHandler);

  Log::Info("after there is room again");
  Log::Warn("and the next");
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "before the disk filled");
  EXPECT_EQ(lines[1], "a line tha");  // what got in of the first, ended so the next stands alone
  EXPECT_EQ(lines[2], "(2 log lines were lost: the log file could not be written)");
  EXPECT_EQ(lines[3], "after there is room again");
  EXPECT_EQ(lines[4], "warning: and the next");
}

}  // namespace
}  // namespace tarvelo
