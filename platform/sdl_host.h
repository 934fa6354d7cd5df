// The real host: a full-screen SDL window that shows the back surface letterboxed and
// crisp, the keyboard and game pads, the mixer, and the system's message box.
#pragma once

#include <memory>

#include "platform/host.h"

std::unique_ptr<THost> CreateSdlHost();
