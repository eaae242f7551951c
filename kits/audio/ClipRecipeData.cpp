// Clip recipes are content: sound tables in resources describe each clip as a recipe.
#include "engine/data/Registry.h"
#include "kits/audio/ClipSynth.h"

namespace tarvelo {

TARVELO_ENUM(Wave, "Sine", "Square", "Triangle", "Saw", "Noise");

TARVELO_REGISTER(ToneRecipe) {
  TARVELO_FIELDS(wave, start, length, frequency, endFrequency, gain, attack, decay, release, lowpass,
                 vibrato);
}

TARVELO_REGISTER(NoteTrack) {
  TARVELO_FIELDS(wave, step, gain, attack, decay, release, lowpass, notes);
}

TARVELO_REGISTER(ClipRecipe) {
  TARVELO_FIELDS(length, volume, sampleRate, tones, tracks);
}

}  // namespace tarvelo
