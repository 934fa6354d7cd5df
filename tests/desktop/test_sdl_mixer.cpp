// The limiter that holds a pile of copies under full scale, run on signals made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl_audio.h"

namespace {

const float Ceiling = 0.89125f;  // -1 dBFS, the mixer's ceiling

float PeakOf(const std::vector<float>& samples, size_t from, size_t to) {
  float peak = 0;
  for (size_t i = from; i < to && i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// The limiter on its own, on signals made here: stereo at 44100 frames a second, fed in
// the mixer's blocks of 1024 frames.
enum TLimiterOutcome {
  Untouched,         // comes out as it went in, only late by the look-ahead
  HeldAtTheCeiling,  // a loud signal stays loud: within half a decibel of the ceiling
  UnderTheCeiling,
};

struct TLimiterCase {
  const char* Name;
  std::function<float(size_t frame)> Signal;
  TLimiterOutcome Outcome;
};

void PrintTo(const TLimiterCase& c, std::ostream* os) { *os << c.Name; }

float Sine(size_t frame, double amplitude) {
  return float(amplitude * std::sin(2 * std::numbers::pi * 440.0 * frame / 44100.0));
}

class Limiter : public ::testing::TestWithParam<TLimiterCase> {};

TEST_P(Limiter, HoldsTheMixAtTheCeiling) {
  const TLimiterCase& c = GetParam();
  constexpr size_t Frames = 44100, Block = 1024;
  std::vector<float> in(Frames * 2), out;
  for (size_t frame = 0; frame < Frames; ++frame) in[frame * 2] = in[frame * 2 + 1] = c.Signal(frame);
  out = in;
  TPeakLimiter limiter(44100, 2, Ceiling);
  for (size_t at = 0; at < Frames; at += Block) limiter.Process(&out[at * 2], std::min(Block, Frames - at));

  EXPECT_LE(PeakOf(out, 0, out.size()), Ceiling);
  const size_t late = size_t(limiter.LookAheadFrames()) * 2;
  if (c.Outcome == Untouched) {
    for (size_t i = late; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - late]) << "sample " << i;
  } else if (c.Outcome == HeldAtTheCeiling) {
    EXPECT_GE(PeakOf(out, out.size() - out.size() / 4, out.size()), 0.944f * Ceiling);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , Limiter,
    ::testing::Values(TLimiterCase{"QuietSine", [](size_t f) { return Sine(f, 0.5); }, Untouched},
                      TLimiterCase{"SineJustUnderTheCeiling", [](size_t f) { return Sine(f, 0.89); }, Untouched},
                      TLimiterCase{"SineTwiceFullScale", [](size_t f) { return Sine(f, 2.0); }, HeldAtTheCeiling},
                      TLimiterCase{"QuietThenFiveTimesFullScale",
                                   [](size_t f) { return Sine(f, f < 22050 ? 0.3 : 5.0); }, HeldAtTheCeiling},
                      TLimiterCase{"LoneSpike", [](size_t f) { return f == 30000 ? 4.0f : 0.0f; }, UnderTheCeiling},
                      TLimiterCase{"SpikeOnAQuietSine", [](size_t f) { return f == 30000 ? 4.0f : Sine(f, 0.3); },
                                   UnderTheCeiling}),
    [](const ::testing::TestParamInfo<TLimiterCase>& test) { return std::string(test.param.Name); });

}  // namespace
