/*
 * Follows a sound recipe on its way to samples: note names become frequencies, tracks become timed
 * tones, JSON becomes a recipe plus error messages, and Synthesize renders the result. Nothing is
 * played. The limits on length and sample rate are checked at two points, when a recipe is read
 * and again when it is rendered, because a recipe built in code never passes through the reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/data/FieldIO.h"
#include "engine/data/JsonReader.h"
#include "kits/audio/ClipSynth.h"

namespace tarvelo {
namespace {

// Pitches are equal-tempered around A4: C4 lies nine semitones below, 440 * 2^(-9/12) = 261.63.
// Rests, unknown letters and octaves too high all give 0, including an octave number far too long
// for an int.
TEST(ClipSynth, NoteNames) {
  EXPECT_FLOAT_EQ(NoteFrequency("A4"), 440.0f);
  EXPECT_NEAR(NoteFrequency("C4"), 261.63f, 0.01f);
  EXPECT_NEAR(NoteFrequency("F#5"), 739.99f, 0.01f);
  EXPECT_FLOAT_EQ(NoteFrequency("Bb3"), NoteFrequency("A#3"));
  EXPECT_FLOAT_EQ(NoteFrequency("-"), 0.0f);
  EXPECT_FLOAT_EQ(NoteFrequency("H4"), 0.0f);
  EXPECT_NEAR(NoteFrequency("C10"), 16744.04f, 0.1f);
  EXPECT_FLOAT_EQ(NoteFrequency("C11"), 0.0f);
  EXPECT_FLOAT_EQ(NoteFrequency("F#66666666666666666666666666666663"), 0.0f);
}

// Each token takes one 0.5 s step. "_" stretches C4 to 1.0 s, "-" leaves the third step silent,
// and E4 starts at 3 * 0.5 = 1.5 s.
TEST(ClipSynth, TrackHoldsAndRests) {
  NoteTrack track;
  track.step = 0.5f;
  track.notes = "C4 _ - E4";
  const auto tones = ExpandTrack(track);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_FLOAT_EQ(tones[0].length, 1.0f);
  EXPECT_FLOAT_EQ(tones[1].start, 1.5f);
}

TEST(ClipSynth, RendersRepeatablyWithinRange) {
  ClipRecipe r;
  r.tones.push_back(ToneRecipe{Wave::Noise, 0, 0.3f, 100, 0, 2.0f, 0.001f, 0, 0.02f, 800, 0});
  r.tones.push_back(ToneRecipe{Wave::Square, 0.1f, 0.3f, 300, 600, 0.8f, 0.01f, 4, 0.05f, 0, 0.5f});
  const ClipPtr a = Synthesize(r, "a");
  const ClipPtr b = Synthesize(r, "a");
  // The second tone starts at 0.1 s and lasts 0.3 s, so the clip ends at 0.4 s: 17640 samples at
  // 44100 per second.
  ASSERT_EQ(a->samples.size(), static_cast<size_t>(0.4 * 44100));
  EXPECT_EQ(a->samples, b->samples);
  float peak = 0;
  for (float s : a->samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.5f);
  // The gains of 2.0 and 0.8 would add up to well over full scale, so this holds only if the mix
  // is brought down.
  EXPECT_LE(peak, 0.98f + 1e-6f);
  EXPECT_NEAR(a->samples.back(), 0.0f, 1e-3f) << "the release fades the end out";
}

// A sound table's recipe as a file gives it: read with its messages, then rendered.
struct ReadRecipe {
  ClipRecipe recipe;
  std::vector<std::string> errors;
};

ReadRecipe Read(const std::string& json) {
  ReadRecipe out;
  JsonDocument doc;
  EXPECT_TRUE(doc.Parse(json)) << json;
  ReadContext ctx;
  ctx.file = "AudioPlayer.json";
  ctx.typeName = "AudioPlayer";
  ctx.errors = &out.errors;
  // Adds "Music" to the field path in messages for as long as it lives, so it must be a named
  // local that outlasts ReadValue.
  Where at(ctx, "Music");
  ReadValue(doc.Root(), out.recipe, ctx);
  return out;
}

// Numbers that size a clip's samples or its rendering are bounded: the file is refused with the
// field named, and a recipe made in code is cut to the limits instead of aborting the game.
TEST(ClipSynth, RecipesBeyondTheLimitsAreRefusedAndCutWhenRendered) {
  // Messages are matched as substrings. Limits apply to totals too: four notes of 100 s make 400
  // s, and five tones that are each allowed add up to 4 * 300 + 299 = 1499 s, the one starting at
  // 1 being cut at the clip's end.
  const struct {
    const char* json;
    const char* message;  // "" when the recipe is fine
  } cases[] = {
      {R"({"length": 1e9, "tones": [{"length": 0.1}]})", "AudioPlayer.json: AudioPlayer.Music: the clip would last 1e+09 s"},
      {R"({"length": 1e30})", "the clip would last 1e+30 s"},
      {R"({"tones": [{"start": 1e30, "length": 1}]})", "AudioPlayer.Music.tones[0].start: 1e+30 is out of range (0 to 300)"},
      {R"({"tones": [{"length": 301}]})", "AudioPlayer.Music.tones[0].length: 301 is out of range (0 to 300)"},
      {R"({"tracks": [{"step": 1e20, "notes": "C4"}]})", "AudioPlayer.Music.tracks[0].step: 1e+20 is out of range"},
      {R"({"tracks": [{"step": 100, "notes": "C4 D4 E4 F4"}]})", "the clip would last 400 s"},
      {R"({"sampleRate": 2000000000, "tones": [{"length": 1}]})", "sampleRate 2000000000 is out of range (8000 to 48000)"},
      {R"({"sampleRate": 0, "tones": [{"length": 1}]})", "sampleRate 0 is out of range"},
      {R"({"length": 300, "sampleRate": 8000, "tones": [{"length": 300}, {"length": 300}, {"length": 300}, {"length": 300, "start": 1}, {"length": 300}]})",
       "its tones last 1499 s together"},
      {R"({"tones": [{"length": 1, "gain": 1e30}]})", "AudioPlayer.Music.tones[0].gain: 1e+30 is out of range (-16 to 16)"},
      {R"({"tones": [{"length": 1, "vibrato": 1e38}]})", "AudioPlayer.Music.tones[0].vibrato: 1e+38 is out of range"},
      {R"({"tracks": [{"decay": -50, "notes": "C4"}]})", "AudioPlayer.Music.tracks[0].decay: -50 is out of range"},
      {R"({"length": 300, "sampleRate": 48000, "tones": [{"length": 300}]})", ""},
      {R"({"tracks": [{"step": 0.25, "notes": "C4 E4 G4 _ _"}]})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    ReadRecipe r = Read(c.json);
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    if (*c.message) {
      EXPECT_NE(all.find(c.message), std::string::npos) << all;
    } else {
      EXPECT_EQ(all, "");
    }
    // Refused recipes are rendered as well, so the size bound has to hold for whatever values the
    // reader left in them.
    const ClipPtr clip = Synthesize(r.recipe, "Music");
    EXPECT_LE(clip->samples.size(), static_cast<size_t>(kMaxClipSeconds * kMaxSampleRate));
  }
  ClipRecipe far;
  far.tones.push_back(ToneRecipe{Wave::Sine, 1e30f, 1e30f, 440, 0, 0.5f, 0.005f, 0, 0.02f, 0, 0});
  // ClipLength reports the length asked for, uncut; only Synthesize shortens it.
  EXPECT_GT(ClipLength(far), kMaxClipSeconds);
  const ClipPtr cut = Synthesize(far, "far");
  EXPECT_EQ(cut->samples.size(), static_cast<size_t>(kMaxClipSeconds * 44100));
  EXPECT_EQ(*std::max_element(cut->samples.begin(), cut->samples.end()), 0.0f) << "the tone starts after the end";
}

}  // namespace
}  // namespace tarvelo
