// Random input for soak runs: a restless player who steers, boosts and stops, starts
// games from the title, types names, pauses now and then and sometimes gives up. It draws
// from a generator of its own, so the game's own random draws stay exactly as they
// would be under a recorded script.
#pragma once

#include <cstdint>
#include <vector>

class THeadlessGame;

class TRandomSteering {
 public:
  explicit TRandomSteering(uint64_t seed);

  // Decides this frame's input from what the screen shows and hands it to the game;
  // returns the LagCount the frame runs with (mostly 1).
  int32_t BeforeFrame(THeadlessGame& game);

 private:
  struct THeldKey {
    uint16_t Key;
    int32_t FramesLeft;  // released when it reaches 0; -1 stays held until the course changes
  };

  uint64_t Next();
  uint32_t Below(uint32_t n);
  bool OneIn(uint32_t n) { return Below(n) == 0; }

  void ReleaseExpired(THeadlessGame& game);
  void Hold(THeadlessGame& game, uint16_t key, int32_t frames);
  void TypeName(THeadlessGame& game);
  void ChangeCourse(THeadlessGame& game);

  uint64_t FState;
  std::vector<THeldKey> FHeld;
  bool FStickUsed = false;
  int32_t FButtonFramesLeft = 0;  // joystick button 1 is let go when this reaches 0
  int32_t FPlanning = 3;          // in four course changes, how many follow a plan
};
