/*
 * Implements the building blocks declared in synth.h. The noise source, filters, oscillators and
 * delay lines carry running state, so each instance must be stepped once per sample, in order, for
 * one stream. The envelopes are pure functions of time in seconds, built on SmoothStep so that
 * their joins stay smooth. Everything runs at SampleRate.
 */
#include "tools/wavegen/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wavegen {

// Twelve notes per octave around note 69 at 440 Hz: note 81 gives 880 Hz and note 57 gives 220 Hz.
double MidiToHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

TNoise::TNoise(uint64_t seed) : State(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

double TNoise::White() {
  // xorshift64*: the top 53 bits make a double in 0 .. 1.
  State ^= State >> 12;
  State ^= State << 25;
  State ^= State >> 27;
  const uint64_t mixed = State * 0x2545F4914F6CDD1Dull;
  const double unit = double(mixed >> 11) * (1.0 / 9007199254740992.0);
  return 2.0 * unit - 1.0;
}

double TNoise::Uniform(double low, double high) { return low + (high - low) * (0.5 * White() + 0.5); }

// The min guards against a rounded draw that reaches count itself; with count 4 the result stays
// in 0 .. 3.
int TNoise::Below(int count) { return std::min(count - 1, int(Uniform(0.0, double(count)))); }

void TStateVariableFilter::Tune(double cutoffHz, double resonance) {
  // The cutoff stays under 0.45 of the sample rate because tan grows without bound as it nears
  // half. K is the damping, so more resonance rings longer, and the 0.1 floor caps K at 10.
  const double nyquistSafe = std::clamp(cutoffHz, 10.0, 0.45 * SampleRate);
  G = std::tan(std::numbers::pi * nyquistSafe / SampleRate);
  K = 1.0 / std::max(resonance, 0.1);
}

TStateVariableFilter::TOutputs TStateVariableFilter::Step(double input) {
  // The coefficients are rebuilt from G and K on every step, so Tune may change them between any
  // two samples.
  const double a1 = 1.0 / (1.0 + G * (G + K));
  const double a2 = G * a1;
  const double a3 = G * a2;
  const double v3 = input - State2;
  const double v1 = a1 * State1 + a2 * v3;
  const double v2 = State2 + a2 * State1 + a3 * v3;
  State1 = 2.0 * v1 - State1;
  State2 = 2.0 * v2 - State2;
  return {v2, v1, input - K * v1 - v2};
}

TOnePoleLowPass::TOnePoleLowPass(double cutoffHz) : Coefficient(1.0 - std::exp(-TwoPi * cutoffHz / SampleRate)) {}

double TOnePoleLowPass::Step(double input) {
  Value += Coefficient * (input - Value);
  return Value;
}

namespace {

// The residual that smooths a step of the naive waveform over the two samples around it.
double PolyBlep(double phase, double increment) {
  // Just after the wrap, x runs 0 .. 1 and the residual rises from -1 to 0; just before it, x runs
  // -1 .. 0 and the residual rises from 0 to 1.
  if (phase < increment) {
    const double x = phase / increment;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - increment) {
    const double x = (phase - 1.0) / increment;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

}  // namespace

double TBandLimitedOscillator::Saw(double frequencyHz) {
  const double increment = frequencyHz / SampleRate;
  // The value is taken before the phase advances: with increment 0.01 at phase 0.005, x is 0.5 and
  // the residual is -0.25, so the output is -0.74 rather than -0.99.
  const double value = 2.0 * Phase - 1.0 - PolyBlep(Phase, increment);
  Phase += increment;
  Phase -= std::floor(Phase);
  return value;
}

double TBandLimitedOscillator::Pulse(double frequencyHz, double width) {
  const double increment = frequencyHz / SampleRate;
  // The naive pulse averages 2 * width - 1 over a period, which is -0.5 at width 0.25; the return
  // subtracts it.
  double value = Phase < width ? 1.0 : -1.0;
  value += PolyBlep(Phase, increment);
  double fallPhase = Phase + 1.0 - width;
  fallPhase -= std::floor(fallPhase);
  value -= PolyBlep(fallPhase, increment);
  Phase += increment;
  Phase -= std::floor(Phase);
  // A pulse narrower than a square sits off centre; take that back here.
  return value - (2.0 * width - 1.0);
}

double SmoothStep(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double AttackDecay(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return SmoothStep(t / attack);
  return std::exp(-(t - attack) / decay);
}

double NoteEnvelope(double t, double held, double attack, double decay, double sustain, double release) {
  const auto heldLevel = [&](double at) {
    if (at < attack) return SmoothStep(at / attack);
    return sustain + (1.0 - sustain) * std::exp(-(at - attack) / decay);
  };
  if (t < 0.0) return 0.0;
  if (t < held) return heldLevel(t);
  // The release scales whatever level was reached at held, so a note let go during its attack
  // fades from there instead of jumping.
  return heldLevel(held) * (1.0 - SmoothStep((t - held) / release));
}

void AddAt(TSignal& target, const TSignal& event, size_t start, double gain, bool wrap) {
  const size_t length = target.size();
  for (size_t i = 0; i < event.size(); ++i) {
    size_t at = start + i;
    if (at >= length) {
      if (!wrap) break;
      at %= length;
    }
    target[at] += gain * event[i];
  }
}

void FadeOut(TSignal& signal, double seconds) {
  const size_t length = std::min(SampleAt(seconds), signal.size());
  const size_t start = signal.size() - length;
  for (size_t i = 0; i < length; ++i) {
    // Counting from i + 1 puts the last sample at exactly zero: over four samples the gains are
    // about 0.85, 0.5, 0.15 and 0.
    signal[start + i] *= 1.0 - SmoothStep(double(i + 1) / double(length));
  }
}

TSignal MakeBubble(double frequencyHz, double seconds, double rise) {
  TSignal bubble(SampleAt(seconds));
  double phase = 0.0;
  for (size_t i = 0; i < bubble.size(); ++i) {
    const double t = SecondsAt(i);
    const double progress = t / seconds;
    // Accumulating phase keeps the sweep free of jumps while the pitch climbs to frequencyHz * (1
    // + rise).
    phase += TwoPi * frequencyHz * (1.0 + rise * progress) / SampleRate;
    // The ring dies well before the end, and the last tenth is faded to nothing.
    const double envelope = AttackDecay(t, 0.002, seconds / 4.0) * (1.0 - SmoothStep((progress - 0.9) / 0.1));
    bubble[i] = std::sin(phase) * envelope;
  }
  return bubble;
}

namespace {

class TDelayLine {
 public:
  // The length is at least one so that the modulo is valid. Read returns what was written length
  // writes earlier, so each sample it must come before Write.
  explicit TDelayLine(size_t length) : Buffer(std::max<size_t>(length, 1), 0.0) {}
  double Read() const { return Buffer[Position]; }
  void Write(double value) {
    Buffer[Position] = value;
    Position = (Position + 1) % Buffer.size();
  }

 private:
  std::vector<double> Buffer;
  size_t Position = 0;
};

}  // namespace

void AddReverb(TSignal& signal, double wet, double roomSeconds) {
  // Mutually prime comb lengths keep the echoes from piling up into a pitch.
  constexpr std::array<double, 4> CombSeconds = {0.0297, 0.0371, 0.0411, 0.0437};
  constexpr std::array<double, 2> AllPassSeconds = {0.0050, 0.0017};
  std::vector<TDelayLine> combs;
  std::vector<double> feedback;
  std::vector<TOnePoleLowPass> damping;
  for (const double seconds : CombSeconds) {
    combs.emplace_back(SampleAt(seconds));
    // Each comb loses 60 dB over roomSeconds.
    feedback.push_back(std::pow(10.0, -3.0 * seconds / roomSeconds));
    damping.emplace_back(3500.0);
  }
  std::vector<TDelayLine> allPasses;
  for (const double seconds : AllPassSeconds) allPasses.emplace_back(SampleAt(seconds));

  for (double& sample : signal) {
    double sum = 0.0;
    for (size_t c = 0; c < combs.size(); ++c) {
      const double delayed = combs[c].Read();
      sum += delayed;
      combs[c].Write(sample + feedback[c] * damping[c].Step(delayed));
    }
    double diffused = sum * 0.25;
    for (TDelayLine& allPass : allPasses) {
      const double delayed = allPass.Read();
      const double fed = diffused + 0.5 * delayed;
      allPass.Write(fed);
      diffused = delayed - 0.5 * fed;
    }
    // The signal keeps its length, so any tail past its end is dropped, and the dry sound stays at
    // full level.
    sample += wet * diffused;
  }
}

}  // namespace wavegen
