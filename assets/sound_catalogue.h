// The eleven recordings of DXWaveList1, by item: their format, their length and the two
// play settings of each item. The recordings themselves are made by tools/wavegen, which
// takes the lengths from here so that the two can never disagree.
#pragma once

#include <cstdint>

// The waves of DXWaveList1 by what the game plays them for. Some serve twice.
enum TWave : int32_t {
  WaveAmbient = 0,        // the sea, every ScreenHeight frames of play
  WaveRandomAmbient = 1,  // now and then in play
  WaveTakenByShark = 2,   // a creature taken by the shark
  WaveEaten = 3,          // a creature eaten; also the shark bitten
  WaveSharkSinking = 4,   // the beaten shark, looped until it has sunk out
  WaveGrowth = 5,         // the player's fish grows; also confirms a typed name
  WaveGameOverMusic = 6,
  WaveRoar = 7,         // the shark's roar; also the title sound
  WavePlayerEaten = 8,  // the player's fish caught
  WaveCrabJump = 9,
  WaveCrabEaten = 10,  // eaten by the player's fish, a life gained
};
inline constexpr int32_t WaveCount = 11;

struct TWaveEntry {
  int Index;            // item of DXWaveList1
  int Bits;             // 8 = unsigned samples centred on 128, 16 = signed little-endian
  int Samples;          // one channel at WaveSampleRate
  bool Looped;          // repeats until stopped; playing it again restarts it
  int MaxPlayingCount;  // copies that may sound at once, 0 = no limit
};

inline constexpr TWaveEntry WaveCatalogue[11] = {
    {0, 8, 83996, false, 0},   // ambient sound of the sea
    {1, 8, 40480, false, 0},   // random ambient sound
    {2, 16, 24436, false, 0},  // a creature taken by the shark
    {3, 8, 7084, false, 0},    // a creature eaten; the shark bitten
    {4, 8, 33396, true, 5},    // the beaten shark sinking, repeated until it has sunk out
    {5, 8, 40986, false, 0},   // growth; also confirms a typed high-score name
    {6, 8, 523252, false, 0},  // game-over music
    {7, 8, 57728, false, 0},   // the shark's roar; also the title sound
    {8, 8, 30063, false, 0},   // the player's fish eaten
    {9, 8, 3721, false, 0},    // the crab's jump
    {10, 8, 14408, false, 0},  // the crab eaten by the player's fish, a life gained
};

inline constexpr int WaveSampleRate = 22050;
