/*
 * Turns script text into numbered lines of words and runs them a frame at a time. Loading checks
 * quoting for the whole text and resets the run state, so it must come before the first tick. Each
 * tick then either polls the pending wait or feeds lines to the handlers other layers put in a
 * shared table, going on until a handler's result has to wait, fails or the lines run out. Every
 * ending leaves its exit code behind: 0 for a finished script, 1 for a failed expectation, 2 for a
 * bad line.
 */
#include "app/PlayScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace tarvelo {
namespace {

// The map is a local static because registrars run during static initialisation, in no fixed order
// between source files. The first caller constructs it, so it exists before anything is inserted.
std::map<std::string, CommandHandler>& Commands() {
  static std::map<std::string, CommandHandler> commands;
  return commands;
}

// Commands whose layer registers them (window, UI, input, physics); until then a script
// that uses one is refused with a clear message.
const char* const kLayerCommands[] = {"click",    "slider", "type", "key",         "hold",      "axis",
                                      "tilt",     "teleport", "expect-text", "screenshot",
                                      "gamepad-plug", "gamepad-unplug", "gamepad-button", "gamepad-axis"};

}  // namespace

// Quotes may open and close in the middle of a word and are dropped: a"b c"d gives the single word
// ab cd. There is no escape, so a word cannot hold a double quote.
bool SplitScriptLine(const std::string& text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char ch : text) {
    if (quoted) {
      if (ch == '"') {
        quoted = false;
      } else {
        word.push_back(ch);
      }
    } else if (ch == '"') {
      quoted = true;
      // Set before any character arrives, so that "" still yields a word, an empty one.
      inWord = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(ch);
      inWord = true;
    }
  }
  if (quoted) return false;
  if (inWord) words.push_back(word);
  return true;
}

void PlayScript::RegisterCommand(const std::string& name, CommandHandler handler) {
  // A second registration under the same name replaces the first handler.
  Commands()[name] = std::move(handler);
}

bool PlayScript::HasCommand(const std::string& name) { return Commands().count(name) > 0; }

bool PlayScript::LoadFile(const std::string& path, std::string& error) {
  auto refuse = [&](const std::string& why) {
    error = "cannot read play script \"" + path + "\": " + why;
    return false;
  };
  if (path.empty()) return refuse("no file named");
  // Not blocking: a pipe is refused below rather than waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return refuse(std::strerror(errno));
  // Closes the descriptor on every return below, refusals included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // The type is asked of the open descriptor, not the path, so it describes the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) {
    error = "play script \"" + path + "\" is a folder, not a file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) return refuse(S_ISFIFO(st.st_mode) ? "a pipe, not a file" : "a device, not a file");
  // Read to its end, never past the cap (files of /proc say they are empty and are not).
  std::string text;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Tested after each append, so the text exceeds the cap by at most one buffer before it is
    // refused. The shift turns bytes into the megabytes shown: 4194304 >> 20 is 4.
    if (text.size() > kMaxFileBytes) return refuse("more than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  }
  return LoadText(text, error);
}

bool PlayScript::LoadText(const std::string& text, std::string& error) {
  lines_.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::string body = raw;
    // '#' starts a comment unless it stands inside quotes.
    bool quoted = false;
    // Toggles on each quote just as SplitScriptLine does, so both agree on what is quoted. The cut
    // is made on a copy; the raw line, comment included, is kept for messages.
    for (size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '"') quoted = !quoted;
      if (body[i] == '#' && !quoted) {
        body.resize(i);
        break;
      }
    }
    ScriptLine line{number, raw, {}};
    if (!SplitScriptLine(body, line.words)) {
      error = "line " + std::to_string(number) + ": unclosed quote: " + raw;
      return false;
    }
    // Blank and comment lines are dropped but still counted, so messages give the number seen in
    // an editor, and Run can rely on words[0].
    if (!line.words.empty()) lines_.push_back(std::move(line));
  }
  next_ = 0;
  waiting_ = nullptr;
  waitingVerdict_ = nullptr;
  then_ = nullptr;
  finished_ = false;
  exitCode_ = 0;
  return true;
}

bool PlayScript::ParseBool(const std::string& text, bool& out) {
  if (text == "true") {
    out = true;
  } else if (text == "false") {
    out = false;
  } else {
    return false;
  }
  return true;
}

