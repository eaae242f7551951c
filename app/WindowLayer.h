#pragma once
// A part of the windowed application that takes SDL events and draws each frame. The window
// loop calls every layer in the order they were added: events, then Draw after the game frame.
#include <SDL.h>

namespace tarvelo {

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;
  // Called once the GL context exists.
  virtual void Init(SDL_Window* /*window*/) {}
  // Returns true when the layer consumed the event.
  virtual bool HandleEvent(const SDL_Event& /*event*/) { return false; }
  // Called before the game frame (input sampling goes here).
  virtual void BeforeFrame() {}
  // Draws into the current framebuffer of size w x h.
  virtual void Draw(int /*width*/, int /*height*/) {}
  virtual void Shutdown() {}
};

}  // namespace tarvelo
