// Feeds arbitrary bytes as a resource file of any registered type the game's resources use:
// pictures, materials, the paint, wheel and spoiler catalogues (the sound table has a target of
// its own). A resource that loads is of the type it names; one that does not gives a message
// naming its file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"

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
  Folder() = (fs::temp_directory_path() / ("tarvelo-resource-fuzz-" + std::to_string(::getpid()))).string();
  fs::remove_all(Folder());
  fs::create_directories(Folder() + "/resources");
  fs::create_directories(Folder() + "/templates");
  std::ofstream(Folder() + "/templates/Part.json") << R"({"name": "Part", "children": [{"name": "Inner"}]})";
  std::atexit([] { fs::remove_all(Folder()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/resources/Input.json";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // A fresh library each time: what one input loads must not change how the next one behaves.
  ContentLibrary library(Folder());
  std::vector<std::string> errors;
  const TypeInfo* type = library.ResourceType("Input", &errors);
  if (type) {
    std::string actual;
    if (!errors.empty() || type->isComponent) std::abort();
    if (!library.Resource("Input", type->type, nullptr, &actual) || actual != type->name) std::abort();
  } else {
    for (const std::string& e : errors) {
      if (e.rfind(path, 0) != 0 && e.find("templates/") == std::string::npos) std::abort();
    }
  }
  library.Clear();
  Runtime::Reset();
  return 0;
}
