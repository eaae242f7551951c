#pragma once
// Game time. Frame time is real frame time scaled by the time scale; the physics runs in
// fixed steps of scaled time. A fixed frame time makes a headless run repeatable.
#include <cstdint>

namespace tarvelo {

class Time {
 public:
  static float DeltaTime() { return s_.deltaTime; }
  static float UnscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static double TimeSinceStart() { return s_.time; }          // scaled
  static double RealTimeSinceStart() { return s_.realTime; }  // unscaled
  static float FixedDeltaTime() { return s_.fixedDeltaTime; }
  static void SetFixedDeltaTime(float dt) { s_.fixedDeltaTime = dt > 0 ? dt : s_.fixedDeltaTime; }
  static float TimeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static uint64_t FrameCount() { return s_.frameCount; }
  // 0 means real frame times are used.
  static float FixedFrameTime() { return s_.fixedFrameTime; }
  static void SetFixedFrameTime(float dt) { s_.fixedFrameTime = dt > 0 ? dt : 0; }
  // The longest scaled frame the game sees, so a stall does not fire a burst of physics steps.
  static float MaximumDeltaTime() { return s_.maximumDeltaTime; }
  // Inside a physics step DeltaTime() reads the fixed step.
  static bool InPhysicsStep() { return s_.inPhysicsStep; }
  // Share of a fixed step the frame is past the last physics step, for smooth drawing.
  static float PhysicsAlpha() { return s_.physicsAlpha; }

  // Called by the runtime.
  static void BeginFrame(double realDt);
  static void BeginPhysicsStep();
  static void EndPhysicsStep();
  static void SetPhysicsAlpha(float alpha) { s_.physicsAlpha = alpha; }
  static void Reset();

 private:
  struct State {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float frameDeltaTime = 0;
    double time = 0;
    double realTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    uint64_t frameCount = 0;
    float fixedFrameTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inPhysicsStep = false;
    float physicsAlpha = 0;
  };
  static State s_;
};

}  // namespace tarvelo
