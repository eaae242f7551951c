#include "kits/vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "kits/audio/Audio.h"
#include "kits/audio/ClipSynth.h"
#include "kits/vehicle/PlayerCar.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {
namespace {

float ClampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }

ToneRecipe Tone(Wave wave, float frequency, float gain, float lowpass, float length) {
  ToneRecipe t;
  t.wave = wave;
  t.frequency = frequency;
  t.gain = gain;
  t.lowpass = lowpass;
  t.length = length;
  t.attack = 0;
  t.release = 0;
  return t;
}

// A clip that loops without a click: its last 30 ms are faded into its first.
ClipPtr Looped(ClipPtr made) {
  auto clip = std::make_shared<AudioClip>(*made);
  const size_t fade = static_cast<size_t>(clip->sampleRate * 0.03);
  std::vector<float>& s = clip->samples;
  if (s.size() <= fade * 2) return clip;
  const size_t tail = s.size() - fade;
  for (size_t i = 0; i < fade; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(fade);
    s[i] = s[tail + i] * (1 - t) + s[i] * t;
  }
  s.resize(tail);
  return clip;
}

// A low growl: a saw and a square an octave apart over a little rumble. The pitch change of
// the voice makes it rev.
const ClipPtr& EngineClip() {
  static const ClipPtr clip = [] {
    ClipRecipe r;
    r.length = 1.0f;
    r.tones = {Tone(Wave::Saw, 55, 0.45f, 900, 1.03f), Tone(Wave::Square, 110, 0.18f, 650, 1.03f),
               Tone(Wave::Noise, 0, 0.08f, 400, 1.03f)};
    return Looped(Synthesize(r, "VehicleEngine"));
  }();
  return clip;
}

// A tyre's squeal: a high whine that wavers, with hiss.
const ClipPtr& SquealClip() {
  static const ClipPtr clip = [] {
    ClipRecipe r;
    r.length = 1.0f;
    ToneRecipe whine = Tone(Wave::Triangle, 1150, 0.3f, 3000, 1.03f);
    whine.vibrato = 0.6f;
    r.tones = {whine, Tone(Wave::Noise, 0, 0.25f, 2500, 1.03f)};
    return Looped(Synthesize(r, "VehicleSqueal"));
  }();
  return clip;
}

// A knock: a thump and a short crunch.
const ClipPtr& KnockClip() {
  static const ClipPtr clip = [] {
    ClipRecipe r;
    ToneRecipe thump = Tone(Wave::Sine, 120, 0.8f, 0, 0.3f);
    thump.endFrequency = 45;
    thump.decay = 12;
    thump.attack = 0.002f;
    thump.release = 0.02f;
    ToneRecipe crunch = Tone(Wave::Noise, 0, 0.5f, 2200, 0.18f);
    crunch.decay = 25;
    crunch.attack = 0.001f;
    crunch.release = 0.02f;
    r.tones = {thump, crunch};
    return Synthesize(r, "VehicleKnock");
  }();
  return clip;
}

}  // namespace

void VehicleSound::OnCreated() { car_ = gameObject().GetComponent<VehicleController>(); }

void VehicleSound::OnDeactivated() { StopVoices(); }

void VehicleSound::StopVoices() {
  Audio::Stop(engine_);
  Audio::Stop(squeal_);
  engine_ = VoiceId{0};
  squeal_ = VoiceId{0};
}

float VehicleSound::Audibility() const {
  const VehicleController* car = car_.Get();
  if (!car) return 0;
  if (car->inputSource == VehicleInputSource::Player) return 1;
  // The listener: the main camera, else the player's car.
  glm::vec3 from(0.0f);
  if (const Camera* camera = Camera::Main()) {
    from = camera->transform().Position();
  } else if (const VehicleController* player = FindPlayerCar()) {
    from = player->transform().Position();
  } else {
    return 0;
  }
  const float d = glm::length(transform().Position() - from);
  if (d >= hearingDistance) return 0;
  const float near = 1 - d / std::max(hearingDistance, 1.0f);
  return trafficVolume * near * near;
}

float VehicleSound::TargetRevs(const VehicleController& car) const {
  const float top = std::max(car.maxSpeed, 1.0f);
  const float v = std::clamp(std::fabs(car.ForwardSpeed()) / top, 0.0f, 1.0f);
  const int n = std::max(gears, 1);
  // Each gear spans an equal share of the top speed; within it the engine climbs from a third
  // of its range to the top, and drops back when the next gear takes over.
  const float inGear = v * static_cast<float>(n) - std::floor(std::min(v * static_cast<float>(n), static_cast<float>(n) - 1e-3f));
  const float rolling = v > 0.01f ? 0.3f + 0.7f * inGear : 0.0f;
  // Standing or crawling, the throttle revs it.
  return std::max(rolling, car.input.throttle * 0.6f);
}

void VehicleSound::OnFrame() {
  VehicleController* car = car_.Get();
  const float heard = Audibility() * volume;
  if (!car || !car->engineRunning || heard <= 0.001f || Time::TimeScale() <= 0) {
    StopVoices();
    return;
  }
  const float dt = Time::DeltaTime();
  *revs_ += (TargetRevs(*car) - revs_) * ClampUnit(dt * 8);
  if (!engine_) engine_ = Audio::PlayLoop(EngineClip(), 0);
  if (engine_) {
    Audio::SetPitch(engine_, idlePitch + (maxPitch - idlePitch) * revs_);
    Audio::SetVolume(engine_, heard * (0.45f + 0.35f * revs_ + 0.2f * car->input.throttle));
  }

  float slide = 0;
  for (const VehicleWheel& w : car->wheels) {
    if (w.isGrounded) slide = std::max({slide, std::fabs(w.sideSlip), w.wheelSlip * squealFull});
  }
  const float squeal = ClampUnit((slide - squealFrom) / std::max(squealFull - squealFrom, 0.1f));
  if (squeal > 0.02f) {
    squealQuiet_ = 0.0f;
    if (!squeal_) squeal_ = Audio::PlayLoop(SquealClip(), 0);
  } else {
    *squealQuiet_ += dt;
  }
  if (squeal_) {
    Audio::SetVolume(squeal_, heard * squeal * 0.8f);
    Audio::SetPitch(squeal_, 0.9f + 0.25f * squeal);
    // Quiet for a while: the channel goes back to the others.
    if (squealQuiet_ > 0.5f) {
      Audio::Stop(squeal_);
      squeal_ = VoiceId{0};
    }
  }
}

void VehicleSound::OnCollisionEnter(const Collision& collision) {
  if (collision.contacts.empty()) return;
  const float impact = std::fabs(glm::dot(collision.relativeVelocity, collision.contacts[0].normal));
  const float loud = ClampUnit((impact - knockFrom) / std::max(knockFull - knockFrom, 0.1f));
  const float heard = Audibility() * volume;
  if (loud > 0 && heard > 0.001f) Audio::PlayOneShot(KnockClip(), heard * (0.25f + 0.75f * loud));
}

TARVELO_REGISTER(VehicleSound) {
  TARVELO_FIELDS(volume, trafficVolume, hearingDistance, idlePitch, maxPitch, gears, squealFrom, squealFull,
                 knockFrom, knockFull);
  t.Range("volume", &VehicleSound::volume, 0.0f, 16.0f);
  t.Range("trafficVolume", &VehicleSound::trafficVolume, 0.0f, 16.0f);
}

}  // namespace tarvelo
