/*
 * Each draw comes from the first of three places that has one: results queued by ScriptRandom,
 * then the TRandomSource if set, else the PCG32 generator that RandSeed and Randomize seed.
 */
#include "game/random.h"

#include <cassert>
#include <deque>

#include "components/application.h"

namespace {

// PCG32: small, fast and good enough for a game.
struct TPcg32 {
  uint64_t State = 0x853C49E6748FEA9Bull;
  uint64_t Increment = 0xDA3E39CB94B95BDBull;

  void Seed(uint64_t seed) {
    State = 0;
    Next();
    State += seed;
    Next();
  }
  uint32_t Next() {
    const uint64_t old = State;
    State = old * 6364136223846793005ull + Increment;
    const uint32_t shifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    return (shifted >> rot) | (shifted << ((-rot) & 31));
  }
};

TPcg32 Generator;
TRandomSource Source;
std::deque<int32_t> Scripted;

}  // namespace

int32_t Random(int32_t n) {
  // A scripted result leaves the source and the generator untouched.
  if (!Scripted.empty()) {
    const int32_t result = Scripted.front();
    Scripted.pop_front();
    assert(n <= 0 || result < n);
    return result;
  }
  uint32_t v;
  if (Source) {
    const auto next = Source();
    if (!next) throw ERandomExhausted{};
    v = *next;
  } else {
    v = Generator.Next();
  }
  // A non-positive n still uses up one draw, then gives 0.
  if (n <= 0) return 0;
  // The high 32 bits of v times n fall in 0 to n - 1: v = 2^31 with n = 6 gives 3.
  return int32_t((uint64_t(v) * uint64_t(n)) >> 32);
}

void Randomize() {
  // Through the application, which lets a recorder hear the seed and a recording give it.
  if (Application) Generator.Seed(Application->RandomSeed());
}

void RandSeed(uint64_t seed) { Generator.Seed(seed); }

void SetRandomSource(TRandomSource source) { Source = std::move(source); }

void ScriptRandom(std::vector<int32_t> results) { Scripted.insert(Scripted.end(), results.begin(), results.end()); }

void ClearRandomScript() { Scripted.clear(); }
