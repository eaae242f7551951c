#include <gtest/gtest.h>

#include <cmath>

#include "kits/audio/ClipSynth.h"

namespace tarvelo {
namespace {

TEST(ClipSynth, NoteNames) {
  EXPECT_FLOAT_EQ(NoteFrequency("A4"), 440.0f);
  EXPECT_NEAR(NoteFrequency("C4"), 261.63f, 0.01f);
  EXPECT_NEAR(NoteFrequency("F#5"), 739.99f, 0.01f);
  EXPECT_FLOAT_EQ(NoteFrequency("Bb3"), NoteFrequency("A#3"));
  EXPECT_FLOAT_EQ(NoteFrequency("-"), 0.0f);
  EXPECT_FLOAT_EQ(NoteFrequency("H4"), 0.0f);
}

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
  ASSERT_EQ(a->samples.size(), static_cast<size_t>(0.4 * 44100));
  EXPECT_EQ(a->samples, b->samples);
  float peak = 0;
  for (float s : a->samples) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.5f);
  EXPECT_LE(peak, 0.98f + 1e-6f);
  EXPECT_NEAR(a->samples.back(), 0.0f, 1e-3f) << "the release fades the end out";
}

}  // namespace
}  // namespace tarvelo
