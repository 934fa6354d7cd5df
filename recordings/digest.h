// A digest of the game's state frame after frame (FNV-1a over 64-bit words, the same on
// every machine): a recording claims the digest of its whole game, so that a change of
// its input that changes anything at all in the game is caught, not only one that
// changes the score.
#pragma once

#include <cstdint>

class TDigest {
 public:
  void Add(uint64_t word);
  void Add(int64_t value) { Add(uint64_t(value)); }
  void Add(double value);
  uint64_t Value() const { return FValue; }

 private:
  uint64_t FValue = 0xCBF29CE484222325ull;
};
