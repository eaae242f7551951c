// Feeds arbitrary bytes to the level selection as its progress file, through DecodeLevelData
// and the progress manager's start: whatever the file holds, the manager ends with progress the
// grid can show (level 1 open, both arrays as long as the levels, the highest open level one of
// them); a file that decodes is used as decoded (unless it asks for a rebuild); one that does
// not is moved aside whole, never lost; and the file the manager leaves reads back to what it
// holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "game/career/LevelManger.h"
#include "game/career/ProgressFile.h"

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 12;
std::string folder;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  std::string pattern = (fs::temp_directory_path() / "tarvelo-progress-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fault("no temporary folder");
  folder = pattern;
  Application::SetHeadless(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  Application::SetDataFolder(folder);
  const fs::path file = fs::path(folder) / "LevelData.dat";
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << input;

  LevelData decoded;
  std::string why;
  const bool decodes = DecodeLevelData(std::span(data, size), decoded, why);
  if (!decodes && why.empty()) Fault("refused without a reason");

  ContentLibrary content(".");
  std::vector<std::string> errors;
  SceneManager::Register("Selection", 0, [&content](Scene& scene, std::vector<std::string>& errs) {
    return LoadSceneText(content, "selection.json",
                         R"({"objects": [{"name": "M", "components": [{"type": "LevelManger", "fields": {"TotalLevels": 12}}]}]})",
                         scene, errs);
  });
  SceneManager::LoadScene("Selection");
  Runtime::Frame(1.0f / 60);
  LevelManger* m = LevelManger::ins.Get();
  if (!m) Fault("no progress manager");

  if (m->Levels.size() < kLevels || m->Stars.size() < kLevels || !m->Levels[0]) Fault("progress the grid cannot show");
  if (m->currentLevel < 1 || m->currentLevel > kLevels || !m->Levels[static_cast<size_t>(m->currentLevel - 1)]) {
    Fault("the highest open level is no open level");
  }
  if (decodes && !decoded.IsGameStartedFirstTime) {
    const std::vector<int> stars = decoded.Stars.value_or(std::vector<int>{});
    const std::vector<bool> levels = decoded.Levels.value_or(std::vector<bool>{});
    for (size_t i = 0; i < stars.size(); ++i) {
      if (m->Stars[i] != stars[i]) Fault("a star count read otherwise than decoded");
    }
    for (size_t i = 1; i < levels.size(); ++i) {
      if (m->Levels[i] != levels[i]) Fault("a level read otherwise than decoded");
    }
  } else if (!decodes && size > 0) {
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().filename().string().starts_with("LevelData.dat.unreadable-")) {
        if (Bytes(entry.path()) != input) Fault("the file moved aside is not the file as it was");
        ++kept;
      }
    }
    if (kept != 1) Fault("an unreadable file was not kept aside");
  }
  LevelData stored;
  if (fs::exists(file) && (!ReadProgressFile(file.string(), stored, why) || !m->Data() || stored != *m->Data())) {
    Fault("the file left does not read back to the progress held");
  }
  Runtime::Reset();
  return 0;
}
