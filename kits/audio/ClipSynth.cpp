/*
 * Renders clip recipes into mono samples. Note tracks are first expanded into plain tones, and the
 * tones are then mixed one after another into a buffer of the clip's length, each through its own
 * waveform, low-pass filter and envelope. RecipeProblem measures the same expanded tones against
 * the limits on rate, length and total work, while Synthesize clamps or cuts short instead, so it
 * also copes with a recipe that was not checked. Noise is seeded from a tone's place in the list,
 * which makes the same recipe give the same clip.
 */
#include "kits/audio/ClipSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace tarvelo {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Noise of its own so clips come out the same whatever the game's random source did.
class NoiseSource {
 public:
  // The multiplication spreads small neighbouring seeds far apart. The added 1 gives seed 0 a
  // state of 1, since the shifts below can never leave a state of 0.
  explicit NoiseSource(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state onto about -1 to 1, with 2147483648 giving 0.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

float WaveAt(Wave wave, double cycle, NoiseSource& noise) {
  // Only the fraction of the cycle counts: 2.25 becomes 0.25, where sine gives 1, square 1,
  // triangle 0 and saw -0.5.
  const double p = cycle - std::floor(cycle);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
    case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle: return static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
    case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
    case Wave::Noise: return noise.Next();
  }
  return 0;
}

// Multiplies a linear rise, an exponential fall that starts after the attack, and a linear fade at
// the end. With length 1, attack 0.1, release 0.2 and no decay, the level is 0.5 at 0.05 s, 1 at
// 0.5 s and 0.5 again at 0.9 s.
float Envelope(const ToneRecipe& tone, double t) {
  double e = tone.attack > 0 ? std::min(1.0, t / tone.attack) : 1.0;
  if (tone.decay > 0) e *= std::exp(-tone.decay * std::max(0.0, t - tone.attack));
  const double left = tone.length - t;
  if (tone.release > 0 && left < tone.release) e *= std::max(0.0, left / tone.release);
  return static_cast<float>(e);
}

void Render(const ToneRecipe& tone, uint32_t seed, int rate, std::vector<float>& out) {
  const double length = std::min(static_cast<double>(tone.length), kMaxClipSeconds);
  const double start = static_cast<double>(tone.start);
  // The negated comparisons also turn away NaN, which would otherwise reach the casts to size_t
  // below.
  if (!(length > 0) || tone.gain == 0 || !(start < kMaxClipSeconds)) return;
  NoiseSource noise(seed);
  const size_t first = static_cast<size_t>(std::max(0.0, std::round(start * rate)));
  const size_t count = static_cast<size_t>(std::round(length * rate));
  // At least 1 Hz, because the glide divides by it. An endFrequency of 0 means no glide.
  const double f0 = std::max(1.0f, tone.frequency);
  const double f1 = tone.endFrequency > 0 ? tone.endFrequency : f0;
  // The share of the gap to the raw wave closed per sample. With no lowpass it is 1 and the wave
  // passes unchanged.
  const double smooth = tone.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * tone.lowpass / rate) : 1.0;
  double cycle = 0;
  double filtered = 0;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Glides by equal ratios, as pitch is heard: from 200 to 800 Hz the halfway point is 400, not
    // 500.
    double f = f0 * std::pow(f1 / f0, t / tone.length);
    // Vibrato is a depth in semitones, swung six times a second; 12 moves the pitch an octave each
    // way.
    if (tone.vibrato != 0) f *= std::pow(2.0, tone.vibrato / 12.0 * std::sin(kTwoPi * 6.0 * t));
    const double raw = WaveAt(tone.wave, cycle, noise);
    filtered += smooth * (raw - filtered);
    out[first + i] += static_cast<float>(filtered) * tone.gain * Envelope(tone, t);
    // Phase is summed step by step, so a changing frequency bends the wave without jumps that
    // would click.
    cycle += f / rate;
  }
}

}  // namespace

// Reads a letter, an optional # or b, and an octave, and returns 0 for anything else. A4 is 0
// semitones from A4 and gives 440; C4 is (4 - 4) * 12 + 0 - 9 = -9 and gives about 261.6.
float NoteFrequency(const std::string& note) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2) return 0;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#') {
    // May run past the octave, which the sum at the end absorbs: B#3 comes out equal to C4.
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i >= note.size()) return 0;
  int octave = 0;
  bool negative = false;
  if (note[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= note.size()) return 0;
  for (; i < note.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(note[i]))) return 0;
    octave = octave * 10 + (note[i] - '0');
    if (octave > 10) return 0;  // far above hearing (and no int overflows on a long number)
  }
  if (negative) octave = -octave;
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return static_cast<float>(440.0 * std::pow(2.0, fromA4 / 12.0));
}

