// The two analytics services and their sinks: records as lines, rotation, lines cut short,
// folders and disks that refuse the writes, the collection switches, the dependency check and
// the crash reporter.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Runtime.h"
#include "kits/analyticsdk/AnalyticsSink.h"
#include "kits/analyticsdk/AppAnalytics.h"
#include "kits/analyticsdk/EventAnalytics.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// Gives each test a new temporary data folder, so files written by one test cannot be read by
// another. The services write into its "analytics" subfolder, which is also where Sink() points,
// so a test can log through a service and read the file back directly.
class Analytics : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, which is why the string is writable and is read
    // back as the folder's name.
    std::string pattern = (fs::temp_directory_path() / "tarvelo-analytics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Log::ClearRecent();
  }
  void TearDown() override {
    Runtime::Reset();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }
  std::string Sink(const char* name) const { return (dir / "analytics" / name).string(); }
  // A last piece without a newline counts as a line too, so a record cut short at the end of the
  // file is seen. A file that cannot be opened gives an empty list.
  static std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // Runs what the check posted to the main thread, waiting for its thread.
  static void DrainCheck() {
    // Waits at most about 2 s (400 times 5 ms) and then drains whatever is there. If the check
    // never posts, the caller notices that its callback did not run, instead of hanging.
    for (int i = 0; i < 400 && MainThreadQueue::Pending() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MainThreadQueue::Drain();
  }

  fs::path dir;
};

TEST_F(Analytics, ASinkRotatesBySizeKeepingAFewFilesInOrder) {
  const std::string path = Sink("r.jsonl");
  {
    AnalyticsSink sink(path, 300, 2);
    // Far more than 300 bytes in all, so the file has to rotate more than once: both kept files
    // must exist, and a third must not.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(sink.Append({{"name", "e"}, {"n", i}}));
  }
  for (const std::string& file : {path, path + ".1", path + ".2"}) {
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_LE(fs::file_size(file), 300u) << file;
  }
  EXPECT_FALSE(fs::exists(path + ".3"));
  const std::vector<nlohmann::json> records = ReadSinkRecords(path, 2);
  ASSERT_GT(records.size(), 10u);
  EXPECT_EQ(records.back()["n"], 39);
  // Rotation may drop the oldest records, so the first number is left open. Ending at 39 with
  // steps of exactly one shows that the files are read oldest first and that nothing is lost or
  // repeated where one gives way to the next.
  for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i]["n"], records[i - 1]["n"].get<int>() + 1);
}

TEST_F(Analytics, ALineCutShortSpoilsOnlyItself) {
  const std::string path = Sink("t.jsonl");
  fs::create_directories(fs::path(path).parent_path());
  // Leaves a tail with no newline, as an interrupted write would. Without a line break before the
  // next append, "after" would join the torn text and be lost with it. The temporary stream closes
  // at the end of this statement, before the sink opens the file.
  std::ofstream(path) << "{\"name\": \"whole\"}\n{\"name\": \"cut sh";
  AnalyticsSink sink(path);
  ASSERT_TRUE(sink.Append({{"name", "after"}}));
  const std::vector<nlohmann::json> records = ReadSinkRecords(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "whole");
  EXPECT_EQ(records[1]["name"], "after");
}

TEST_F(Analytics, AKilledWriterLeavesAtMostOneTornLine) {
  const std::string path = Sink("k.jsonl");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The 64 MiB limit is meant to keep rotation out of the short run, because the lines are
    // counted in the main file alone.
    AnalyticsSink sink(path, 64u << 20, 1);
    const std::string padding(200, 'x');
    // Never ends by itself, so the child cannot fall through into the rest of the test; only the
    // kill below stops it.
    for (int i = 0;; ++i) sink.Append({{"name", "loop"}, {"n", i}, {"pad", padding}});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // SIGKILL cannot be caught, so the child gets no chance to finish a line or run a destructor.
  // Waiting for it afterwards ensures that the file no longer changes while it is read.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  size_t torn = 0;
  const std::vector<std::string> lines = Lines(path);
  // Parsing with exceptions off returns a discarded value for a broken line, which can then be
  // counted.
  for (const std::string& line : lines) torn += nlohmann::json::parse(line, nullptr, false).is_discarded() ? 1 : 0;
  EXPECT_LE(torn, 1u);
  EXPECT_GT(lines.size(), 10u);
  AnalyticsSink again(path, 64u << 20, 1);
  ASSERT_TRUE(again.Append({{"name", "next run"}}));
  EXPECT_EQ(ReadSinkRecords(path, 1).back()["name"], "next run");
}

TEST_F(Analytics, LinesFromManyThreadsStayWhole) {
  const std::string path = Sink("m.jsonl");
  // No rotated files are kept, so the limit must be high enough to avoid rotation, or records
  // would be missing from the count.
  AnalyticsSink sink(path, 64u << 20, 0);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&sink, t] {
      for (int i = 0; i < 300; ++i) sink.Append({{"name", "ad"}, {"thread", t}, {"n", i}});
    });
  }
  for (auto& w : writers) w.join();
  // Four threads times 300 records make 1200. Checking parsed records and raw lines together
  // catches both lines mixed into each other and stray breaks.
  EXPECT_EQ(ReadSinkRecords(path, 0).size(), 1200u);
  EXPECT_EQ(Lines(path).size(), 1200u);
}

