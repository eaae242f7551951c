/*
 * Gives each case an empty temporary folder, makes it the application's data folder, and clears
 * the log and notices so that counts start from zero. The store itself is not opened here: a case
 * opens it, or lets its first use do so. Teardown closes the store before its folder is deleted.
 */
#pragma once
// The settings store's test fixture: a data folder of its own for each case, and file helpers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Notice.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StorageFaults.h"

namespace tarvelo {

namespace fs = std::filesystem;

// Each case gets its own data folder, removed afterwards.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-prefs-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Log::ClearRecent();
    Notices::Clear();
  }
  void TearDown() override {
    // Faults are lifted first, so that closing works on a healthy disk.
    StorageFaults::Set(StorageFaults::Kind::None);
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }

  std::string DbPath() const { return (dir / "prefs.db").string(); }
  void Reopen() const {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(DbPath()));
  }
  // Sorted, because directory iteration has no fixed order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A missing journal counts as 0 instead of throwing.
  uintmax_t WalSize() const {
    std::error_code ec;
    const uintmax_t size = fs::file_size(DbPath() + "-wal", ec);
    return ec ? 0 : size;
  }

  fs::path dir;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tarvelo
