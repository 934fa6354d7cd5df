#include "tools/wavegen/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wavegen {

namespace {

constexpr double Pi = std::numbers::pi;

// A band-pass of unit gain at its centre, whatever its resonance.
double BandPass(TStateVariableFilter& filter, double input, double resonance) {
  return filter.Step(input).Band / resonance;
}

// A struck bell for the jingles: frequency modulation that is bright at the strike and
// mellows as it rings, with a quiet fourth partial for the glassy tinkle.
TSignal MakeBellNote(double frequencyHz, double seconds, double decay) {
  TSignal note(SampleAt(seconds));
  double phase = 0.0;
  double tinkle = 0.0;
  // High notes get fewer overtones, or those would fold back below the top of the band
  // as out-of-tune whistles.
  const double brightness = std::min(1.0, 2500.0 / frequencyHz);
  const double tinkleLevel = 4.0 * frequencyHz < 0.45 * SampleRate ? 0.2 : 0.0;
  for (size_t i = 0; i < note.size(); ++i) {
    const double t = SecondsAt(i);
    const double index = brightness * (0.3 + 1.4 * std::exp(-t / 0.08));
    phase += TwoPi * frequencyHz / SampleRate;
    tinkle += TwoPi * 4.0 * frequencyHz / SampleRate;
    const double body = std::sin(phase + index * std::sin(phase));
    const double glass = tinkleLevel * std::sin(tinkle) * std::exp(-t / (decay * 0.3));
    note[i] = (body + glass) * AttackDecay(t, 0.003, decay);
  }
  FadeOut(note, seconds * 0.15);
  return note;
}

// A crunch of the bite: the jaws' thump, the snap of the teeth and a rattle of tiny
// cracks, each a burst of noise through its own band.
void AddChomp(TSignal& out, TNoise& noise, double startSeconds, double level) {
  TSignal chomp(SampleAt(0.42));
  double thumpPhase = 0.0;
  TStateVariableFilter snapFilter;
  snapFilter.Tune(1800.0, 0.7);
  TStateVariableFilter tearFilter;
  tearFilter.Tune(700.0, 0.9);
  for (size_t i = 0; i < chomp.size(); ++i) {
    const double t = SecondsAt(i);
    const double thumpHz = 50.0 + 100.0 * std::exp(-t / 0.04);
    thumpPhase += TwoPi * thumpHz / SampleRate;
    const double thump = 0.9 * std::sin(thumpPhase) * AttackDecay(t, 0.002, 0.07);
    const double snap = 0.7 * snapFilter.Step(noise.White()).High * AttackDecay(t, 0.0005, 0.01);
    const double tear = 0.5 * BandPass(tearFilter, noise.White(), 0.9) * AttackDecay(t - 0.01, 0.01, 0.09);
    chomp[i] = thump + snap + tear;
  }

  for (double at = 0.004; at < 0.3; at += noise.Uniform(0.004, 0.017)) {
    const double grainSeconds = noise.Uniform(0.004, 0.014);
    const double resonance = noise.Uniform(1.5, 4.0);
    const double grainLevel = noise.Uniform(0.35, 1.0) * std::exp(-at / 0.11);
    TStateVariableFilter grainFilter;
    grainFilter.Tune(noise.Uniform(800.0, 4500.0), resonance);
    TSignal grain(SampleAt(grainSeconds));
    for (size_t i = 0; i < grain.size(); ++i) {
      const double t = SecondsAt(i);
      grain[i] = BandPass(grainFilter, noise.White(), resonance) * AttackDecay(t, 0.0005, grainSeconds / 3.0);
    }
    FadeOut(grain, grainSeconds * 0.2);
    AddAt(chomp, grain, SampleAt(at), 1.6 * grainLevel);
  }
  FadeOut(chomp, 0.05);
  AddAt(out, chomp, SampleAt(startSeconds), level);
}

// A note of the extra-life jingle: a narrow pulse with a bell-clear octave above it and a
// square an octave below, the sound of a little fanfare.
void AddChipNote(TSignal& out, double startSeconds, double heldSeconds, double note, double gain, bool vibrato) {
  const double frequencyHz = MidiToHz(note);
  const double release = 0.03;
  TSignal voice(SampleAt(heldSeconds + release));
  TBandLimitedOscillator lead;
  TBandLimitedOscillator octaveBelow;
  double octaveAbovePhase = 0.0;
  TOnePoleLowPass soften(5000.0);
  TOnePoleLowPass softenMore(7000.0);
  for (size_t i = 0; i < voice.size(); ++i) {
    const double t = SecondsAt(i);
    const double wobble = vibrato ? 1.0 + 0.012 * SmoothStep((t - 0.06) / 0.08) * std::sin(TwoPi * 6.5 * t) : 1.0;
    const double hz = frequencyHz * wobble;
    octaveAbovePhase += TwoPi * 2.0 * hz / SampleRate;
    const double tone =
        lead.Pulse(hz, 0.25) + 0.35 * std::sin(octaveAbovePhase) + 0.45 * octaveBelow.Pulse(0.5 * hz, 0.5);
    voice[i] = softenMore.Step(soften.Step(tone)) * NoteEnvelope(t, heldSeconds, 0.003, 0.12, 0.65, release);
  }
  AddAt(out, voice, SampleAt(startSeconds), gain);
}

}  // namespace

