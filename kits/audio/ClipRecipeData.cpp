// Clip recipes are content: sound tables in resources describe each clip as a recipe.
#include "engine/data/Registry.h"
#include "kits/audio/ClipSynth.h"

namespace tarvelo {

TARVELO_ENUM(Wave, "Sine", "Square", "Triangle", "Saw", "Noise");

TARVELO_REGISTER(ToneRecipe) {
  t.Field("wave", &ToneRecipe::wave);
  t.Field("start", &ToneRecipe::start);
  t.Field("length", &ToneRecipe::length);
  t.Field("frequency", &ToneRecipe::frequency);
  t.Field("endFrequency", &ToneRecipe::endFrequency);
  t.Field("gain", &ToneRecipe::gain);
  t.Field("attack", &ToneRecipe::attack);
  t.Field("decay", &ToneRecipe::decay);
  t.Field("release", &ToneRecipe::release);
  t.Field("lowpass", &ToneRecipe::lowpass);
  t.Field("vibrato", &ToneRecipe::vibrato);
  t.Range("start", &ToneRecipe::start, 0.0f, static_cast<float>(kMaxClipSeconds));
  t.Range("length", &ToneRecipe::length, 0.0f, static_cast<float>(kMaxClipSeconds));
}

TARVELO_REGISTER(NoteTrack) {
  t.Field("wave", &NoteTrack::wave);
  t.Field("step", &NoteTrack::step);
  t.Field("gain", &NoteTrack::gain);
  t.Field("attack", &NoteTrack::attack);
  t.Field("decay", &NoteTrack::decay);
  t.Field("release", &NoteTrack::release);
  t.Field("lowpass", &NoteTrack::lowpass);
  t.Field("notes", &NoteTrack::notes);
  t.Range("step", &NoteTrack::step, 0.0f, static_cast<float>(kMaxClipSeconds));
}

TARVELO_REGISTER(ClipRecipe) {
  t.Field("length", &ClipRecipe::length);
  t.Field("volume", &ClipRecipe::volume);
  t.Field("sampleRate", &ClipRecipe::sampleRate);
  t.Field("tones", &ClipRecipe::tones);
  t.Field("tracks", &ClipRecipe::tracks);
  // The length its tones and tracks add up to, the rate and the rendering work.
  t.Check([](const ClipRecipe& recipe, ReadContext& ctx) {
    if (const std::string problem = RecipeProblem(recipe); !problem.empty()) ctx.Error(problem);
  });
}

}  // namespace tarvelo