// The whole text must be a number: for "1.5m" strtof stops at the m and the result is false. It
// accepts "inf" and "nan", hence the finite check, and errno catches values out of range. The out
// value is overwritten even on failure.
bool PlayScript::ParseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtof(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

bool PlayScript::ParseSeconds(const std::string& text, float& out) {
  return ParseFloat(text, out) && out >= 0 && out <= kMaxSeconds;
}

// Unlike strtol, from_chars takes no leading blanks or plus sign. Trailing text fails too, though
// "12x" has by then stored 12.
bool PlayScript::ParseInt(const std::string& text, long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool PlayScript::ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

GameObject* PlayScript::FindPath(const std::string& path) { return FindObject(path, true); }

void PlayScript::Stop(int code, const ScriptLine* line, const std::string& message) {
  finished_ = true;
  exitCode_ = code;
  if (line) {
    // Flushed at once, so the message is out before the caller acts on the exit code.
    std::cout << (code == 1 ? "FAILED" : "ERROR") << " line " << line->number << ": " << line->text << "\n"
              << "  " << message << std::endl;
  }
}

bool PlayScript::Settle(const CommandResult& result, const ScriptLine& line) {
  switch (result.kind) {
    case CommandResult::Kind::Failed:
      Stop(1, &line, result.message);
      return false;
    case CommandResult::Kind::Error:
      Stop(2, &line, result.message);
      return false;
    case CommandResult::Kind::Done:
    case CommandResult::Kind::Wait:
      break;
  }
  return true;
}

bool PlayScript::FailedVerdict(const ScriptLine& line, const std::shared_ptr<const std::string>& verdict) {
  if (!verdict || verdict->empty()) return false;
  Stop(1, &line, *verdict);
  return true;
}

// A wait is settled in a fixed order: condition, verdict, then the follow-up. A failing verdict
// ends the script without running the follow-up.
PlayScript::Status PlayScript::Tick() {
  if (finished_) return Status::Finished;
  if (waiting_) {
    if (!waiting_()) return Status::Running;
    waiting_ = nullptr;
    const std::shared_ptr<const std::string> verdict = std::move(waitingVerdict_);
    waitingVerdict_ = nullptr;
    if (FailedVerdict(lines_[waitingLine_], verdict)) return Status::Finished;
    if (then_) {
      // The member is emptied before the call, so the follow-up runs only once.
      const CommandResult after = std::exchange(then_, nullptr)();
      if (!Settle(after, lines_[waitingLine_])) return Status::Finished;
    }
  }
  while (next_ < lines_.size()) {
    // Advanced before the command runs, so after a wait the script resumes at the following line;
    // the index kept here names the waiting line in messages.
    const size_t at = next_++;
    const ScriptLine& line = lines_[at];
    CommandResult result = Run(line);
    if (!Settle(result, line)) return Status::Finished;
    // This is how quit ends the script: Run sets the finished flag and returns Done.
    if (result.kind == CommandResult::Kind::Done && finished_) return Status::Finished;
    if (result.kind == CommandResult::Kind::Wait) {
      // Polled straight away, so a condition that already holds costs no frame and the next line
      // runs in this same tick.
      if (result.until && !result.until()) {
        waiting_ = std::move(result.until);
        waitingVerdict_ = std::move(result.verdict);
        then_ = std::move(result.then);
        waitingLine_ = at;
        return Status::Running;
      }
      if (FailedVerdict(line, result.verdict)) return Status::Finished;
      if (result.then && !Settle(result.then(), line)) return Status::Finished;
    }
  }
  finished_ = true;
  return Status::Finished;
}

CommandResult PlayScript::Run(const ScriptLine& line) {
  const std::string& name = line.words[0];
  if (name == "quit") {
    finished_ = true;
    exitCode_ = 0;
    return CommandResult::Done();
  }
  // Registered handlers come first; the reserved list only picks the clearer message for a name
  // nobody registered.
  auto it = Commands().find(name);
  if (it != Commands().end()) return it->second(line);
  for (const char* reserved : kLayerCommands) {
    if (name == reserved) return CommandResult::Bad("\"" + name + "\" is not available in this run (it needs a layer this build or mode does not have)");
  }
  return CommandResult::Bad("unknown command \"" + name + "\"");
}

CommandResult Usage(const ScriptLine& line, size_t words, const char* usage) {
  // The command itself is words[0], hence the extra one: three arguments make four words.
  if (line.words.size() != words + 1) return CommandResult::Bad(std::string("usage: ") + usage);
  return CommandResult::Done();
}

std::string FormatVec3(const glm::vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}

}  // namespace tarvelo
