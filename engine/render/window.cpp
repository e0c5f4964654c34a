/*
 * Opens one SDL window and ties the video subsystem to its lifetime: the constructor starts the
 * subsystem and the destructor stops it after destroying the window. Sizes are asked from SDL on
 * each call, so they follow resizes.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include "engine/core/error.h"

namespace flail {

Window::Window() : Window(Options{}) {}

Window::Window(const Options& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw FatalError(std::string("cannot start SDL video (is there a display?): ") + SDL_GetError());
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) {
    // The message is copied before the shutdown can change it. The destructor does not run when
    // the constructor throws, so the subsystem is released here.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw FatalError("cannot open a " + std::to_string(o.width) + "x" + std::to_string(o.height) + " window: " + why);
  }
}

Window::~Window() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace flail
