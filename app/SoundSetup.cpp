// The audio backend of a run, and the play-script commands that check what was heard:
//   expect-sound NAME COUNT [GAIN]  the clip NAME started COUNT times (effects and music) so far,
//                               the last time at GAIN (listener, master, group and clip volumes)
//   expect-music NAME playing|paused|stopped
//   print-sounds                every clip started so far: frame, group, name, gain
// They read the silent backend's record, so they work in headless runs only.
#include "app/SoundSetup.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/PlayScript.h"
#include "app/audio/AudioBackendSdl.h"
#include "kits/audio/Audio.h"

namespace tarvelo {

void SetUpSound(bool headless) {
  // A windowed run opens the device when its window opens.
  if (headless) InstallAudioBackend(true);
}

namespace {

CommandResult NeedSilent(SilentAudioBackend*& out) {
  out = Audio::Silent();
  if (!out) return CommandResult::Bad("sound checks need the silent audio backend of a headless run");
  return CommandResult::Done();
}

const char* GroupName(AudioGroup g) {
  switch (g) {
    case AudioGroup::Music: return "music";
    case AudioGroup::Effects: return "effect";
    case AudioGroup::Direct: return "direct";
  }
  return "?";
}

CommandResult ExpectSound(const ScriptLine& line) {
  if (line.words.size() != 3 && line.words.size() != 4) return CommandResult::Bad("usage: expect-sound NAME COUNT [GAIN]");
  long want = 0;
  if (!PlayScript::ParseInt(line.words[2], want) || want < 0) return CommandResult::Bad("expect-sound needs a count");
  float wantGain = 0;
  const bool checkGain = line.words.size() == 4;
  if (checkGain && !PlayScript::ParseFloat(line.words[3], wantGain)) return CommandResult::Bad("expect-sound needs a gain");
  SilentAudioBackend* silent = nullptr;
  if (auto r = NeedSilent(silent); r.kind != CommandResult::Kind::Done) return r;
  long have = 0;
  float lastGain = 0;
  for (const auto& p : silent->History()) {
    if (p.clip != line.words[1]) continue;
    ++have;
    lastGain = p.gain;
  }
  if (have != want) {
    return CommandResult::Fail("\"" + line.words[1] + "\" started " + std::to_string(have) + " times, expected " +
                               std::to_string(want));
  }
  if (checkGain && (have == 0 || std::fabs(lastGain - wantGain) > 1e-3f)) {
    return CommandResult::Fail("\"" + line.words[1] + "\" last started at gain " + std::to_string(lastGain) +
                               ", expected " + line.words[3]);
  }
  return CommandResult::Done();
}

CommandResult ExpectMusic(const ScriptLine& line) {
  if (line.words.size() != 3) return CommandResult::Bad("usage: expect-music NAME playing|paused|stopped");
  const std::string& want = line.words[2];
  if (want != "playing" && want != "paused" && want != "stopped") {
    return CommandResult::Bad("expect-music needs playing, paused or stopped");
  }
  SilentAudioBackend* silent = nullptr;
  if (auto r = NeedSilent(silent); r.kind != CommandResult::Kind::Done) return r;
  std::string have = "stopped";
  for (const auto& [id, voice] : silent->Voices()) {
    if (voice.group == AudioGroup::Music && voice.clip && voice.clip->name == line.words[1]) {
      have = voice.paused ? "paused" : "playing";
    }
  }
  if (have != want) return CommandResult::Fail("music \"" + line.words[1] + "\" is " + have + ", expected " + want);
  return CommandResult::Done();
}

CommandResult PrintSounds(const ScriptLine& line) {
  if (line.words.size() != 1) return CommandResult::Bad("usage: print-sounds");
  SilentAudioBackend* silent = nullptr;
  if (auto r = NeedSilent(silent); r.kind != CommandResult::Kind::Done) return r;
  for (const auto& p : silent->History()) {
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.3f", static_cast<double>(p.gain));
    std::cout << "sound " << p.frame << " " << GroupName(p.group) << " " << p.clip << " " << gain << "\n";
  }
  std::cout.flush();
  return CommandResult::Done();
}

const CommandRegistrar kExpectSound("expect-sound", ExpectSound);
const CommandRegistrar kExpectMusic("expect-music", ExpectMusic);
const CommandRegistrar kPrintSounds("print-sounds", PrintSounds);

}  // namespace
}  // namespace tarvelo
