/*
 * Measures a signal's levels and reshapes it in place. RemoveOffset high-passes and re-centres it,
 * FadeEdges tapers its ends, and SetLoudness scales it by MeasureLevels' gated RMS and peak.
 * ToUnsigned8 and ToSigned16 then quantize the result evenly about zero.
 */
#include "tools/wavegen/mastering.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wavegen {

// The 1e-9 floor turns silence into -180 dB instead of the negative infinity that log10(0) would
// give.
double ToDb(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

TLevels MeasureLevels(const TSignal& signal) {
  TLevels levels{0.0, 0.0, 0.0, 0.0};
  if (signal.empty()) return levels;
  double sum = 0.0;
  double power = 0.0;
  for (const double sample : signal) {
    levels.Peak = std::max(levels.Peak, std::abs(sample));
    sum += sample;
    power += sample * sample;
  }
  levels.Mean = sum / double(signal.size());
  levels.Rms = std::sqrt(power / double(signal.size()));

  // Loudness as heard: a short effect should not count its silent tail against itself.
  const size_t block = SampleAt(0.05);
  std::vector<double> blockPower;
  for (size_t start = 0; start < signal.size(); start += block) {
    const size_t end = std::min(signal.size(), start + block);
    double blockSum = 0.0;
    for (size_t i = start; i < end; ++i) blockSum += signal[i] * signal[i];
    blockPower.push_back(blockSum / double(end - start));
  }
  // The last block may be shorter and is averaged over its own length. The loudest block always
  // passes the gate, so gatedCount is at least 1.
  const double loudest = *std::max_element(blockPower.begin(), blockPower.end());
  double gatedSum = 0.0;
  size_t gatedCount = 0;
  for (const double p : blockPower) {
    if (p >= loudest * 0.01) {
      gatedSum += p;
      ++gatedCount;
    }
  }
  levels.ActiveRms = std::sqrt(gatedSum / double(gatedCount));
  return levels;
}

void RemoveOffset(TSignal& signal, bool looped) {
  if (signal.empty()) return;
  // A first-order high-pass at 20 Hz. A looped signal runs through it twice and keeps
  // the second pass, whose start has the filter state that the end leaves behind.
  const double coefficient = std::exp(-TwoPi * 20.0 / SampleRate);
  const int passes = looped ? 2 : 1;
  TSignal filtered(signal.size());
  double previousInput = looped ? signal.back() : 0.0;
  double previousOutput = 0.0;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < signal.size(); ++i) {
      // y = a(y' + x - x'). For a loop, x' starts at the last sample, so the seam's jump is the
      // first input step.
      previousOutput = coefficient * (previousOutput + signal[i] - previousInput);
      previousInput = signal[i];
      filtered[i] = previousOutput;
    }
  }
  signal = std::move(filtered);
  // What the filter leaves is a fraction of a step; the mean takes it to the centre.
  const double mean = MeasureLevels(signal).Mean;
  for (double& sample : signal) sample -= mean;
}

void FadeEdges(TSignal& signal, double seconds) {
  // Capped at half the length so the two fades never overlap; a one-sample signal is left alone.
  const size_t length = std::min(SampleAt(seconds), signal.size() / 2);
  for (size_t i = 0; i < length; ++i) {
    const double gain = SmoothStep(double(i) / double(length));
    signal[i] *= gain;
    signal[signal.size() - 1 - i] *= gain;
  }
}

double SetLoudness(TSignal& signal, double targetDb, double peakCeiling) {
  const TLevels levels = MeasureLevels(signal);
  if (levels.Peak <= 0.0) return 1.0;
  // Example: target -16 dB gives 0.158; with ActiveRms 0.05 the gain is 3.17, which would lift a
  // 0.4 peak to 1.27, so a 0.891 ceiling caps the gain at 2.23.
  double gain = std::pow(10.0, targetDb / 20.0) / levels.ActiveRms;
  gain = std::min(gain, peakCeiling / levels.Peak);
  for (double& sample : signal) sample *= gain;
  return gain;
}

std::vector<uint8_t> ToUnsigned8(const TSignal& signal) {
  std::vector<uint8_t> samples(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    // 128 ± 127 keeps codes 1 to 255, even about 128: 0 maps to 128, -1 to 1 and +1 to 255, and
    // louder values clamp.
    const double scaled = std::round(128.0 + 127.0 * signal[i]);
    samples[i] = uint8_t(std::clamp(scaled, 1.0, 255.0));
  }
  return samples;
}

std::vector<int16_t> ToSigned16(const TSignal& signal) {
  std::vector<int16_t> samples(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    const double scaled = std::round(32767.0 * signal[i]);
    samples[i] = int16_t(std::clamp(scaled, -32767.0, 32767.0));
  }
  return samples;
}

}  // namespace wavegen
