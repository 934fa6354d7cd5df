// A test hook, for the browser tests only (web/tests/): the page built for them (the
// browser build's test-page/, MAROVANE_WEB_TEST_HOOKS) may be given input to play frame
// by frame and a seed. Until that input has been played, every game frame
// moves the clock on by its LagCount's 20 ms, and the seed is taken as the headless host
// takes it, so that the game in the page reaches the very frames a replay of the same
// input reaches on the headless host.
#pragma once

#include <cstdint>
#include <optional>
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

// What the page's test hook gives: a seed, and input to play first, frame by frame.
struct TPageTestHook {
  std::optional<uint64_t> Seed;
  bool PlaysInput = false;
  std::vector<TTestCommand> Commands;
  int64_t Frames = 0;
};
// The hook as the page gave it: from web_test_hooks.cpp in the tests' page; a page built
// for players links web_no_test_hooks.cpp instead, and has none, whatever its address
// says.
TPageTestHook ReadPageTestHook();
