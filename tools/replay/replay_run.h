// Runs a replay: builds the game, applies the script's commands before their frames,
// runs the frames, and writes the trace, the chosen pictures and the final state.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/replay/replay_script.h"

// A program-wide variable set by hand just before a frame: a way to reach a scene (a
// grown fish, a high level) without playing up to it, for pictures and experiments.
struct TStateSetting {
  int64_t Frame = 1;
  std::string Name;  // Score, Lives or Level
  int64_t Value = 0;
};
// "F:NAME=VALUE"; nothing when malformed or the name is not one that can be set.
std::optional<TStateSetting> ParseStateSetting(const std::string& text);

struct TReplayOptions {
  uint64_t Seed = 1;
  // Raw draws for Random(n), in place of the generator.
  std::optional<std::vector<uint32_t>> RandomDraws;
  bool Trace = false;
  // Checks the invariants after every frame; the first broken one stops the replay.
  bool Check = false;
  // Random input from a generator of its own, on top of the script's commands.
  std::optional<uint64_t> SteeringSeed;
  TFrameSet SaveFrames;
  std::string SaveFramesFolder;
  std::vector<TStateSetting> Settings;
};

enum TReplayExit : int {
  ReplaySucceeded = 0,
  ReplayInvariantBroken = 1,
  ReplayMalformed = 2,
  ReplayOutOfRandomDraws = 3,
};

// Runs the whole replay in the current folder (where the high-score file lives). The
// trace and the final state go to `out`, complaints to `err`.
TReplayExit RunReplay(const TReplayScript& script, const TReplayOptions& options, std::ostream& out, std::ostream& err);
