#pragma once
// Log lines, to stderr and to a log file in the data folder once one is opened.
//
//   Log::Info("audio: SDL_mixer on driver ", name);    // as it is
//   Log::Warn("no scene \"", name, "\"; opening the menu");  // "warning: no scene ..."
//   Log::Error("scene \"", name, "\" refused:");        // "error: scene ..."
//
// Warnings are for what the game worked round (a missing entry, a fallback taken); errors for
// what failed (a scene refused, a routine stopped by an exception, settings not saved).
//
// A line said again and again (every frame, say) is written once; when another line comes, or
// at Flush and when the file is closed, one more line says "... (repeated N times)" with the
// count of the further ones. The file is kept below a size: when the next line would pass it,
// the file becomes NAME.1 (replacing the one before) and a new one starts. A write that fails
// (a full disk) loses that line only: later lines are tried again, and the first that gets
// through is preceded by a note of how many were lost. Every line, repeats too, is kept for
// Recent(). Safe to call from any thread.
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace tarvelo {

enum class LogLevel { Info, Warn, Error };

class Log {
 public:
  static void Line(std::string_view text) { Write(LogLevel::Info, text); }
  static void Write(LogLevel level, std::string_view text);
  template <class... Args>
  static void Info(const Args&... args) {
    Write(LogLevel::Info, Join(args...));
  }
  template <class... Args>
  static void Warn(const Args&... args) {
    Write(LogLevel::Warn, Join(args...));
  }
  template <class... Args>
  static void Error(const Args&... args) {
    Write(LogLevel::Error, Join(args...));
  }

  // Opens (appending) the file every later line also goes to; an empty path closes it.
  static bool OpenFile(const std::string& path);
  // The size the file is kept below (4 MB unless set); tests set small ones.
  static void SetFileLimit(size_t bytes);
  static constexpr size_t kDefaultFileLimit = 4u << 20;
  // Writes the count of a line that is still being repeated.
  static void Flush();
  // Tests and the headless runner can silence stderr; the file still gets every line.
  static void SetQuiet(bool quiet);
  // The last lines logged, kept so tests can check what was said.
  static const std::string& Recent();
  static void ClearRecent();
  // Hears every line as it is logged, from the thread that logs it (one watcher; empty removes
  // it). Play scripts check what was said with it.
  static void SetWatcher(std::function<void(const std::string& line)> watcher);

 private:
  template <class... Args>
  static std::string Join(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
  }
};

}  // namespace tarvelo
