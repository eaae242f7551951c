/*
 * Plays the audio library's voices on SDL_mixer channels. Play turns a clip into a cached chunk,
 * picks a free channel and records the voice's id in that channel's slot; later calls find the
 * channel again by that id. Update polls for channels that have ended, reports their ids and
 * clears their slots, so it has to keep being called or ended voices hold on to their channels.
 * The first SetPitch on a loop attaches an effect that runs on the mixer's audio thread, and
 * DropPitch takes it off before its state is freed.
 */
#include "app/audio/AudioBackendSdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "kits/audio/Audio.h"

namespace tarvelo {

namespace {

// Scales a gain of 0..1 to the mixer's 0..128, so 0.5 gives 64; gains outside the range are
// clamped.
int MixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// WAV numbers are little-endian whatever the machine: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// A 16-bit mono WAV image of a clip; the mixer converts it to the device's format on load.
std::vector<uint8_t> WavImage(const AudioClip& clip) {
  // Two bytes a sample: 100 samples give 200 data bytes, a RIFF size of 236 (all that follows its
  // first 8 bytes) and an image of 244 bytes.
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  const char* riff = "RIFF";
  out.insert(out.end(), riff, riff + 4);
  Put32(out, 36 + dataBytes);
  const char* wave = "WAVEfmt ";
  out.insert(out.end(), wave, wave + 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(clip.sampleRate));
  // Bytes a second: one channel of two bytes a sample.
  Put32(out, static_cast<uint32_t>(clip.sampleRate * 2));
  Put16(out, 2);
  Put16(out, 16);
  const char* data = "data";
  out.insert(out.end(), data, data + 4);
  Put32(out, dataBytes);
  for (float s : clip.samples) {
    // Clamped before scaling, so a sample beyond full scale flattens at ±32767 instead of wrapping
    // round in 16 bits.
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put16(out, static_cast<uint16_t>(v));
  }
  return out;
}

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
  Log::Warn("audio: ", Mix_GetError());
  // Undoes the SDL_InitSubSystem above, so that Open can try again with another driver.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

// A loop played at a rate of its own. The mixer calls Render on its audio thread for the
// channel's share of each buffer; only `pitch` is written from the main thread.
struct SdlAudioBackend::PitchedVoice {
  ClipPtr clip;
  double step = 1;           // clip samples per device frame at pitch 1
  int channels = 2;
  std::atomic<float> pitch{1};
  // Starts at 0, so the loop restarts from its beginning when its first pitch is set. Kept between
  // buffers so that they join up.
  double position = 0;       // in clip samples

  static void Render(int, void* stream, int bytes, void* self) { static_cast<PitchedVoice*>(self)->Fill(stream, bytes); }

