// The building blocks every sound is made of: a noise source, oscillators, filters,
// envelopes and a small reverb. Signals are plain vectors of doubles at the game's sample
// rate, nominally within -1 .. 1; mastering turns them into samples at the very end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "assets/sound_catalogue.h"

namespace wavegen {

using TSignal = std::vector<double>;

inline constexpr double SampleRate = WaveSampleRate;
inline constexpr double TwoPi = 2.0 * std::numbers::pi;

inline double SecondsAt(size_t sample) { return double(sample) / SampleRate; }
inline size_t SampleAt(double seconds) { return size_t(seconds * SampleRate + 0.5); }
double MidiToHz(double note);

// Our own generator rather than <random>'s distributions, whose output the standard
// leaves to each library: the same seed must give the same recording everywhere.
class TNoise {
 public:
  explicit TNoise(uint64_t seed);
  double White();                           // uniform in -1 .. 1
  double Uniform(double low, double high);  // uniform in low .. high
  int Below(int count);                     // 0 .. count - 1

 private:
  uint64_t State;
};

// A state-variable filter in trapezoidal form: it stays stable and quiet while its
// cutoff sweeps every sample, which the swells, the roar and the bite all do.
class TStateVariableFilter {
 public:
  struct TOutputs {
    double Low;
    double Band;
    double High;
  };
  void Tune(double cutoffHz, double resonance);
  TOutputs Step(double input);

 private:
  double G = 0.0;
  double K = 1.4;
  double State1 = 0.0;
  double State2 = 0.0;
};

class TOnePoleLowPass {
 public:
  explicit TOnePoleLowPass(double cutoffHz);
  double Step(double input);

 private:
  double Coefficient;
  double Value = 0.0;
};

// Band-limited saw and pulse: plain ones alias badly at 22050 Hz, worst on the high notes.
class TBandLimitedOscillator {
 public:
  double Saw(double frequencyHz);
  double Pulse(double frequencyHz, double width);

 private:
  double Phase = 0.0;
};

// Smooth 0 -> 1 over 0 .. 1, flat at both ends, so envelopes built from it never click.
double SmoothStep(double x);
// 0 before start, rising over attack seconds, then falling exponentially with time
// constant decay.
double AttackDecay(double t, double attack, double decay);
// A note's envelope: attack, exponential decay towards sustain while held, then a smooth
// release of the level it had reached.
double NoteEnvelope(double t, double held, double attack, double decay, double sustain, double release);

// Adds event into target from sample start on; with wrap, what runs past the end comes
// back at the start, which is how the looped wave stays seamless.
void AddAt(TSignal& target, const TSignal& event, size_t start, double gain = 1.0, bool wrap = false);

// Fades the last seconds of the signal smoothly to nothing.
void FadeOut(TSignal& signal, double seconds);

// A short bubble: a sine whose pitch rises as it rings down.
TSignal MakeBubble(double frequencyHz, double seconds, double rise);

// A small Schroeder reverb: four combs into two all-passes. Gives the music and the
// calls a little water around them.
void AddReverb(TSignal& signal, double wet, double roomSeconds);

}  // namespace wavegen
