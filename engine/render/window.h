#pragma once
// The game's desktop window: resizable, titled "flail". It starts SDL's video subsystem for as
// long as it lives. It does not read events; the input module pumps SDL's event queue (and
// answers window resizes by asking size() again).
#include <string>

#include "engine/core/math.h"

struct SDL_Window;

namespace flail {

class Window {
 public:
  struct Options {
    std::string title = "flail";
    int width = 1280, height = 720;
    bool resizable = true;
    bool hidden = false;  // tests and tools that only want pixels
  };

  // Throws FatalError when there is no display or SDL cannot open the window.
  Window();
  explicit Window(const Options& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // Size in screen coordinates (the renderer's output size may be larger on high-DPI screens).
  int width() const;
  int height() const;
  Vec2 size() const { return {float(width()), float(height())}; }
  void setTitle(const std::string& title);

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace flail