  void Fill(void* stream, int bytes) {
    auto* out = static_cast<int16_t*>(stream);
    const std::vector<float>& in = clip->samples;
    const double size = static_cast<double>(in.size());
    // Read once a buffer, so a new pitch takes effect at the next one. A step of 0.5 at pitch 2
    // advances one clip sample a frame.
    const double advance = step * pitch.load(std::memory_order_relaxed);
    const int frames = bytes / static_cast<int>(sizeof(int16_t)) / channels;
    for (int f = 0; f < frames; ++f) {
      const size_t i = static_cast<size_t>(position);
      const float t = static_cast<float>(position - static_cast<double>(i));
      // Blends the two samples around the position: at 2.25, three quarters of sample 2 and a
      // quarter of sample 3. The last sample blends towards the first, which keeps the loop's seam
      // smooth.
      const float a = in[i], b = in[i + 1 < in.size() ? i + 1 : 0];
      const auto v = static_cast<int16_t>(std::lround(std::clamp(a + (b - a) * t, -1.0f, 1.0f) * 32767.0f));
      for (int c = 0; c < channels; ++c) out[f * channels + c] = v;
      position += advance;
      while (position >= size) position -= size;
    }
  }
};

SdlAudioBackend::SdlAudioBackend() { pitched_.resize(kChannels); }

SdlAudioBackend::~SdlAudioBackend() {
  // A backend whose Open failed holds no mixer or audio subsystem to give back.
  if (!open_) return;
  for (int ch = 0; ch < kChannels; ++ch) DropPitch(ch);
  Mix_HaltChannel(-1);
  for (auto& [clip, cached] : chunks_) Mix_FreeChunk(cached.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::Open() {
  bool ok = OpenMixer();
  if (!ok) {
    // No usable device (or the default driver refused): the dummy driver plays into nothing.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ok = OpenMixer();
  }
  if (!ok) return false;
  open_ = true;
  const char* current = SDL_GetCurrentAudioDriver();
  driver_ = current && std::strcmp(current, "dummy") == 0 ? "sdl-dummy" : "sdl";
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(kMusicChannels);  // never picked for anything but music
  Mix_MasterVolume(MIX_MAX_VOLUME);
  Uint16 format = 0;
  if (Mix_QuerySpec(&deviceRate_, &format, &deviceChannels_) == 0 || format != AUDIO_S16SYS) {
    // SetPitch does nothing while the rate is 0.
    deviceRate_ = 0;  // a format the pitch effect does not write: loops play at their own pitch
  }
  Log::Info("audio: SDL_mixer on driver ", current ? current : "?");
  return true;
}

// Chunks are cached by clip address, which stays unique because the entry holds the clip. A failed
// load is not cached, so the next Play tries again.
Mix_Chunk* SdlAudioBackend::ChunkFor(const ClipPtr& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  const std::vector<uint8_t> image = WavImage(*clip);
  SDL_RWops* rw = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Warn("audio: clip \"", clip->name, "\" did not load: ", Mix_GetError());
    return nullptr;
  }
  chunks_[clip.get()] = CachedChunk{clip, chunk};
  return chunk;
}

int SdlAudioBackend::FreeChannel(AudioGroup group) const {
  const int first = group == AudioGroup::Music ? 0 : kMusicChannels;
  const int end = group == AudioGroup::Music ? kMusicChannels : kChannels;
  for (int ch = first; ch < end; ++ch) {
    // Both tests matter: a channel that ended but still has its id waits for Update to report it.
    // With the range full the result is -1 and the new sound is dropped; no playing voice is cut
    // off.
    if (channelVoice_[static_cast<size_t>(ch)] == 0 && !Mix_Playing(ch)) return ch;
  }
  return -1;
}

int SdlAudioBackend::ChannelOf(VoiceId id) const {
  // 0 marks a free slot, so searching for it would find an idle channel.
  if (id == 0) return -1;
  auto it = std::find(channelVoice_.begin(), channelVoice_.end(), id);
  return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

bool SdlAudioBackend::Play(VoiceId id, const ClipPtr& clip, AudioGroup group, float gain, bool loop) {
  if (!open_ || !clip) return false;
  Mix_Chunk* chunk = ChunkFor(clip);
  const int ch = FreeChannel(group);
  if (!chunk || ch < 0) return false;
  Mix_Volume(ch, MixVolume(gain));  // before it starts, so no sample plays at an old volume
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return false;
  channelVoice_[static_cast<size_t>(ch)] = id;
  // Left null for one-shots, which makes SetPitch ignore them.
  channelLoop_[static_cast<size_t>(ch)] = loop ? clip : nullptr;
  return true;
}

void SdlAudioBackend::SetPitch(VoiceId id, float pitch) {
  const int ch = ChannelOf(id);
  if (ch < 0 || deviceRate_ <= 0) return;
  const ClipPtr& clip = channelLoop_[static_cast<size_t>(ch)];
  if (!clip || clip->samples.empty()) return;
  std::unique_ptr<PitchedVoice>& voice = pitched_[static_cast<size_t>(ch)];
  if (!voice) {
    voice = std::make_unique<PitchedVoice>();
    voice->clip = clip;
    // Clip samples per device frame: a 22050 Hz clip on a 44100 Hz device steps by 0.5.
    voice->step = static_cast<double>(clip->sampleRate) / deviceRate_;
    voice->channels = std::max(deviceChannels_, 1);
    voice->pitch.store(pitch);
    if (Mix_RegisterEffect(ch, &PitchedVoice::Render, nullptr, voice.get()) == 0) {
      // Registration failed: the loop goes on at its own pitch, and the next SetPitch tries again.
      voice.reset();
      return;
    }
  }
  voice->pitch.store(pitch, std::memory_order_relaxed);
}

void SdlAudioBackend::DropPitch(int ch) {
  std::unique_ptr<PitchedVoice>& voice = pitched_[static_cast<size_t>(ch)];
  // Taken off the channel (under the mixer's lock) before it goes.
  if (voice) Mix_UnregisterEffect(ch, &PitchedVoice::Render);
  // Only now can the audio thread no longer reach this state.
  voice.reset();
  channelLoop_[static_cast<size_t>(ch)] = nullptr;
}

void SdlAudioBackend::SetGain(VoiceId id, float gain) {
  if (const int ch = ChannelOf(id); ch >= 0) Mix_Volume(ch, MixVolume(gain));
}

void SdlAudioBackend::Pause(VoiceId id) {
  if (const int ch = ChannelOf(id); ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::Resume(VoiceId id) {
  if (const int ch = ChannelOf(id); ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::Stop(VoiceId id) {
  if (const int ch = ChannelOf(id); ch >= 0) {
    DropPitch(ch);
    Mix_HaltChannel(ch);
    channelVoice_[static_cast<size_t>(ch)] = 0;
  }
}

void SdlAudioBackend::Update(double, std::vector<VoiceId>& finished) {
  // Paused channels still count as playing, so only voices that ended show up here.
  for (int ch = 0; ch < kChannels; ++ch) {
    VoiceId& id = channelVoice_[static_cast<size_t>(ch)];
    if (id != 0 && !Mix_Playing(ch)) {
      // Reported before the slot is cleared, since `id` refers to the slot itself.
      finished.push_back(id);
      id = 0;
      DropPitch(ch);
    }
  }
}

void SdlAudioBackend::StopAll() {
  if (open_) {
    for (int ch = 0; ch < kChannels; ++ch) DropPitch(ch);
    Mix_HaltChannel(-1);
  }
  // The ids are gone, so Update will not report these voices as finished.
  std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
}

void InstallAudioBackend(bool headless) {
  if (!headless) {
    auto sdl = std::make_unique<SdlAudioBackend>();
    if (sdl->Open()) {
      Audio::SetBackend(std::move(sdl));
      return;
    }
    Log::Warn("audio: no device; sound is recorded, not played");
  }
  Audio::SetBackend(std::make_unique<SilentAudioBackend>());
}

void ShutdownAudioBackend() { Audio::SetBackend(nullptr); }

}  // namespace tarvelo