TSignal MakeSeaWash(size_t sampleCount) {
  TNoise noise(100);
  TSignal out(sampleCount);
  const double duration = SecondsAt(sampleCount);
  TStateVariableFilter water;
  TStateVariableFilter foam;
  foam.Tune(2600.0, 0.9);
  TOnePoleLowPass deep1(70.0);
  TOnePoleLowPass deep2(70.0);
  const auto swellAt = [](double u) {
    // Rises for the first 40 % and draws back more slowly, as a wave on the shore does.
    if (u <= 0.0 || u >= 1.0) return 0.0;
    const double s = std::sin(Pi * std::pow(u, 0.72));
    return s * s;
  };
  for (size_t i = 0; i < sampleCount; ++i) {
    const double t = SecondsAt(i);
    const double u = t / duration;
    const double swell = swellAt(u) * (1.0 + 0.12 * std::sin(TwoPi * 0.8 * t));
    water.Tune(160.0 + 650.0 * swell, 0.8);
    const double body = water.Step(noise.White()).Low * swell;
    const double rumble = 3.0 * deep2.Step(deep1.Step(noise.White())) * (0.15 + 0.85 * swell);
    // The foam follows the water's peak a little late, where the wave breaks.
    const double foamSwell = swellAt((u - 0.12) / 0.88);
    const double fizz = 0.12 * BandPass(foam, noise.White(), 0.9) * foamSwell * foamSwell;
    out[i] = body + rumble + fizz;
  }
  return out;
}

TSignal MakeBubbleRun(size_t sampleCount) {
  TNoise noise(101);
  TSignal out(sampleCount);
  const double duration = SecondsAt(sampleCount);
  const double runEnd = duration - 0.45;
  for (double at = 0.06; at < runEnd;) {
    const double progress = at / runEnd;
    // The stream swells in and thins out as it passes, and the bubbles shrink and rise in
    // pitch as they go up.
    const double level = (0.35 + 0.65 * std::sin(Pi * progress)) * noise.Uniform(0.5, 1.0);
    const double pitch = noise.Uniform(450.0, 900.0) * (1.0 + 0.6 * progress);
    const TSignal bubble = MakeBubble(pitch, noise.Uniform(0.05, 0.11), noise.Uniform(0.4, 1.0));
    AddAt(out, bubble, SampleAt(at), level);
    at += noise.Below(4) == 0 ? noise.Uniform(0.012, 0.025) : noise.Uniform(0.04, 0.13);
  }
  TStateVariableFilter bed;
  bed.Tune(400.0, 0.7);
  for (size_t i = 0; i < sampleCount; ++i) {
    const double u = SecondsAt(i) / duration;
    out[i] += 0.15 * bed.Step(noise.White()).Low * std::sin(Pi * u);
  }
  AddReverb(out, 0.35, 0.6);
  // Heard from afar: the water has taken the top off.
  TOnePoleLowPass distance(3000.0);
  for (double& sample : out) sample = distance.Step(sample);
  FadeOut(out, 0.1);
  return out;
}

