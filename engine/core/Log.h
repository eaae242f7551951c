#pragma once
// Plain log lines, to stderr and to a log file in the data folder once one is opened.
#include <sstream>
#include <string>
#include <string_view>

namespace tarvelo {

class Log {
 public:
  static void Line(std::string_view text);
  template <class... Args>
  static void Info(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    Line(out.str());
  }
  // Opens (appending) the file every later line also goes to; an empty path closes it.
  static bool OpenFile(const std::string& path);
  // Tests and the headless runner can silence stderr; the file still gets every line.
  static void SetQuiet(bool quiet);
  // The last lines logged, kept so tests can check what was said.
  static const std::string& Recent();
  static void ClearRecent();
};

}  // namespace tarvelo
