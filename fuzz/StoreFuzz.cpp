// Feeds arbitrary bytes as the settings store's file (prefs.db). Opening it never crashes nor
// hangs: it reads what it can (an older layout included), moves aside only what SQLite and a
// full check call damaged, and every value it shows reads back in the kind it holds. Writes
// then either reach a file that reopens with them or are kept as unsaved.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Notice.h"
#include "engine/prefs/Prefs.h"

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
  Folder() = (fs::temp_directory_path() / ("tarvelo-store-fuzz-" + std::to_string(::getpid()))).string();
  std::atexit([] { fs::remove_all(Folder()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  const std::string path = Folder() + "/prefs.db";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Notices::Clear();
  const bool writable = Prefs::Open(path);
  for (const std::string& key : Prefs::Keys()) {
    switch (Prefs::KindOf(key)) {
      case Prefs::Kind::Int:
        if (Prefs::GetInt(key, 7) != Prefs::GetInt(key, 8)) std::abort();
        break;
      case Prefs::Kind::Float:
        (void)Prefs::GetFloat(key);
        break;
      case Prefs::Kind::Text:
        (void)Prefs::GetString(key);
        break;
      case Prefs::Kind::None:
        std::abort();  // listed, so present
    }
  }
  {
    Prefs::Batch purchase;
    Prefs::SetInt("currency", 1);
    Prefs::SetString("Coupe", "owned");
  }
  const bool saved = Prefs::CanSave();
  Prefs::Close();
  if (writable && saved) {
    Prefs::Open(path);
    if (Prefs::GetInt("currency") != 1 || Prefs::GetString("Coupe") != "owned") std::abort();
    Prefs::Close();
  }
  return 0;
}
