// The game-over tune: eight bars in A minor at a slow walk, a melody over a walking bass
// and a soft pad, ending on a held A. Written as note lists so that it reads (and can be
// changed) like a score.
#include <array>
#include <cmath>

#include "tools/wavegen/sounds.h"

namespace wavegen {

namespace {

constexpr double BeatsPerMinute = 84.0;
constexpr double SecondsPerBeat = 60.0 / BeatsPerMinute;
constexpr double LeadIn = 0.1;  // seconds of quiet before the first note

struct TNote {
  double Beat;            // from the start of the tune, four to a bar
  double Pitch;           // MIDI note, 69 = A above middle C
  double Length;          // in beats
  double Velocity = 1.0;  // against the voice's usual level
};

// Two four-bar phrases over Am Dm G C | F Dm E Am: the first climbs and sighs twice, the
// second reaches the top A, falls back, and leans on the G sharp before coming home.
constexpr std::array<TNote, 30> Melody = {{
    {0, 69, 1},    {1, 72, 1},        {2, 76, 1.5},      {3.5, 74, 0.5},   // Am
    {4, 77, 1.5},  {5.5, 76, 0.5},    {6, 74, 1},        {7, 69, 1},       // Dm
    {8, 71, 1},    {9, 74, 1},        {10, 79, 1.5},     {11.5, 77, 0.5},  // G
    {12, 76, 2.5}, {14.5, 74, 0.5},   {15, 67, 1},                         // C
    {16, 72, 1},   {17, 77, 1},       {18, 81, 1.5},     {19.5, 79, 0.5},  // F
    {20, 77, 1},   {21, 76, 1},       {22, 74, 1},       {23, 72, 1},      // Dm
    {24, 71, 1.5}, {25.5, 72, 0.5},   {26, 71, 1},       {27, 68, 1},      // E
    {28, 69, 4},   {28, 64, 4, 0.45}, {28, 60, 4, 0.45},                   // Am, the chord in full
}};

// clang-format off
constexpr std::array<TNote, 17> Bass = {{
    {0, 45, 2},  {2, 40, 2},                // Am
    {4, 50, 2},  {6, 45, 2},                // Dm
    {8, 43, 2},  {10, 50, 2},               // G
    {12, 48, 2}, {14, 43, 2},               // C
    {16, 41, 2}, {18, 48, 2},               // F
    {20, 50, 2}, {22, 45, 2},               // Dm
    {24, 40, 2}, {26, 47, 1}, {27, 44, 1},  // E
    {28, 33, 4, 0.7}, {28, 45, 4},          // Am, low and doubled
}};
// clang-format on

struct TChord {
  double Beat;
  std::array<double, 3> Pitches;
  double Length;
};

constexpr std::array<TChord, 8> Pad = {{
    {0, {57, 60, 64}, 4},   // Am
    {4, {57, 62, 65}, 4},   // Dm
    {8, {55, 59, 62}, 4},   // G
    {12, {55, 60, 64}, 4},  // C
    {16, {57, 60, 65}, 4},  // F
    {20, {57, 62, 65}, 4},  // Dm
    {24, {56, 59, 64}, 4},  // E
    {28, {57, 60, 64}, 4},  // Am
}};

// The melody's voice, an electric piano: frequency modulation whose brightness fades
// after the strike, and a gentle vibrato once the note has settled.
TSignal PlayPiano(double frequencyHz, double held) {
  constexpr double Release = 0.25;
  TSignal note(SampleAt(held + Release));
  double phase = 0.0;
  for (size_t i = 0; i < note.size(); ++i) {
    const double t = SecondsAt(i);
    const double vibrato = 1.0 + 0.003 * SmoothStep((t - 0.3) / 0.3) * std::sin(TwoPi * 5.0 * t);
    phase += TwoPi * frequencyHz * vibrato / SampleRate;
    const double index = 0.4 + 1.6 * std::exp(-t / 0.25);
    note[i] = std::sin(phase + index * std::sin(phase)) * NoteEnvelope(t, held, 0.01, 0.9, 0.35, Release);
  }
  return note;
}

// The bass: a round plucked tone with a little of its octave so small speakers carry it.
TSignal PlayBass(double frequencyHz, double held) {
  constexpr double Release = 0.15;
  TSignal note(SampleAt(held + Release));
  double phase = 0.0;
  for (size_t i = 0; i < note.size(); ++i) {
    const double t = SecondsAt(i);
    phase += TwoPi * frequencyHz / SampleRate;
    note[i] = (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase)) *
              NoteEnvelope(t, held, 0.015, 0.6, 0.4, Release);
  }
  return note;
}

// The pad: soft, slow to come and go, breathing a little.
TSignal PlayPad(double frequencyHz, double held) {
  constexpr double Release = 0.5;
  TSignal note(SampleAt(held + Release));
  double phase = 0.0;
  for (size_t i = 0; i < note.size(); ++i) {
    const double t = SecondsAt(i);
    phase += TwoPi * frequencyHz / SampleRate;
    const double breath = 1.0 - 0.15 * (0.5 - 0.5 * std::cos(TwoPi * 0.7 * t));
    note[i] = (std::sin(phase) + 0.3 * std::sin(2.0 * phase)) * breath * NoteEnvelope(t, held, 0.3, 2.0, 0.7, Release);
  }
  return note;
}

size_t SampleAtBeat(double beat) { return SampleAt(LeadIn + beat * SecondsPerBeat); }

}  // namespace

TSignal MakeGameOverTune(size_t sampleCount) {
  TSignal out(sampleCount);
  // Notes are held a touch short of their length so that repeated lines still breathe.
  for (const TNote& note : Melody) {
    AddAt(out, PlayPiano(MidiToHz(note.Pitch), note.Length * SecondsPerBeat * 0.92), SampleAtBeat(note.Beat),
          0.5 * note.Velocity);
  }
  for (const TNote& note : Bass) {
    AddAt(out, PlayBass(MidiToHz(note.Pitch), note.Length * SecondsPerBeat * 0.92), SampleAtBeat(note.Beat),
          0.55 * note.Velocity);
  }
  for (const TChord& chord : Pad) {
    for (const double pitch : chord.Pitches) {
      AddAt(out, PlayPad(MidiToHz(pitch), chord.Length * SecondsPerBeat), SampleAtBeat(chord.Beat), 0.09);
    }
  }
  AddReverb(out, 0.3, 1.6);
  FadeOut(out, 0.6);
  return out;
}

}  // namespace wavegen