TSignal MakeSharkBite(size_t sampleCount) {
  TNoise noise(102);
  TSignal out(sampleCount);
  AddChomp(out, noise, 0.0, 1.0);
  AddChomp(out, noise, 0.36, 0.75);
  // A swirl of water closes over the catch.
  TStateVariableFilter swirl;
  for (size_t i = 0; i < sampleCount; ++i) {
    const double t = SecondsAt(i);
    swirl.Tune(300.0 + 200.0 * std::sin(TwoPi * 3.0 * t), 1.5);
    out[i] += 0.12 * BandPass(swirl, noise.White(), 1.5) * AttackDecay(t - 0.45, 0.08, 0.15);
  }
  FadeOut(out, 0.1);
  return out;
}

TSignal MakeGulp(size_t sampleCount) {
  TNoise noise(103);
  TSignal out(sampleCount);
  double glPhase = 0.0;
  double ulpPhase = 0.0;
  TStateVariableFilter splash;
  splash.Tune(1200.0, 1.0);
  for (size_t i = 0; i < sampleCount; ++i) {
    const double t = SecondsAt(i);
    // "Gl": a bloop that rises, the mouth closing on the morsel.
    const double glHz = 200.0 * std::pow(3.0, std::min(t, 0.11) / 0.11);
    glPhase += TwoPi * glHz / SampleRate;
    const double gl = (std::sin(glPhase) + 0.25 * std::sin(2.0 * glPhase)) * AttackDecay(t, 0.004, 0.035) *
                      (1.0 - SmoothStep((t - 0.09) / 0.03));
    // "Ulp": a lower one that falls, the swallow.
    const double ulpT = t - 0.085;
    const double ulpHz = 150.0 + 270.0 * std::exp(-std::max(ulpT, 0.0) / 0.07);
    if (ulpT > 0.0) ulpPhase += TwoPi * ulpHz / SampleRate;
    const double ulp = 0.9 * std::sin(ulpPhase) * AttackDecay(ulpT, 0.006, 0.06);
    const double drop = 0.3 * BandPass(splash, noise.White(), 1.0) * AttackDecay(ulpT, 0.001, 0.02);
    out[i] = gl + ulp + drop;
  }
  FadeOut(out, 0.04);
  return out;
}

TSignal MakeSinkingShark(size_t sampleCount) {
  // An endlessly falling tone: octaves that all glide down one octave per loop, faded in
  // at the top and out at the bottom. At the seam every octave has become the one below
  // it, with that one's level and, by the start phases chosen here, its phase; so the end
  // runs into the start without a seam, however often it repeats.
  constexpr int Octaves = 7;
  constexpr double LowestHz = 30.0;
  const double loopSeconds = SecondsAt(sampleCount);
  const double phaseScale = TwoPi * LowestHz * loopSeconds / std::numbers::ln2;
  std::array<double, Octaves> startPhase{};
  for (int i = Octaves - 1; i >= 1; --i) {
    startPhase[i - 1] = std::fmod(startPhase[i] + phaseScale * std::exp2(i), TwoPi);
  }

  TSignal out(sampleCount);
  for (size_t s = 0; s < sampleCount; ++s) {
    const double fall = SecondsAt(s) / loopSeconds;
    double tone = 0.0;
    for (int i = 0; i < Octaves; ++i) {
      const double octave = i + 1 - fall;
      const double weight = std::pow(std::sin(Pi * octave / Octaves), 2.0);
      const double phase = startPhase[i] + phaseScale * std::exp2(i + 1) * (1.0 - std::exp2(-fall));
      tone += weight * (std::sin(phase) + 0.25 * std::sin(3.0 * phase));
    }
    // Three slow wobbles per loop, whole periods so that they meet at the seam too.
    const double wobble = 1.0 - 0.3 * (0.5 - 0.5 * std::cos(TwoPi * 3.0 * fall));
    out[s] = 0.3 * tone * wobble;
  }

  // Dark water rushing past, filtered round the loop twice so that the filter's state at
  // the start is the one the end leaves behind.
  TNoise noise(104);
  TSignal rush(sampleCount);
  for (double& sample : rush) sample = noise.White();
  TStateVariableFilter rushFilter;
  rushFilter.Tune(220.0, 0.7);
  TSignal rushFiltered(sampleCount);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t s = 0; s < sampleCount; ++s) rushFiltered[s] = rushFilter.Step(rush[s]).Low;
  }
  AddAt(out, rushFiltered, 0, 2.0);

  // Bubbles escaping from the beaten shark; those that ring past the end finish at the start.
  for (int b = 0; b < 4; ++b) {
    const double at = (b + noise.Uniform(0.1, 0.8)) * loopSeconds / 4.0;
    const TSignal bubble = MakeBubble(noise.Uniform(500.0, 1100.0), noise.Uniform(0.07, 0.12), 0.8);
    AddAt(out, bubble, SampleAt(at), 0.35, true);
  }
  return out;
}

