#pragma once
// Sounds are made by the game itself from small recipes: a clip is a sum of tones (a waveform
// with a pitch sweep and an envelope) and note tracks (a melody written as note names, one per
// step). The same recipe always gives the same samples.
#include <string>
#include <vector>

#include "kits/audio/AudioClip.h"

namespace tarvelo {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct ToneRecipe {
  Wave wave = Wave::Sine;
  float start = 0;          // seconds into the clip
  float length = 0.2f;      // seconds
  float frequency = 440;    // Hz at the start
  float endFrequency = 0;   // Hz at the end; 0 keeps the start pitch
  float gain = 0.5f;
  float attack = 0.005f;    // seconds up to full gain
  float decay = 0;          // exponential fall per second after the attack; 0 holds
  float release = 0.02f;    // seconds of fade before the end
  float lowpass = 0;        // cut-off in Hz of a one-pole filter; 0 leaves the tone bright
  float vibrato = 0;        // pitch wobble depth in semitones (6 Hz)
};

// A melody: note names ("C5", "F#4", "Bb3") separated by spaces, one per step; "-" rests and
// "_" holds the previous note one more step.
struct NoteTrack {
  Wave wave = Wave::Square;
  float step = 0.25f;       // seconds per step
  float gain = 0.2f;
  float attack = 0.01f;
  float decay = 3;
  float release = 0.03f;
  float lowpass = 0;
  std::string notes;
};

struct ClipRecipe {
  float length = 0;         // seconds; 0 ends with the last tone
  float volume = 1;         // the clip's own volume
  int sampleRate = 44100;
  std::vector<ToneRecipe> tones;
  std::vector<NoteTrack> tracks;
};

// Limits of a clip, so no recipe can ask for more memory or rendering than a sound needs:
// a clip lasts at most kMaxClipSeconds (about 53 MB of samples at the highest rate), at a
// rate within kMinSampleRate..kMaxSampleRate, and its tones together last at most
// kMaxToneSeconds (the rendering work). Sound tables outside them are refused when they load.
constexpr double kMaxClipSeconds = 300;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 48000;
constexpr double kMaxToneSeconds = 1200;

// Limits of a whole sound table, whose clips are all rendered when the game starts: their
// lengths together (the memory: about 110 MB at the highest rate) and their tones' together
// (the rendering work: about a second).
constexpr double kMaxTableSeconds = 600;
constexpr double kMaxTableToneSeconds = 300;

// The length in seconds a recipe renders to: its own length, else the end of its last tone.
double ClipLength(const ClipRecipe& recipe);
// The seconds its tones last together within its length: what rendering it costs.
double ToneSeconds(const ClipRecipe& recipe);
// What is wrong with a recipe against the limits above; "" when nothing is.
std::string RecipeProblem(const ClipRecipe& recipe);

// Frequency in Hz of a note name such as "A4" (440) or "C#5"; 0 for anything else.
float NoteFrequency(const std::string& note);

// The tones a note track stands for, each note lasting as many steps as it is held.
std::vector<ToneRecipe> ExpandTrack(const NoteTrack& track);

// Renders a recipe. Peaks above 0.98 are scaled down so a clip never clips. A recipe beyond the
// limits is cut to them (the length, the rate, and tones that start after the end).
ClipPtr Synthesize(const ClipRecipe& recipe, std::string name);

}  // namespace tarvelo
