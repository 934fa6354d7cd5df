/*
 * Folds words into an FNV-1a hash one byte at a time, low byte first; doubles go in by their bit
 * pattern.
 */
#include "recordings/digest.h"

#include <cstring>

void TDigest::Add(uint64_t word) {
  for (int i = 0; i < 8; ++i) {
    FValue ^= (word >> (8 * i)) & 0xFF;
    FValue *= 0x100000001B3ull;
  }
}

void TDigest::Add(double value) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  Add(bits);
}
