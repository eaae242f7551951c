// Feeds arbitrary bytes as the scene list (scenes.json) of a content folder whose scene files
// are the fuzzer's content. A list that reads names only files that are there, no name, alias
// or position twice; the content check then runs over it without opening a refused file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Content.h"
#include "tests/engine/data/TestComponents.h"

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  // A content folder of the fuzzer's own: the fixed scenes, templates and resources, and the
  // list each input replaces.
  Folder() = (fs::temp_directory_path() / ("tarvelo-scene-list-fuzz-" + std::to_string(::getpid()))).string();
  fs::remove_all(Folder());
  fs::copy(TARVELO_FUZZ_CONTENT, Folder(), fs::copy_options::recursive);
  std::atexit([] { fs::remove_all(Folder()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(Folder() + "/scenes.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<detail::SceneListEntry> entries;
  std::vector<std::string> errors;
  const bool ok = detail::ReadSceneList(Folder(), entries, errors);
  if (ok != errors.empty()) std::abort();
  if (ok) {
    std::set<std::string> names;
    std::set<int> positions;
    for (const auto& e : entries) {
      if (e.name.empty() || !e.fileFound || !fs::is_regular_file(Folder() + "/" + e.file)) std::abort();
      if (!positions.insert(e.position).second) std::abort();
      if (!names.insert(e.name).second) std::abort();
      for (const auto& alias : e.aliases) {
        if (!names.insert(alias).second) std::abort();
      }
    }
  }
  std::ostringstream report;
  const int code = CheckContent(Folder(), report);
  if (code != 0 && code != 1) std::abort();
  Runtime::Reset();
  return 0;
}
