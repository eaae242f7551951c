// Feeds arbitrary bytes as the sound table (the resource "AudioPlayer", a whole resource file or
// just its fields). A table that reads without errors is within the table's limits and has its
// clips rendered: each must stay within the clip limits and hold only finite samples.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/FieldIO.h"
#include "engine/data/JsonReader.h"
#include "engine/data/Registry.h"
#include "game/sound/AudioPlayer.h"
#include "kits/audio/ClipSynth.h"

using namespace tarvelo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JsonDocument doc;
  if (!doc.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  const TypeInfo* info = Registry::Find("AudioPlayer");
  if (!info) std::abort();
  AudioPlayer table;
  std::vector<std::string> errors;
  ReadContext ctx;
  ctx.file = "resources/AudioPlayer.json";
  ctx.typeName = "AudioPlayer";
  ctx.errors = &errors;
  JsonValue fields = doc.Root();
  if (fields.is_object() && fields.contains("fields")) fields = fields["fields"];
  detail::ReadFields(fields, *info, &table, ctx);
  if (!errors.empty()) return 0;
  // A table that reads is within the table's limits, so rendering all of it is bounded: the
  // fuzzer renders every table it can, up to the budget.
  double seconds = 0;
  double work = 0;
  for (const auto& [name, recipe] : table.audio) {
    seconds += ClipLength(recipe);
    work += ToneSeconds(recipe);
  }
  if (seconds > kMaxTableSeconds || work > kMaxTableToneSeconds) {
    std::fprintf(stderr, "a table of %g s with %g s of tones was read\n", seconds, work);
    std::abort();
  }
  for (const auto& [name, recipe] : table.audio) {
    const ClipPtr clip = table.Clip(name);
    if (!clip || clip->samples.size() > static_cast<size_t>(kMaxClipSeconds * kMaxSampleRate) + 1) std::abort();
    for (float s : clip->samples) {
      if (!std::isfinite(s) || std::fabs(s) > 1.0f) {
        std::fprintf(stderr, "clip %s holds a sample %g\n", name.c_str(), static_cast<double>(s));
        std::abort();
      }
    }
  }
  return 0;
}
