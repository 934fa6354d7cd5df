// The sound device on SDL_mixer: each playing copy of a wave is a mixer channel of its
// own, so copies overlap and a stop can silence every one of them. The whole mix goes
// through a peak limiter, so a pile of copies cannot clip.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host.h"

// Holds the mix at or under a ceiling without touching what stays under it. It looks a
// few milliseconds ahead: the gain goes down smoothly over that time before a peak
// arrives, and comes back up slowly after it, so a pile of copies is made quieter for a
// moment instead of being cut flat. The sound comes out late by the look-ahead.
class TPeakLimiter {
 public:
  // Interleaved float samples, `channels` to a frame.
  TPeakLimiter(int frequency, int channels, float ceiling);

  void Process(float* samples, size_t frames);

  int Channels() const { return FChannels; }
  int LookAheadFrames() const { return FLookAhead; }

 private:
  struct TNeed {
    int64_t Frame;
    float Gain;
  };

  float FCeiling;
  int FChannels;
  int FLookAhead;
  double FRelease;           // share of the way back to full gain made each frame
  std::vector<float> FLate;  // the last FLookAhead frames, not yet sent out
  // The gain each frame within the look-ahead needs, as a queue whose front is the
  // least of them: a frame that needs more than a later one never matters again.
  std::vector<TNeed> FNeeds;
  size_t FNeedsFront = 0, FNeedsCount = 0;
  // The gains of the last FLookAhead + 1 frames and their sum, whose mean is applied:
  // the mean of gains that are all low enough is low enough, and it moves smoothly.
  std::vector<float> FRecentGains;
  double FRecentSum = 0;
  float FHeldGain = 1;
  int64_t FFrame = 0;
};

class TMixerAudio : public TAudioDevice {
 public:
  // The mixer open at `frequency`, with float samples, `channels` to a frame.
  TMixerAudio(int frequency, int channels);
  ~TMixerAudio() override;

  int32_t LoadWave(int32_t index, const uint8_t* data, size_t size) override;
  int32_t NewChannel() override;
  void Play(int32_t channel, int32_t wave, bool looped) override;
  void Halt(int32_t channel) override;
  bool Playing(int32_t channel) override;

 private:
  static void SDLCALL RunLimiter(void* data, Uint8* stream, int length);

  TPeakLimiter FLimiter;
  std::vector<Mix_Chunk*> FChunks;
  int32_t FNextChannel = 0;
  int32_t FAllocated = 0;
};

// Wakes SDL's sound and opens the mixer; none when the machine has no sound, and the
// game then goes on in silence.
std::unique_ptr<TMixerAudio> OpenMixerAudio();
