// The tarvelo executable: the game in a window, or headless for automation and tests.
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdlib.h>
#include <string>
#include <vector>

#include "app/ControlCheck.h"
#include "app/CoreCommands.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/PlayScript.h"
#include "app/SoundSetup.h"
#include "app/Window.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredFiles.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StorageFaults.h"
#include "game/career/ProgressFile.h"
#include "kits/adsdk/LocalSdkBase.h"

namespace fs = std::filesystem;
using namespace tarvelo;

namespace tarvelo {
// The commit the build was made from (a file the build writes).
const char* BuildCommit();
}  // namespace tarvelo

namespace {

// The folder the running binary is in, wherever it was started from.
fs::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
#ifdef __EMSCRIPTEN__
  // Under node /proc/self/exe is node itself; argv[0] names the program (web/node-env.js).
  ec = std::make_error_code(std::errc::not_supported);
  fs::path exe;
#else
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
#endif
  if (ec) exe = fs::weakly_canonical(fs::path(argv0), ec);
  return exe.parent_path();
}

// --content, then $TARVELO_CONTENT, then the content installed beside the binary (PREFIX/bin and
// PREFIX/share/tarvelo), then, for a binary in its build folder, the source tree's.
std::string FindContent(const Options& options, const char* argv0) {
  if (!options.contentDir.empty()) return options.contentDir;
  if (const char* env = std::getenv("TARVELO_CONTENT")) return env;
  std::error_code ec;
  const fs::path exe = ExecutableFolder(argv0);
  for (const fs::path& candidate : {exe / "content", (exe / TARVELO_INSTALLED_CONTENT).lexically_normal()}) {
    if (fs::exists(candidate / "scenes.json", ec)) return candidate.string();
  }
  if (fs::equivalent(exe, TARVELO_BUILD_DIR, ec)) return TARVELO_SOURCE_CONTENT;
  return (exe / TARVELO_INSTALLED_CONTENT).lexically_normal().string();
}

// --print-progress: the file as one line, or why it cannot be read (exit 2).
int PrintProgress(const std::string& path) {
  LevelData data;
  std::string why;
  if (!ReadProgressFile(path, data, why)) {
    std::cerr << why << "\n";
    return 2;
  }
  std::cout << DescribeLevelData(data) << "\n";
  return 0;
}

// --check-content without --data-dir: the check's scenes may store settings or progress as they
// load, and none of that belongs in the player's data folder. They go to a folder of its own,
// removed afterwards.
class ScratchDataFolder {
 public:
  ScratchDataFolder() {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-check-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~ScratchDataFolder() {
    if (dir_.empty()) return;
    Prefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};

int Run(const Options& options, const char* argv0) {
  if (!options.dataDir.empty()) Application::SetDataFolder(options.dataDir);
  std::optional<ScratchDataFolder> scratch;
  if (options.checkContent && options.dataDir.empty()) {
    scratch.emplace();
    if (scratch->Dir().empty()) {
      std::cerr << "cannot make a folder for the check's data in " << fs::temp_directory_path().string() << "\n";
      return 2;
    }
    Application::SetDataFolder(scratch->Dir());
  }
  if (const std::string problem = Application::FolderProblem(); !problem.empty()) {
    std::cerr << problem << "\n";
    return 2;
  }
  StoreTrace::SetEnabled(options.traceStores);
  if (!options.storageFault.empty()) {
    StorageFaults::Kind fault = StorageFaults::Kind::None;
    StorageFaults::Parse(options.storageFault, fault);
    StorageFaults::Set(fault);
  }
  // A check reports on stdout and stderr; it keeps no log.
  if (!options.checkContent) Log::OpenFile(Application::StateFolder() + "/tarvelo.log");
  Application::SetHeadless(options.headless);
  SetUpSound(options.headless);
  if (options.seed) {
    Random::Seed(*options.seed);
    LocalSdkBase::SeedAll(*options.seed);
  }
  // The ad SDKs answer on their own threads; a headless frame waits for what fell due, so a
  // run repeats.
#ifdef __EMSCRIPTEN__
  // One thread in the browser: the SDKs deliver on the frame that advances their clock.
  LocalSdkBase::SetThreading(SdkWorker::Mode::Inline, options.headless);
#else
  LocalSdkBase::SetThreading(SdkWorker::Mode::Threaded, options.headless);
#endif

  const std::string content = FindContent(options, argv0);
  Log::Info("content: ", content);
  if (options.checkContent) {
    // The files first; the controls only of content that loads.
    const int files = CheckContent(content, std::cout);
    return files != 0 ? files : CheckControls(content, std::cout);
  }

  std::vector<std::string> errors;
  if (!LoadSceneList(content, &errors)) {
    for (auto& e : errors) std::cerr << e << "\n";
    return 2;
  }
  RegisterCoreCommands();

  PlayScript script;
  if (!options.script.empty()) {
    std::string error;
    if (!script.LoadFile(options.script, error)) {
      std::cerr << error << "\n";
      return 2;
    }
  }
  PlayScript* scriptPtr = options.script.empty() ? nullptr : &script;

  const std::string& start = options.scene;
  long wide = 0;
  int index = 0;
  const bool byIndex = !start.empty() && PlayScript::ParseInt(start, wide);
  if (byIndex && !PlayScript::ParseInt(start, index)) {
    std::cerr << "build position " << start << " is out of range\n";
    return 2;
  }
  const bool ok = start.empty() ? SceneManager::LoadScene(0)
                  : byIndex     ? SceneManager::LoadScene(index)
                                : SceneManager::LoadScene(start);
  if (!ok) {
    std::cerr << "no scene \"" << start << "\" to start in\n";
    return 2;
  }

  int code = 0;
  if (options.headless) {
    code = RunHeadless(options, scriptPtr);
  } else {
    code = RunWindowed(options, scriptPtr);
  }
  Runtime::ApplicationQuit();
  Prefs::Save();
  // The most bytes the settings store's files took on disk at once in this run.
  if (options.traceStores) std::cout << "store-space prefs " << StorageFaults::PeakBytes() << std::endl;
  return code;
}

}  // namespace

// SIGTERM and SIGINT are caught before any other code runs, the libraries' initialisers and the
// components' registrations (static initialisers) included: from the pre-initialisation array,
// which the loader runs first. A signal during the start then ends it as a quit does.
void CatchStopSignalsFirst() { StopOnSignals(); }
[[gnu::used, gnu::section(".preinit_array")]] void (*const kCatchStopSignalsFirst)() = &CatchStopSignalsFirst;

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "tarvelo " << TARVELO_VERSION << " (commit " << BuildCommit() << ")\n";
    return 0;
  }
  if (!options.printProgress.empty()) return PrintProgress(options.printProgress);
  return Run(options, argv[0]);
}
