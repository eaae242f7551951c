#pragma once
// Feeds the game from SDL through InputFeed (the one entry play scripts use too): keyboard,
// text typed into the focused field, the mouse as a touch, touch screens, game controllers
// (opened and closed as they come and go; sticks, triggers and buttons) and an accelerometer
// where there is one.
#include <SDL.h>
#include <glm/vec2.hpp>
#include <string>

namespace tarvelo {

class InputCapture {
 public:
  void Init(SDL_Window* window);
  void Shutdown();
  // True when the event was input.
  bool HandleEvent(const SDL_Event& event);
  // Reads the game controller and the sensor once a frame.
  void BeforeFrame();
  // Focus lost: every key and button up, every press dropped.
  void ReleaseAll();

 private:
  // Window coordinates (top-left, points) to screen pixels from the bottom-left.
  glm::vec2 ToScreen(float x, float y) const;
  void OpenController(int deviceIndex);
  void OpenFirstController();
  void CloseController();
  std::string ControllerName() const;

  SDL_Window* window_ = nullptr;
  SDL_GameController* controller_ = nullptr;
  SDL_JoystickID controllerId_ = -1;
  SDL_Sensor* accelerometer_ = nullptr;
  bool mouseHeld_ = false;
};

}  // namespace tarvelo