TSignal MakeGrowthJingle(size_t sampleCount) {
  TSignal out(sampleCount);
  // Up two octaves of C major, then the top chord rings.
  constexpr std::array<double, 7> Arpeggio = {72, 76, 79, 84, 88, 91, 96};
  constexpr double Step = 0.075;
  for (size_t k = 0; k < Arpeggio.size(); ++k) {
    AddAt(out, MakeBellNote(MidiToHz(Arpeggio[k]), 0.7, 0.22), SampleAt(0.02 + Step * k), 0.55 + 0.05 * double(k));
  }
  const double chordAt = 0.02 + Step * Arpeggio.size();
  constexpr std::array<double, 4> Chord = {84, 88, 91, 96};
  for (size_t k = 0; k < Chord.size(); ++k) {
    AddAt(out, MakeBellNote(MidiToHz(Chord[k]), 1.25, 0.4), SampleAt(chordAt + 0.012 * k), 0.45);
  }
  // A soft glide under the arpeggio, the fish swelling.
  double glidePhase = 0.0;
  for (size_t i = 0; i < SampleAt(chordAt + 0.05); ++i) {
    const double t = SecondsAt(i);
    glidePhase += TwoPi * 260.0 * std::pow(4.0, t / chordAt) / SampleRate;
    out[i] += 0.2 * std::sin(glidePhase) * SmoothStep(t / 0.1) * (1.0 - SmoothStep((t - chordAt + 0.1) / 0.15));
  }
  // Sparkles over the ringing chord.
  constexpr std::array<double, 4> Sparkles = {100, 103, 98, 105};
  for (size_t k = 0; k < Sparkles.size(); ++k) {
    AddAt(out, MakeBellNote(MidiToHz(Sparkles[k]), 0.3, 0.08), SampleAt(chordAt + 0.09 + 0.11 * k), 0.18);
  }
  FadeOut(out, 0.3);
  return out;
}

TSignal MakeSharkRoar(size_t sampleCount) {
  TNoise noise(107);
  TSignal out(sampleCount);
  const double duration = SecondsAt(sampleCount);
  const double roarEnd = duration - 0.35;  // leaves the cave's echo room to die away
  TBandLimitedOscillator saw;
  TBandLimitedOscillator square;
  double subPhase = 0.0;
  double growlPhase = 0.0;
  TOnePoleLowPass jitterSlow(6.0);
  TOnePoleLowPass jitterSmooth(6.0);
  TStateVariableFilter mouth;
  TStateVariableFilter breathFilter;
  breathFilter.Tune(600.0, 0.8);
  for (size_t i = 0; i < sampleCount; ++i) {
    const double t = SecondsAt(i);
    const double level = SmoothStep(t / 0.18) * (1.0 - SmoothStep((t - 1.2) / (roarEnd - 1.2)));
    // A throat is never steady: the pitch wanders and the growl's rate with it.
    const double jitter = 25.0 * jitterSmooth.Step(jitterSlow.Step(noise.White()));
    const double pitch = 52.0 + 22.0 * SmoothStep(t / 0.45) - 26.0 * SmoothStep((t - 0.6) / 1.9);
    const double hz = pitch * (1.0 + 0.05 * jitter);
    subPhase += TwoPi * 0.5 * hz / SampleRate;
    growlPhase += TwoPi * (23.0 + 6.0 * jitter) / SampleRate;
    const double growl = 0.55 + 0.45 * std::sin(growlPhase);
    const double source = 0.6 * saw.Saw(hz) + 0.4 * square.Pulse(hz * 1.005, 0.5) + 0.7 * std::sin(subPhase);
    // The jaws open wide at once, then close a little as the breath runs out.
    const double open = SmoothStep(t / 0.35) * (1.0 - 0.6 * SmoothStep((t - 0.5) / 1.6));
    mouth.Tune(220.0 + 1300.0 * open, 2.5);
    const double voiced = mouth.Step(source * growl).Low;
    const double breath = 0.3 * open * BandPass(breathFilter, noise.White(), 0.8);
    out[i] = level * (voiced + breath);
  }
  AddReverb(out, 0.25, 0.8);
  FadeOut(out, 0.15);
  return out;
}

