/*
 * Turns a LevelData record into bytes and back, and moves those bytes to and from the disk. A read
 * goes from a size check through the raw bytes to DecodeLevelData, which checks the shape of the
 * record before it takes a value; a write encodes first, then fills a temporary file and renames
 * it. Failures come back as false with a reason in `why`. The last part lists the progress files
 * of the data folder for the stored-file tools, using the same reading path.
 */
#include "game/career/ProgressFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Application.h"
#include "engine/core/StoredFiles.h"
#include "kits/nrbf/Nrbf.h"

namespace tarvelo {
namespace {

constexpr std::string_view kClassName = "LevelData";
// Far above any level count; a bigger file is not progress and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Callers check the member's type first, because std::get throws when the scalar holds another
// alternative. A null array becomes nullopt, which stays distinct from an array with no entries.
template <class T>
std::optional<std::vector<T>> Entries(const nrbf::Member& m) {
  if (m.isNull) return std::nullopt;
  std::vector<T> out;
  out.reserve(m.values.size());
  for (const nrbf::Scalar& v : m.values) {
    if constexpr (std::is_same_v<T, bool>) {
      out.push_back(std::get<bool>(v));
    } else {
      out.push_back(static_cast<T>(std::get<int64_t>(v)));
    }
  }
  return out;
}

// Reads errno, so call it directly after the call that failed, before another one can overwrite
// it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // Interrupted by a signal before anything was written: the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the bytes: if 60 of 100 go through, the next round starts at
    // byte 60 with 40 left.
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself last across a power cut; a folder that cannot be synced is no error.
void SyncFolder(const std::string& path) {
  // A bare file name such as "LevelData.dat" has an empty parent path, hence the "." below.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::vector<uint8_t> EncodeLevelData(const LevelData& data) {
  nrbf::Record r;
  r.className = kClassName;
  r.libraryName = kProgressLibraryName;
  // Stays empty when the record has no stars, so an absent array is written as absent and not as
  // one of length 0.
  std::optional<std::vector<int32_t>> stars;
  if (data.Stars) stars.emplace(data.Stars->begin(), data.Stars->end());
  r.members = {nrbf::Member::Int32Array("Stars", stars), nrbf::Member::Int32("highScore", data.highScore),
               nrbf::Member::BoolArray("Levels", data.Levels),
               nrbf::Member::Bool("IsGameStartedFirstTime", data.IsGameStartedFirstTime)};
  return nrbf::Write(r);
}

bool DecodeLevelData(std::span<const uint8_t> bytes, LevelData& out, std::string& why) {
  nrbf::Record r;
  if (!nrbf::Read(bytes, r, why)) return false;
  if (r.className != kClassName) {
    why = "the record is of class \"" + r.className + "\", not LevelData";
    return false;
  }
  struct Want {
    const char* name;
    nrbf::PrimitiveType type;
    bool array;
  };
  static constexpr Want kMembers[] = {{"Stars", nrbf::PrimitiveType::Int32, true},
                                      {"highScore", nrbf::PrimitiveType::Int32, false},
                                      {"Levels", nrbf::PrimitiveType::Boolean, true},
                                      {"IsGameStartedFirstTime", nrbf::PrimitiveType::Boolean, false}};
  // The count together with the lookups below proves an exact match: four members in which four
  // different names are found leave no room for an extra or a repeated one.
  if (r.members.size() != std::size(kMembers)) {
    why = "LevelData has " + std::to_string(r.members.size()) + " members, expected Stars, highScore, Levels and "
          "IsGameStartedFirstTime";
    return false;
  }
  for (const Want& w : kMembers) {
    const nrbf::Member* m = r.Find(w.name);
    if (!m) {
      why = std::string("LevelData has no member ") + w.name;
      return false;
    }
    if (m->type != w.type || m->isArray != w.array) {
      why = std::string("LevelData.") + w.name + " is " + (m->isArray ? "an array of " : "a ") +
            nrbf::TypeName(m->type) + ", expected " + (w.array ? "an array of " : "a ") + nrbf::TypeName(w.type);
      return false;
    }
  }
  // Filled on the side and moved at the end, so a rejected record leaves `out` unchanged.
  LevelData d;
  d.Stars = Entries<int>(*r.Find("Stars"));
  d.highScore = static_cast<int>(std::get<int64_t>(r.Find("highScore")->values.at(0)));
  d.Levels = Entries<bool>(*r.Find("Levels"));
  d.IsGameStartedFirstTime = std::get<bool>(r.Find("IsGameStartedFirstTime")->values.at(0));
  out = std::move(d);
  return true;
}

std::string DescribeLevelData(const LevelData& data) {
  std::string line = "LevelData Stars=";
  if (!data.Stars) {
    line += "null";
  } else {
    line += '[';
    for (size_t i = 0; i < data.Stars->size(); ++i) line += (i ? "," : "") + std::to_string((*data.Stars)[i]);
    line += ']';
  }
  line += " highScore=" + std::to_string(data.highScore) + " Levels=";
  if (!data.Levels) {
    line += "null";
  } else {
    line += '[';
    for (size_t i = 0; i < data.Levels->size(); ++i) line += std::string(i ? "," : "") + ((*data.Levels)[i] ? "true" : "false");
    line += ']';
  }
  line += std::string(" IsGameStartedFirstTime=") + (data.IsGameStartedFirstTime ? "true" : "false");
  return line;
}

bool ReadProgressFile(const std::string& path, LevelData& out, std::string& why) {
  std::error_code ec;
  // The error_code form reports a missing file as an ordinary failure instead of throwing.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    why = "cannot read " + path + ": " + ec.message();
    return false;
  }
  // Checked before the contents are loaded; a file of exactly 16,777,216 bytes still passes.
  if (size > kMaxFileBytes) {
    why = path + " is " + std::to_string(size) + " bytes, too large for progress";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = SystemError("cannot open", path);
    return false;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. Conversion to uint8_t restores bytes that a signed char shows as negative: -1
  // becomes 255.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = SystemError("cannot read", path);
    return false;
  }
  if (!DecodeLevelData(bytes, out, why)) {
    why = path + ": " + why;
    return false;
  }
  return true;
}

std::string ProgressTempPath(const std::string& path) { return path + ".tmp"; }

bool WriteProgressFile(const std::string& path, const LevelData& data, std::string& why) {
  // For the kill-point harness: from here the new progress may be there after a kill, once the
  // rename is synced it must be.
  if (StoreTrace::Enabled()) {
    StoreTrace::Commit(kProgressStore, {{std::filesystem::path(path).filename().string(), DescribeLevelData(data)}});
  }
  const std::vector<uint8_t> bytes = EncodeLevelData(data);
  const std::string temp = ProgressTempPath(path);
  // O_TRUNC empties a temporary file left by a save that was cut off, so no old bytes trail the
  // new ones.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = SystemError("cannot create", temp);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  if (!ok) why = SystemError("cannot write", temp);
  // Has to come before the rename; otherwise a power cut could leave the final name pointing at
  // contents that never reached the disk.
  if (ok && ::fsync(fd) != 0) {
    why = SystemError("cannot flush", temp);
    ok = false;
  }
  // Closes on the failure path too, so the descriptor is not leaked; testing `ok` second keeps the
  // first reason in `why`.
  if (::close(fd) != 0 && ok) {
    why = SystemError("cannot close", temp);
    ok = false;
  }
  // Rename replaces an existing file in one step, so a reader finds either the old progress or the
  // new, never a mixture.
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    why = SystemError("cannot replace", path);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    StoreTrace::Failed(kProgressStore);
    return false;
  }
  // The new file is already in place here, so a failed folder sync does not turn the result into
  // false.
  SyncFolder(path);
  StoreTrace::Done(kProgressStore);
  return true;
}