namespace {

// Plain tones come first, then the tracks in order; this order decides the noise seeds and which
// tones are cut when there is too much work.
std::vector<ToneRecipe> AllTones(const ClipRecipe& recipe) {
  std::vector<ToneRecipe> tones = recipe.tones;
  for (const NoteTrack& track : recipe.tracks) {
    std::vector<ToneRecipe> more = ExpandTrack(track);
    tones.insert(tones.end(), more.begin(), more.end());
  }
  return tones;
}

// The seconds of tones within a clip of `length`.
double ToneWork(const std::vector<ToneRecipe>& tones, double length) {
  double work = 0;
  for (const ToneRecipe& t : tones) {
    // Only the part inside the clip counts: in a 2 s clip, a tone of 1 s starting at 1.5 adds 0.5.
    if (t.length > 0 && t.start < length) work += std::min(static_cast<double>(t.length), length - t.start);
  }
  return work;
}

// A positive length in the recipe wins, even if it cuts tones off. Otherwise the clip lasts until
// the latest tone ends: 0 to 1 s and 0.5 to 2.5 s give 2.5.
double LengthOf(const ClipRecipe& recipe, const std::vector<ToneRecipe>& tones) {
  double length = recipe.length;
  if (length <= 0) {
    length = 0;
    for (const ToneRecipe& t : tones) {
      if (t.length > 0) length = std::max(length, static_cast<double>(t.start) + static_cast<double>(t.length));
    }
  }
  return length;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

}  // namespace

double ClipLength(const ClipRecipe& recipe) { return LengthOf(recipe, AllTones(recipe)); }

double ToneSeconds(const ClipRecipe& recipe) {
  const std::vector<ToneRecipe> tones = AllTones(recipe);
  return ToneWork(tones, LengthOf(recipe, tones));
}

// Returns the first problem found, or an empty string when the recipe is within the limits.
std::string RecipeProblem(const ClipRecipe& recipe) {
  if (recipe.sampleRate < kMinSampleRate || recipe.sampleRate > kMaxSampleRate) {
    return "sampleRate " + std::to_string(recipe.sampleRate) + " is out of range (" + std::to_string(kMinSampleRate) +
           " to " + std::to_string(kMaxSampleRate) + ")";
  }
  const std::vector<ToneRecipe> tones = AllTones(recipe);
  const double length = LengthOf(recipe, tones);
  // Written as a negation so that a NaN length fails too.
  if (!(length <= kMaxClipSeconds)) {
    return "the clip would last " + Seconds(length) + ", longer than the " + Seconds(kMaxClipSeconds) + " a clip may last";
  }
  const double work = ToneWork(tones, length);
  if (!(work <= kMaxToneSeconds)) {
    return "its tones last " + Seconds(work) + " together, more than the " + Seconds(kMaxToneSeconds) + " allowed";
  }
  return "";
}

std::vector<ToneRecipe> ExpandTrack(const NoteTrack& track) {
  std::vector<ToneRecipe> tones;
  std::istringstream words(track.notes);
  std::string word;
  int step = 0;
  ToneRecipe* held = nullptr;
  while (words >> word) {
    if (word == "_") {
      if (held) held->length += track.step;
    } else {
      // Cleared before push_back can move the vector's storage, so the pointer never dangles. It
      // also makes "_" after a rest extend nothing.
      held = nullptr;
      if (const float f = NoteFrequency(word); f > 0) {
        ToneRecipe tone;
        tone.wave = track.wave;
        tone.start = static_cast<float>(step) * track.step;
        tone.length = track.step;
        tone.frequency = f;
        tone.gain = track.gain;
        tone.attack = track.attack;
        tone.decay = track.decay;
        tone.release = track.release;
        tone.lowpass = track.lowpass;
        tones.push_back(tone);
        held = &tones.back();
      }
    }
    ++step;
  }
  return tones;
}

ClipPtr Synthesize(const ClipRecipe& recipe, std::string name) {
  const std::vector<ToneRecipe> tones = AllTones(recipe);
  // A rate of 0 or less takes the default, and others are pulled into range.
  const int rate = recipe.sampleRate > 0 ? std::clamp(recipe.sampleRate, kMinSampleRate, kMaxSampleRate) : 44100;
  const double length = std::clamp(LengthOf(recipe, tones), 0.0, kMaxClipSeconds);
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = rate;
  clip->volume = recipe.volume;
  clip->samples.assign(static_cast<size_t>(std::round(length * rate)), 0.0f);
  uint32_t seed = 1;
  double work = 0;
  for (const ToneRecipe& t : tones) {
    if (t.length > 0 && t.start < length) work += std::min(static_cast<double>(t.length), length - t.start);
    if (work > kMaxToneSeconds) break;  // the rest would only cost time
    // A new seed per tone keeps layered noise tones from being copies of each other.
    Render(t, seed++, rate, clip->samples);
  }
  float peak = 0;
  for (float s : clip->samples) peak = std::max(peak, std::abs(s));
  // Overlapping tones can add up past full scale. A peak of 1.96 halves the whole clip, keeping
  // its balance, while quieter clips are left as they are.
  if (peak > 0.98f) {
    const float scale = 0.98f / peak;
    for (float& s : clip->samples) s *= scale;
  }
  return clip;
}

}  // namespace tarvelo
