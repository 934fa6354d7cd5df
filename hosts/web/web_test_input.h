// A test hook, for the browser tests only (web/tests/): the page may be given input to
// play frame by frame and a seed. Until that input has been played, every game frame
// moves the clock on by its LagCount's 20 ms, and the seed is taken as the headless host
// takes it, so that the game in the page reaches the very frames a replay of the same
// input reaches on the headless host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/host.h"

struct TTestCommand {
  int64_t Frame = 0;
  THostEvent Event;
  int32_t Lag = 0;  // not an event: the frame runs with this LagCount
};

// One command a line: "F down CODE", "F up CODE", "F axis I VALUE", "F button I 0|1",
// "F lag L", and "frames N", the number of frames to play so.
bool ReadTestInput(const std::string& path, std::vector<TTestCommand>& commands, int64_t& frames);