namespace {

// Every progress file in the data folder, as the harness and print-stored see them.
std::vector<std::filesystem::path> ProgressFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error_code, a folder that cannot be opened gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(Application::DataFolder(), ec)) {
    // Only the last extension counts, so "LevelData.dat.tmp" is left out as ".tmp".
    if (entry.path().extension() == ".dat") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the listing the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<StoredEntry> ProgressEntries() {
  std::vector<StoredEntry> entries;
  for (const auto& file : ProgressFiles()) {
    LevelData data;
    std::string why;
    const bool read = ReadProgressFile(file.string(), data, why);
    // A file that fails to decode keeps its place in the list, so it does not pass for a missing
    // one.
    entries.emplace_back(file.filename().string(), read ? DescribeLevelData(data) : "unreadable");
  }
  return entries;
}

// Joins the reasons of the unreadable files with "; "; an empty result means each listed file
// could be read.
std::string ProgressProblem() {
  std::string problems;
  for (const auto& file : ProgressFiles()) {
    LevelData data;
    std::string why;
    if (!ReadProgressFile(file.string(), data, why)) problems += (problems.empty() ? "" : "; ") + why;
  }
  return problems;
}

// The constant exists for the side effect of its initialiser, which registers the two functions
// above without an explicit call from elsewhere.
[[maybe_unused]] const bool kListed = [] {
  RegisterStoredFile({kProgressStore, ProgressEntries, ProgressProblem});
  return true;
}();

}  // namespace

}  // namespace tarvelo
