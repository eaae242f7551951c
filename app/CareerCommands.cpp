// Play-script commands that read the career progress file: print-progress, expect-progress.
#include <iostream>
#include <string>

#include "app/PlayScript.h"
#include "engine/core/Application.h"
#include "game/career/ProgressFile.h"

namespace tarvelo {
namespace {

// The file NAME in the data folder, described as one line; false with the reason.
bool ReadNamed(const std::string& name, std::string& line) {
  LevelData data;
  std::string why;
  if (!ReadProgressFile(Application::DataFolder() + "/" + name, data, why)) {
    line = why;
    return false;
  }
  line = DescribeLevelData(data);
  return true;
}

CommandResult PrintProgress(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "print-progress NAME"); Failed(r)) return r;
  std::string text;
  const bool ok = ReadNamed(line.words[1], text);
  std::cout << (ok ? "" : "unreadable: ") << text << "\n";
  std::cout.flush();
  return CommandResult::Done();
}

CommandResult ExpectProgress(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "expect-progress NAME LINE"); Failed(r)) return r;
  std::string text;
  if (!ReadNamed(line.words[1], text)) return CommandResult::Fail("the progress is unreadable: " + text);
  if (text != line.words[2]) return CommandResult::Fail("\"" + line.words[1] + "\" holds " + text);
  return CommandResult::Done();
}

const CommandRegistrar kPrint("print-progress", PrintProgress);
const CommandRegistrar kExpect("expect-progress", ExpectProgress);

}  // namespace
}  // namespace tarvelo
