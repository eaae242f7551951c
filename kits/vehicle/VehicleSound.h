#pragma once
// A car's own sounds, on the car beside its VehicleController: the engine (a loop whose pitch
// follows the engine's speed through the gears), tyre squeal while the tyres slide, and a knock
// as loud as the hit. All play as sound effects (at the effects volume). The player's car plays
// at `volume`; any other car at `trafficVolume`, fading out with its distance from the listener
// (the main camera) and silent beyond `hearingDistance`, so only the traffic close by is heard.
// The clips are the kit's own, made from recipes the first time a car needs them.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "kits/audio/AudioBackend.h"

namespace tarvelo {

class VehicleController;

class VehicleSound : public Component {
  TARVELO_COMPONENT(VehicleSound)

 public:
  float volume = 1;
  float trafficVolume = 0.35f;
  float hearingDistance = 45;   // metres
  float idlePitch = 0.7f;       // engine pitch at idle; `maxPitch` at the top of each gear
  float maxPitch = 2.0f;
  int gears = 5;
  float squealFrom = 1.5f;      // m/s of sideways tyre slide where the squeal starts
  float squealFull = 5;         // ... and where it is loudest
  float knockFrom = 2;          // m/s of impact speed where a knock starts to sound
  float knockFull = 14;         // ... and where it is loudest

  // 0 idle .. 1 the top of a gear, as the engine sound plays it now.
  float EngineSpeed() const { return revs_; }
  VoiceId EngineVoice() const { return engine_; }
  VoiceId SquealVoice() const { return squeal_; }
  // The share of `volume` this car is heard at from where the listener is (1 the player's car).
  float Audibility() const;

  void OnCreated() override;
  void OnDeactivated() override;
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  float TargetRevs(const VehicleController& car) const;
  void StopVoices();

  // A copy plays nothing yet: the voices are this car's own.
  Handle<VehicleController> car_;
  Fresh<VoiceId> engine_;
  Fresh<VoiceId> squeal_;
  Fresh<float> revs_;
  Fresh<float> squealQuiet_;  // seconds the squeal has been silent
};

}  // namespace tarvelo
