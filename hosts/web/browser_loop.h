// The browser's loop: the game's frames run from the browser's animation frames, since a
// page cannot be made to wait.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Calls `tick` from the browser's animation frames until StopBrowserLoop: once for every
// game frame that is due, 20 ms of real time each (0, 1 or 2 an animation frame at 60 Hz,
// 0 or 1 at 120 Hz and more), with the host's clock moved on to that frame first, so that
// the frame timer runs it with a LagCount of 1; or once with the clock standing, for the
// events, when none is. Frames owed for more than a quarter of a second are dropped, and
// none run or are owed while the page is hidden or its window is not in front. The
// picture is shown once an animation frame. The call comes back at once; the page runs
// on.
void RunBrowserLoop(std::function<uint32_t()> tick);
// Stops the loop, and lets go of the host: the game that the loop ran is ending.
void StopBrowserLoop();

// Runs `steps` one after another, each in a task of its own once the browser has had its
// turn (its input, its painting), so that getting a game ready never holds a slow phone's
// page for long at a time. The call comes back at once.
void RunInTurns(std::vector<std::function<void()>> steps);
