#pragma once
// Where the analytics services put their events: JSON lines in a file of the data folder
// (analytics/events.jsonl), nothing sent anywhere. Each line is one whole write under a lock,
// so lines from an ad callback's thread and the main thread never mix. When the file would pass
// its size it becomes NAME.1 (the older ones move up, the oldest past `filesKept` goes). A
// write that fails (a full disk, a folder that cannot be made) drops that event and logs one
// line per sink and run; a line cut short by a failed write or a killed process is ended before
// the next one is written, so it spoils only itself.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarvelo {

class AnalyticsSink {
 public:
  // `path` is the file (its folder is made on the first write).
  explicit AnalyticsSink(std::string path, size_t maxBytes = 1u << 20, int filesKept = 3);
  ~AnalyticsSink();
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  // Writes one record as one line; false when it was dropped. Safe from any thread.
  bool Append(const nlohmann::json& record);
  const std::string& Path() const { return path_; }

 private:
  bool OpenLocked();
  void RotateLocked();
  void CloseLocked();
  void WarnOnceLocked(const std::string& why);

  std::mutex mutex_;
  std::string path_;
  size_t maxBytes_;
  int filesKept_;
  int fd_ = -1;
  size_t size_ = 0;
  bool endLine_ = false;  // the file ends inside a line: end it before the next
  bool warned_ = false;
};

// The records of a sink, oldest first (its rotated files, then the file itself). A line that
// does not read as a whole record (one cut short) is skipped.
std::vector<nlohmann::json> ReadSinkRecords(const std::string& path, int filesKept = 3);

// "2027-01-04T16:59:28.123Z" for milliseconds since 1970.
std::string UtcStamp(int64_t millis);

}  // namespace tarvelo
