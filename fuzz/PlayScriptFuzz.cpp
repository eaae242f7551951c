// Feeds arbitrary bytes to the play-script runner as a script and runs it for a few frames
// against a small scene of the fuzz content: every command's parsing of its words, and what
// the commands of the core, input, UI and store layers then do.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/CoreCommands.h"
#include "app/PlayScript.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Notice.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StorageFaults.h"

using namespace tarvelo;

namespace {
constexpr int kMaxFrames = 120;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  std::cout.setstate(std::ios::failbit);  // what scripts print is of no interest here
  const std::string data = (std::filesystem::temp_directory_path() / "tarvelo-fuzz-data").string();
  std::filesystem::create_directories(data);
  Application::SetDataFolder(data);
  Application::SetHeadless(true);
  std::vector<std::string> errors;
  if (!LoadSceneList(TARVELO_FUZZ_CONTENT, &errors)) std::abort();
  RegisterCoreCommands();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prefs::Open(":memory:");
  PlayScript script;
  std::string error;
  if (script.LoadText(std::string(reinterpret_cast<const char*>(data), size), error)) {
    Time::SetFixedFrameTime(1.0f / 30.0f);
    for (int frame = 0; frame < kMaxFrames; ++frame) {
      if (script.Tick() == PlayScript::Status::Finished) break;
      Runtime::Frame(Time::FixedFrameTime());
    }
  }
  StorageFaults::Set(StorageFaults::Kind::None);
  Notices::Clear();
  Runtime::Reset();
  return 0;
}
