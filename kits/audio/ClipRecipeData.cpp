// Clip recipes are content: sound tables in resources describe each clip as a recipe.
#include "engine/data/Registry.h"
#include "kits/audio/ClipSynth.h"

namespace tarvelo {

TARVELO_ENUM(Wave, "Sine", "Square", "Triangle", "Saw", "Noise");

namespace {

// Beyond these a tone's samples overflow to infinity and the clip turns to noise or NaN.
constexpr float kMaxFrequency = 100000;
constexpr float kMaxGain = 16;
constexpr float kMaxSeconds = static_cast<float>(kMaxClipSeconds);

// The envelope and filter numbers a tone and a note track share.
template <class T>
void SoundRanges(TypeBuilder<T>& t) {
  t.Range("gain", &T::gain, -kMaxGain, kMaxGain);
  t.Range("attack", &T::attack, 0.0f, kMaxSeconds);
  t.Range("decay", &T::decay, 0.0f, 1e6f);
  t.Range("release", &T::release, 0.0f, kMaxSeconds);
  t.Range("lowpass", &T::lowpass, 0.0f, 1e6f);
}

}  // namespace

TARVELO_REGISTER(ToneRecipe) {
  TARVELO_FIELDS(wave, start, length, frequency, endFrequency, gain, attack, decay, release, lowpass,
                 vibrato);
  t.Range("start", &ToneRecipe::start, 0.0f, kMaxSeconds);
  t.Range("length", &ToneRecipe::length, 0.0f, kMaxSeconds);
  SoundRanges(t);
  t.Range("frequency", &ToneRecipe::frequency, 0.0f, kMaxFrequency);
  t.Range("endFrequency", &ToneRecipe::endFrequency, 0.0f, kMaxFrequency);
  t.Range("vibrato", &ToneRecipe::vibrato, -48.0f, 48.0f);
}

TARVELO_REGISTER(NoteTrack) {
  TARVELO_FIELDS(wave, step, gain, attack, decay, release, lowpass, notes);
  t.Range("step", &NoteTrack::step, 0.0f, kMaxSeconds);
  SoundRanges(t);
}

TARVELO_REGISTER(ClipRecipe) {
  TARVELO_FIELDS(length, volume, sampleRate, tones, tracks);
  t.Range("volume", &ClipRecipe::volume, 0.0f, kMaxGain);
  // The length its tones and tracks add up to, the rate and the rendering work.
  t.Check([](const ClipRecipe& recipe, ReadContext& ctx) {
    if (const std::string problem = RecipeProblem(recipe); !problem.empty()) ctx.Error(problem);
  });
}

}  // namespace tarvelo
