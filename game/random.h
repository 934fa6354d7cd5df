// The game's one random generator. Random(n) draws uniformly from 0 to n - 1; Randomize
// seeds it from the clock (the application's RandomSeed, which a recording records and
// gives back). Tests and replays can fix the seed or script the draws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

int32_t Random(int32_t n);
void Randomize();

// Seeds the generator directly.
void RandSeed(uint64_t seed);

// A source of raw 32-bit draws that takes the generator's place: Random(n) answers
// floor(v * n / 2^32). Returning nothing means the source has run out.
using TRandomSource = std::function<std::optional<uint32_t>()>;
void SetRandomSource(TRandomSource source);

// Results that the next draws give exactly, in order, before the source or generator is
// asked again (each must be below the n it is drawn with).
void ScriptRandom(std::vector<int32_t> results);
void ClearRandomScript();

// Raised when a scripted source runs out.
struct ERandomExhausted {};
