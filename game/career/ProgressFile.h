#pragma once
// The career progress file: a `LevelData` record in the .NET binary serialization format, read
// and written whole. Saving is atomic: the new file is written beside the old one, flushed to
// the disk and renamed over it, so a crash or a full disk leaves the old progress whole.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/career/LevelData.h"

namespace tarvelo {

// The library the record's class is said to come from (readers do not depend on it).
inline constexpr std::string_view kProgressLibraryName =
    "GameScripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The progress files' name among the stored files (print-stored, the kill-point harness).
inline constexpr const char* kProgressStore = "progress";

std::vector<uint8_t> EncodeLevelData(const LevelData& data);
// False with a reason for anything but a "LevelData" record with exactly the four members of
// their types (in any order).
bool DecodeLevelData(std::span<const uint8_t> bytes, LevelData& out, std::string& why);
// One line: LevelData Stars=[0,3] highScore=0 Levels=[true,false] IsGameStartedFirstTime=false
// ("null" for an absent array).
std::string DescribeLevelData(const LevelData& data);

bool ReadProgressFile(const std::string& path, LevelData& out, std::string& why);
bool WriteProgressFile(const std::string& path, const LevelData& data, std::string& why);
// Where a save writes before it renames: beside the file, so the rename stays on one disk.
std::string ProgressTempPath(const std::string& path);

}  // namespace tarvelo
