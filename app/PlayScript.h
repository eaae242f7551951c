#pragma once
// Play scripts: the game's automation and test interface (docs/play-scripts.md).
// One command a line; '#' starts a comment. The runner executes commands between frames
// until one of them waits; Tick() is called once before every frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace tarvelo {

class GameObject;

struct ScriptLine {
  int number = 0;
  std::string text;
  std::vector<std::string> words;  // split on blanks; "double quotes" keep blanks
};

// What a command handler tells the runner.
struct CommandResult {
  enum class Kind { Done, Wait, Failed, Error };
  Kind kind = Kind::Done;
  std::string message;
  std::function<bool()> until;  // for Wait: the script goes on when this returns true
  // For Wait: read when the wait ends; a text there fails the line (exit code 1) with it.
  std::shared_ptr<const std::string> verdict;
  // For Wait: what the line comes to once the wait is over (a load that was refused, ...).
  std::function<CommandResult()> then;

  static CommandResult Done() { return {}; }
  static CommandResult WaitUntil(std::function<bool()> done) { return {Kind::Wait, {}, std::move(done), {}, {}}; }
  // A wait that may end in a failed expectation: whatever `why` holds once `done` returns true.
  static CommandResult WaitThenCheck(std::function<bool()> done, std::shared_ptr<const std::string> why) {
    return {Kind::Wait, {}, std::move(done), std::move(why), {}};
  }
  // A wait whose line then ends as `after` says (done, failed or bad).
  static CommandResult WaitThen(std::function<bool()> done, std::function<CommandResult()> after) {
    return {Kind::Wait, {}, std::move(done), {}, std::move(after)};
  }
  // A failed expectation: exit code 1.
  static CommandResult Fail(std::string why) { return {Kind::Failed, std::move(why), {}, {}, {}}; }
  // A bad line or a missing object: exit code 2.
  static CommandResult Bad(std::string why) { return {Kind::Error, std::move(why), {}, {}, {}}; }
};

// Done when the line has exactly `words` words after the command, else a bad line showing
// the usage.
CommandResult Usage(const ScriptLine& line, size_t words, const char* usage);
inline bool Failed(const CommandResult& r) { return r.kind != CommandResult::Kind::Done; }
// "(x, y, z)" with three decimals, as the commands report positions.
std::string FormatVec3(const glm::vec3& v);

using CommandHandler = std::function<CommandResult(const ScriptLine& line)>;

class PlayScript {
 public:
  enum class Status { Running, Finished };

  // Commands are registered by the layers that serve them (window, UI, input, physics).
  static void RegisterCommand(const std::string& name, CommandHandler handler);
  static bool HasCommand(const std::string& name);

  bool LoadFile(const std::string& path, std::string& error);
  bool LoadText(const std::string& text, std::string& error);

  // Runs commands until one waits or the script ends.
  Status Tick();
  bool Finished() const { return finished_; }
  int ExitCode() const { return exitCode_; }

  // Helpers for command handlers.
  static GameObject* FindPath(const std::string& path);
  static bool ParseBool(const std::string& text, bool& out);
  static bool ParseFloat(const std::string& text, float& out);
  // Seconds a command waits, holds or plays for: 0..kMaxSeconds, so no line lasts for ever.
  static constexpr float kMaxSeconds = 3600;
  static bool ParseSeconds(const std::string& text, float& out);
  // The biggest script file read (a generated one of many lines stays far below).
  static constexpr size_t kMaxFileBytes = 4u << 20;
  static bool ParseInt(const std::string& text, long& out);
  // A whole number that fits the game's 32-bit ints (the store's, build positions); false for
  // anything outside, never wrapped.
  static bool ParseInt(const std::string& text, int& out);

 private:
  CommandResult Run(const ScriptLine& line);
  void Stop(int code, const ScriptLine* line, const std::string& message);
  // Stops on a failed or bad result; true when the script goes on.
  bool Settle(const CommandResult& result, const ScriptLine& line);
  // After a wait: fails the waiting line when its verdict holds a text.
  bool FailedVerdict(const ScriptLine& line, const std::shared_ptr<const std::string>& verdict);

  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  std::function<bool()> waiting_;
  std::shared_ptr<const std::string> waitingVerdict_;
  std::function<CommandResult()> then_;
  size_t waitingLine_ = 0;
  bool finished_ = false;
  int exitCode_ = 0;
};

// Registers a command from a static initialiser in the layer's own file, e.g.
//   const CommandRegistrar kClick("click", Click);
// (the app library is linked whole, so the registrar always runs).
struct CommandRegistrar {
  CommandRegistrar(const std::string& name, CommandHandler handler) {
    PlayScript::RegisterCommand(name, std::move(handler));
  }
};

// Splits a script line into words; false on an unclosed quote.
bool SplitScriptLine(const std::string& text, std::vector<std::string>& words);

}  // namespace tarvelo
