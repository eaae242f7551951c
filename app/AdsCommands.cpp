// Play-script commands about the ads and the log: a stand-in ad SDK's unit changed for the rest
// of the run (ads), and lines the game logged since the run began (expect-log).
#include <mutex>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "engine/core/Log.h"
#include "kits/adsdk/LocalDirectSdk.h"
#include "kits/adsdk/LocalMediationSdk.h"

namespace tarvelo {
namespace {

// The lines logged so far, from any thread. Kept up to a bound, so a long soak cannot grow it
// without end; past that expect-log says it can no longer tell.
struct LoggedLines {
  static constexpr size_t kMaxBytes = 64u << 20;
  std::mutex mutex;
  std::vector<std::string> lines;
  size_t bytes = 0;
  bool overflowed = false;
};

LoggedLines& Logged() {
  static LoggedLines* logged = [] {
    auto* l = new LoggedLines;  // lives as long as the log that feeds it
    Log::SetWatcher([l](const std::string& line) {
      std::lock_guard lock(l->mutex);
      if (l->bytes + line.size() > LoggedLines::kMaxBytes) {
        l->overflowed = true;
        return;
      }
      l->bytes += line.size();
      l->lines.push_back(line);
    });
    return l;
  }();
  return *logged;
}

// Listening from the start of the run, before the first script line.
[[maybe_unused]] const bool kListening = (Logged(), true);

CommandResult Ads(const ScriptLine& line) {
  const auto& w = line.words;
  if (w.size() != 5) return CommandResult::Bad("usage: ads mediation|direct UNIT KEY VALUE");
  LocalSdkBase* sdk = w[1] == "mediation" ? static_cast<LocalSdkBase*>(&LocalMediationSdk::Instance())
                      : w[1] == "direct"  ? static_cast<LocalSdkBase*>(&LocalDirectSdk::Instance())
                                          : nullptr;
  if (!sdk) return CommandResult::Bad("no ad SDK \"" + w[1] + "\" (mediation or direct)");
  std::string why;
  if (!sdk->Adjust(w[2], w[3], w[4], why)) return CommandResult::Bad(why);
  return CommandResult::Done();
}

CommandResult ExpectLog(const ScriptLine& line) {
  const auto& w = line.words;
  if (w.size() != 2 && w.size() != 3) return CommandResult::Bad("usage: expect-log TEXT [COUNT]");
  long want = -1;
  if (w.size() == 3 && (!PlayScript::ParseInt(w[2], want) || want < 0)) {
    return CommandResult::Bad("expect-log needs a count of 0 or more");
  }
  LoggedLines& logged = Logged();
  std::lock_guard lock(logged.mutex);
  if (logged.overflowed) return CommandResult::Fail("the log of this run grew past what expect-log keeps");
  long seen = 0;
  for (const std::string& l : logged.lines) seen += l.find(w[1]) != std::string::npos ? 1 : 0;
  if (want < 0 && seen == 0) return CommandResult::Fail("no line logged contains \"" + w[1] + "\"");
  if (want >= 0 && seen != want) {
    return CommandResult::Fail(std::to_string(seen) + " lines logged contain \"" + w[1] + "\", expected " +
                               std::to_string(want));
  }
  return CommandResult::Done();
}

const CommandRegistrar kAds("ads", Ads);
const CommandRegistrar kExpectLog("expect-log", ExpectLog);

}  // namespace
}  // namespace tarvelo
