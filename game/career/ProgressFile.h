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

// Reads a regular file of at most 16 MiB (a FIFO or anything else at the name is refused
// without waiting on it).
bool ReadProgressFile(const std::string& path, LevelData& out, std::string& why);
// Saves atomically, the file readable by the player only. On failure `why` says what failed
// and `error`, when given, gets the system's error number.
bool WriteProgressFile(const std::string& path, const LevelData& data, std::string& why, int* error = nullptr);
// Where a save writes before it renames: beside the file, so the rename stays on one disk.
std::string ProgressTempPath(const std::string& path);
// Renames a file that could not be read to a name beside it that says so
// ("LevelData.dat.unreadable-<YYYYMMDD-HHMMSS>"), so the player's data is never written over.
// Returns the new name, or "" with the reason.
std::string MoveProgressAside(const std::string& path, std::string& why);

}  // namespace tarvelo
