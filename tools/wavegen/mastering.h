// The last steps from a raw synthesized signal to samples that play well side by side:
// centred, without clicks at the edges, at an agreed loudness and never clipped.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/wavegen/synth.h"

namespace wavegen {

struct TLevels {
  double Peak;       // largest magnitude, full scale = 1
  double Rms;        // over the whole signal
  double ActiveRms;  // over the 50 ms blocks within 20 dB of the loudest one
  double Mean;
};

TLevels MeasureLevels(const TSignal& signal);

// Takes out any offset and rumble below hearing. A looped signal is filtered as the
// endless repetition it is, so its seam stays continuous.
void RemoveOffset(TSignal& signal, bool looped);

// A few milliseconds of fade at each end, so that starting or stopping never clicks.
void FadeEdges(TSignal& signal, double seconds);

// Scales to the target loudness (ActiveRms in dBFS), or lower when that would push the
// peak over the ceiling: a quieter sound is better than a clipped one.
// Returns the gain applied.
double SetLoudness(TSignal& signal, double targetDb, double peakCeiling);

std::vector<uint8_t> ToUnsigned8(const TSignal& signal);
std::vector<int16_t> ToSigned16(const TSignal& signal);

double ToDb(double level);

}  // namespace wavegen
