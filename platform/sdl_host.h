// The real host: a full-screen SDL window that shows the back surface letterboxed and
// crisp (sdl_video.h), the keyboard and game pads (sdl_input.h), the mixer
// (sdl_audio.h), and the system's message box.
#pragma once

#include <memory>

#include "platform/host.h"

std::unique_ptr<THost> CreateSdlHost();
