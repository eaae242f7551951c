// Play-script commands about what the game keeps and tells: the stored files (print-stored),
// simulated disk faults beneath the settings store (storage-fault) and the engine's notices
// to the player (expect-notice, print-notices).
#include <iostream>
#include <string>

#include "app/PlayScript.h"
#include "engine/core/Notice.h"
#include "engine/core/StoredFiles.h"
#include "engine/prefs/StorageFaults.h"

namespace tarvelo {
namespace {

CommandResult StorageFault(const ScriptLine& line) {
  const auto& w = line.words;
  if (w.size() == 3 && w[1] == "free") {
    long bytes = 0;
    if (!PlayScript::ParseInt(w[2], bytes) || bytes < 0) return CommandResult::Bad("storage-fault free needs a number of bytes");
    StorageFaults::SetFreeBytes(bytes);
    return CommandResult::Done();
  }
  StorageFaults::Kind kind = StorageFaults::Kind::None;
  if (w.size() != 2 || !StorageFaults::Parse(w[1], kind)) {
    return CommandResult::Bad("usage: storage-fault full|read-only|write-error|none | storage-fault free BYTES");
  }
  StorageFaults::Set(kind);
  return CommandResult::Done();
}

// Notices whose text contains `text`: up now (count < 0), or shown `count` times in all.
CommandResult ExpectNotice(const ScriptLine& line) {
  const auto& w = line.words;
  if (w.size() != 2 && w.size() != 3) return CommandResult::Bad("usage: expect-notice TEXT [COUNT]");
  long want = -1;
  if (w.size() == 3 && (!PlayScript::ParseInt(w[2], want) || want < 0)) {
    return CommandResult::Bad("expect-notice needs a count of 0 or more");
  }
  const std::string& text = w[1];
  if (want < 0) {
    for (const Notice& n : Notices::Current()) {
      if (n.text.find(text) != std::string::npos) return CommandResult::Done();
    }
    std::string up;
    for (const Notice& n : Notices::Current()) up += "\n  up: " + n.text;
    return CommandResult::Fail("no notice with \"" + text + "\" is shown" + (up.empty() ? " (none is)" : up));
  }
  long seen = 0;
  for (const Notice& n : Notices::History()) seen += n.text.find(text) != std::string::npos ? 1 : 0;
  if (seen != want) {
    return CommandResult::Fail("a notice with \"" + text + "\" was shown " + std::to_string(seen) + " times, expected " +
                               std::to_string(want));
  }
  return CommandResult::Done();
}

CommandResult PrintNotices(const ScriptLine& line) {
  if (auto r = Usage(line, 0, "print-notices"); Failed(r)) return r;
  for (const Notice& n : Notices::History()) std::cout << "notice " << n.frame << " " << n.text << "\n";
  std::cout.flush();
  return CommandResult::Done();
}

// Every stored file's keys and values, then why a file did not open cleanly, then an end
// line: the kill-point harness reads this after each kill.
CommandResult PrintStored(const ScriptLine& line) {
  if (auto r = Usage(line, 0, "print-stored"); Failed(r)) return r;
  for (const StoredFile& file : StoredFiles()) {
    for (const auto& [key, value] : file.entries()) {
      std::cout << "stored " << file.name << " " << QuoteStored(key) << " " << QuoteStored(value) << "\n";
    }
    if (const std::string problem = file.problem(); !problem.empty()) {
      std::cout << "stored-problem " << file.name << " " << QuoteStored(problem) << "\n";
    }
  }
  std::cout << "stored-end" << std::endl;
  return CommandResult::Done();
}

const CommandRegistrar kStorageFault("storage-fault", StorageFault);
const CommandRegistrar kExpectNotice("expect-notice", ExpectNotice);
const CommandRegistrar kPrintNotices("print-notices", PrintNotices);
const CommandRegistrar kPrintStored("print-stored", PrintStored);

}  // namespace
}  // namespace tarvelo
