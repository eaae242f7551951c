/*
 * Exercises link opening, the choice of data folder, quitting and the reported device figures. The
 * fixture gives each test its own temporary directory and turns headless mode on, so an accepted
 * link is recorded, not launched. One test turns headless mode off and puts its own xdg-open
 * script first on PATH to see what the handler receives. The settings under test belong to the
 * whole process, so the fixture, the scoped environment variables and Runtime::Reset put them
 * back.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/DesktopOnly.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
 public:
  // No value unsets the variable, while an empty string sets it to empty; the data folder cases
  // need both. The old value is copied first, since setenv may invalidate the pointer from getenv.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
  const char* name_;
  // Empty when the variable did not exist, so that the destructor removes it again instead of
  // leaving it blank.
  std::optional<std::string> old_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-app-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir is
    // taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetHeadless(true);
    Log::ClearRecent();
  }
  void TearDown() override {
    Application::SetHeadless(false);
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(ApplicationTest, OpenURLAcceptsOnlyStoreAndWebLinks) {
  struct Case {
    std::string url;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"market://details?id=com.tarvelo.game", true},
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"HTTPS://example.org/upper", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;end", false},
      {"mailto:someone@example.org", false},
      {"example.org/no-scheme", false},
      {"", false},
      {":empty-scheme", false},
      {"https://example.org/\nsecond line", false},
  };
  std::vector<std::string> expectedRecord;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Cleared for each link, so a "refused" found below comes from this call and not from an
    // earlier row.
    Log::ClearRecent();
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
    if (c.accepted) {
      expectedRecord.push_back(c.url);
    } else {
      EXPECT_NE(Log::Recent().find("refused"), std::string::npos) << "a refusal is logged";
    }
  }
  EXPECT_EQ(Application::OpenedURLs(), expectedRecord) << "headless runs record accepted links in order";
  Runtime::Reset();
  EXPECT_TRUE(Application::OpenedURLs().empty());
}

// The link reaches the handler as one argument, untouched by any shell.
TEST_F(ApplicationTest, OpenURLLaunchesXdgOpenWithTheLinkAsOneArgument) {
  TARVELO_DESKTOP_ONLY("starts xdg-open; the page opens links in a new tab");
  const fs::path out = dir / "argv.txt";
  const fs::path fake = dir / "xdg-open";
  {
    // The inner scope closes the script before it is started: the text must be flushed, and Linux
    // refuses to execute a file still open for writing.
    std::ofstream script(fake);
    // Writes the argument count, then one argument per line. The move at the end makes argv.txt
    // appear complete, so the polling loop cannot read half of it.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string()
           << ".tmp' '" << out.string() << "'\n";
  }
  fs::permissions(fake, fs::perms::owner_all);
  EnvVar path("PATH", dir.string() + ":/usr/bin:/bin");
  Application::SetHeadless(false);

  // A shell would split this at the space, run both substitutions and strip the quotes.
  const std::string url = "https://example.org/a b?x=$(touch pwned);y=`id` 'q'";
  ASSERT_TRUE(Application::OpenURL(url));
  // The handler runs on its own, so wait up to 500 times 10 ms, about five seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(out)) << "the handler never ran";
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_TRUE(Application::OpenedURLs().empty()) << "only headless runs record";
}

TEST_F(ApplicationTest, DataFolderFollowsXdgThenHomeUnlessSet) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::string override;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"XDG_DATA_HOME", (dir / "xdg").string(), "", dir / "xdg" / "tarvelo"},
      {"no XDG_DATA_HOME", std::nullopt, "", dir / "home" / ".local/share/tarvelo"},
      {"empty XDG_DATA_HOME", std::string(), "", dir / "home" / ".local/share/tarvelo"},
      {"relative XDG_DATA_HOME is ignored", std::string("rel"), "", dir / "home" / ".local/share/tarvelo"},
      {"--data-dir wins", (dir / "xdg").string(), (dir / "chosen").string(), dir / "chosen"},
      {"trailing slash dropped", std::nullopt, (dir / "chosen").string() + "/", dir / "chosen"},
  };
  EnvVar home("HOME", (dir / "home").string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    Application::SetDataFolder(c.override);
    const std::string folder = Application::DataFolder();
    // Compared as text, so a trailing slash left on the folder would fail.
    EXPECT_EQ(folder, c.expected.string());
    EXPECT_TRUE(fs::is_directory(c.expected)) << "created on demand";
  }
}

TEST_F(ApplicationTest, QuitRequestsTheStopAndRunsQuitHooksOncePerRun) {
  int hooks = 0;
  Runtime::QuitEvent().AddListener([&] { ++hooks; });
  Application::Quit();
  Application::Quit();
  EXPECT_TRUE(Runtime::QuitRequested());
  EXPECT_EQ(hooks, 1);

  Runtime::Reset();
  // Added again because Reset drops listeners: had the first one stayed, the count below would be
  // 3.
  Runtime::QuitEvent().AddListener([&] { ++hooks; });
  EXPECT_FALSE(Runtime::QuitRequested());
  Application::Quit();
  EXPECT_EQ(hooks, 2) << "a new run quits again";
}

TEST_F(ApplicationTest, DeviceFiguresAreMeasuredOrOverridden) {
  EXPECT_GE(Application::ProcessorCount(), 1);
  EXPECT_GE(Application::SystemMemoryMB(), 64);
  EXPECT_EQ(Application::GraphicsMemoryMB(), std::min(Application::SystemMemoryMB() / 4, 2048));

  struct Case {
    Application::DeviceFigures figures;
    int processors, system, graphics;
  };
  const int cpus = Application::ProcessorCount();
  // An unset figure falls back: processors to the real count, graphics to a quarter of system
  // memory, at most 2048. So 2048 gives 512, and 16384 gives 4096, cut to 2048. The first row's
  // explicit 512 wins over 3000 / 4 = 750.
  const std::vector<Case> cases = {
      {{.processors = 2, .systemMemoryMB = 3000, .graphicsMemoryMB = 512}, 2, 3000, 512},
      {{.systemMemoryMB = 2048}, cpus, 2048, 512},
      {{.systemMemoryMB = 16384}, cpus, 16384, 2048},
  };
  for (const auto& c : cases) {
    Application::OverrideDevice(c.figures);
    EXPECT_EQ(Application::ProcessorCount(), c.processors);
    EXPECT_EQ(Application::SystemMemoryMB(), c.system);
    EXPECT_EQ(Application::GraphicsMemoryMB(), c.graphics);
  }
  Runtime::Reset();
  EXPECT_EQ(Application::ProcessorCount(), cpus) << "overrides end with the run";
}

}  // namespace
}  // namespace tarvelo