TEST_F(Analytics, WritesThatCannotBeMadeDropTheEventWithOneLogLine) {
  struct Case {
    const char* what;
    std::string path;
  };
  std::ofstream(dir / "plain-file") << "not a folder";
  // The two paths fail at different points: below a plain file the folder cannot be made, while
  // /dev/full opens but refuses the written data for lack of space.
  const Case cases[] = {
      {"a folder that is a file", (dir / "plain-file" / "e.jsonl").string()},
      {"a full disk", "/dev/full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::ClearRecent();
    AnalyticsSink sink(c.path);
    // Each append reports its own failure, yet the three together may log only once.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sink.Append({{"name", "lost"}}));
    EXPECT_EQ(Count(Log::Recent(), "are dropped"), 1u) << Log::Recent();
  }
}

TEST_F(Analytics, TheFirstServiceCollectsOnlyWhileSwitchedOn) {
  EXPECT_FALSE(EventAnalytics::LogEvent("before"));
  EventAnalytics::SetCollectionEnabled(true);
  EXPECT_TRUE(EventAnalytics::LogEvent("plain"));
  EXPECT_TRUE(EventAnalytics::LogEvent("with", "mode", "Career"));
  EventAnalytics::SetCollectionEnabled(false);
  EXPECT_FALSE(EventAnalytics::LogEvent("after"));
  const std::vector<nlohmann::json> records = ReadSinkRecords(Sink("events.jsonl"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "plain");
  EXPECT_FALSE(records[0].contains("params"));
  EXPECT_EQ(records[1]["params"], (nlohmann::json{{"mode", "Career"}}));
  // Records of one process share a run id, and switching collection off does not remove what was
  // already written.
  EXPECT_EQ(records[0]["run"], records[1]["run"]);
  EXPECT_EQ(records[0]["run"].get<std::string>().size(), 16u);
  EXPECT_EQ(records[0]["time"].get<std::string>().back(), 'Z');
}

TEST_F(Analytics, TheSecondServiceCollectsOnceInitialised) {
  EXPECT_FALSE(AppAnalytics::LogEvent("early"));
  // Initialising is enough to start collecting; unlike the first service, no separate switch has
  // to be turned on.
  AppAnalytics::Initialise();
  EXPECT_TRUE(AppAnalytics::LogEvent("session_start"));
  EXPECT_TRUE(AppAnalytics::TrackAdEvent(AdEventKind::Banner, "MREC", "unit-7", 1.5));
  AppAnalytics::SetCollectionEnabled(false);
  EXPECT_FALSE(AppAnalytics::LogEvent("off"));
  const std::vector<nlohmann::json> records = ReadSinkRecords(Sink("app.jsonl"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "session_start");
  EXPECT_EQ(records[1]["name"], "ad_revenue");
  EXPECT_EQ(records[1]["kind"], "banner");
  EXPECT_EQ(records[1]["provider"], "MREC");
  EXPECT_EQ(records[1]["unit"], "unit-7");
  EXPECT_DOUBLE_EQ(records[1]["revenue"].get<double>(), 1.5);
}

TEST_F(Analytics, TheDependencyCheckReportsOnTheMainThread) {
  struct Case {
    const char* what;
    CheckOverride fixed;
    bool folderIsFile;
    DependencyStatus want;
  };
  // In the last case the folder is writable, yet the status fixed in the settings is what gets
  // reported.
  const Case cases[] = {
      {"a writable folder", CheckOverride::AsChecked, false, DependencyStatus::Available},
      {"a folder that cannot be made", CheckOverride::AsChecked, true, DependencyStatus::SinkUnwritable},
      {"a status the settings fix", CheckOverride::Unavailable, false, DependencyStatus::Unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the way for the case: either the check has to make the folder itself, or a plain file
    // takes its place and makes that impossible.
    fs::remove_all(dir / "analytics");
    if (c.folderIsFile) std::ofstream(dir / "analytics") << "x";
    AnalyticsSettings settings;
    settings.checkStatus = c.fixed;
    EventAnalytics::Configure(settings);
    const std::thread::id main = std::this_thread::get_id();
    std::optional<DependencyStatus> got;
    EventAnalytics::CheckDependencies([&](DependencyStatus s) {
      EXPECT_EQ(std::this_thread::get_id(), main);
      got = s;
    });
    // Must run within this pass of the loop, since the callback writes to the local `got` by
    // reference.
    DrainCheck();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want) << DependencyStatusName(*got);
    fs::remove_all(dir / "analytics");
  }
}

TEST_F(Analytics, AnUncaughtExceptionWritesAFatalRecordThenEndsTheProcess) {
  // Forked, so the child writes into this case's data folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The block runs only in the forked child, so its switches do not carry over to this process.
  // The exception ends the child before join can return, and the pattern is matched against the
  // child's error output.
  EXPECT_DEATH(
      {
        EventAnalytics::SetCollectionEnabled(true);
        EventAnalytics::SetReportUncaughtAsFatal(true);
        // Uncaught on a thread of its own (the test framework would catch it on this one).
        std::thread([] { throw std::runtime_error("wheel came off"); }).join();
      },
      "wheel came off");
  // Read by the parent after the child is gone, so the record must have reached the file before
  // the process ended.
  const std::vector<nlohmann::json> records = ReadSinkRecords(Sink("events.jsonl"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["name"], "fatal");
  EXPECT_EQ(records[0]["params"]["exception"], "wheel came off");
}

}  // namespace
}  // namespace tarvelo