TSignal MakeFallingWail(size_t sampleCount) {
  TNoise noise(108);
  TSignal out(sampleCount);
  const double duration = SecondsAt(sampleCount);
  const double wailEnd = duration - 0.1;
  double phase = 0.0;
  double shadowPhase = 0.0;
  double vibratoPhase = 0.0;
  for (size_t i = 0; i < sampleCount; ++i) {
    const double t = SecondsAt(i);
    const double u = std::min(t / wailEnd, 1.0);
    const double pitch = 820.0 * std::exp2(-2.2 * std::pow(u, 1.4));
    // The voice breaks into a wobble as it falls.
    vibratoPhase += TwoPi * (7.0 - 2.0 * u) / SampleRate;
    const double depth = 0.005 + 0.035 * SmoothStep(u / 0.6);
    const double hz = pitch * (1.0 + depth * std::sin(vibratoPhase));
    phase += TwoPi * hz / SampleRate;
    shadowPhase += TwoPi * hz * 1.006 / SampleRate;
    const auto voice = [](double p) {
      return std::sin(p) + 0.4 * std::sin(2.0 * p) + 0.22 * std::sin(3.0 * p) + 0.1 * std::sin(4.0 * p);
    };
    const double level = SmoothStep(t / 0.03) * (1.0 - SmoothStep((u - 0.55) / 0.45));
    out[i] = level * (voice(phase) + 0.6 * voice(shadowPhase));
  }
  // The last breath goes up in bubbles.
  constexpr std::array<double, 4> BubbleTimes = {0.72, 0.83, 0.9, 1.02};
  for (const double at : BubbleTimes) {
    AddAt(out, MakeBubble(noise.Uniform(700.0, 1000.0), 0.09, 0.9), SampleAt(at), 0.7);
  }
  FadeOut(out, 0.05);
  return out;
}

TSignal MakeCrabBoing(size_t sampleCount) {
  TNoise noise(109);
  TSignal out(sampleCount);
  const double duration = SecondsAt(sampleCount);
  double phase = 0.0;
  TStateVariableFilter sand;
  sand.Tune(1800.0, 1.2);
  for (size_t i = 0; i < sampleCount; ++i) {
    const double t = SecondsAt(i);
    const double u = t / duration;
    // The pitch climbs with the jump while the spring in the legs wobbles it.
    const double spring = 1.0 + 0.28 * std::exp(-t / 0.07) * std::sin(TwoPi * 38.0 * t);
    const double hz = 190.0 * (1.0 + 1.1 * SmoothStep(u)) * spring;
    phase += TwoPi * hz / SampleRate;
    const double twang = std::sin(phase) + 0.45 * std::sin(2.0 * phase) + 0.2 * std::sin(3.0 * phase);
    const double level = SmoothStep(t / 0.004) * (1.0 - SmoothStep((u - 0.5) / 0.5));
    // The push off the sand.
    const double kick = 0.6 * BandPass(sand, noise.White(), 1.2) * AttackDecay(t, 0.0005, 0.006);
    out[i] = level * twang + kick;
  }
  return out;
}

TSignal MakeExtraLifeJingle(size_t sampleCount) {
  TSignal out(sampleCount);
  // E G C E G up to the high C, which rings with a wobble of joy.
  constexpr std::array<double, 5> RunUp = {64, 67, 72, 76, 79};
  constexpr double Step = 0.055;
  for (size_t k = 0; k < RunUp.size(); ++k) {
    AddChipNote(out, 0.01 + Step * k, Step * 0.9, RunUp[k], 0.8, false);
  }
  const double topAt = 0.01 + Step * RunUp.size();
  AddChipNote(out, topAt, SecondsAt(sampleCount) - topAt - 0.08, 84, 0.8, true);
  FadeOut(out, 0.02);
  return out;
}

}  // namespace wavegen
