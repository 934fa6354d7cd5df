// What the tests of the SDL host ask of SDL itself: the pixels a window shows, a key
// pressed or let go in it as the keyboard would, and the host's events taken as the
// event loop takes them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "components/application.h"
#include "components/host.h"

// The window the host opened: on the dummy display it is the only one.
inline SDL_Window* TheHostsWindow() {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; !window && id < 64; ++id) window = SDL_GetWindowFromID(id);
  return window;
}

// The window's pixels as 0xFFRRGGBB, row by row.
inline std::vector<uint32_t> Shown(SDL_Window* window, int& width, int& height) {
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  SDL_GetRendererOutputSize(renderer, &width, &height);
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4), 0)
      << SDL_GetError();
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000;
  return pixels;
}

// A key event for `window`, queued as SDL queues the keyboard's.
inline void PushKey(SDL_Window* window, SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// Every event the host has for the game now, each also handed to the application as the
// event loop does.
inline std::vector<THostEvent> DrainHostEvents(TApplication& app) {
  std::vector<THostEvent> events;
  THostEvent event;
  while (app.Host().WaitEvent(event, 0)) {
    if (event.Kind == THostEvent::None) continue;
    events.push_back(event);
    app.Dispatch(event);
  }
  return events;
}
