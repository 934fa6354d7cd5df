// The sound device on SDL_mixer: each playing copy of a wave is a mixer channel of its
// own, so copies overlap and a stop can silence every one of them. A stopped copy fades
// out in a few milliseconds instead of being cut, and the whole mix goes through a peak
// limiter, so neither a stop nor a pile of copies can click or clip.
#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "components/host.h"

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

// The player's volume over the whole mix, after the limiter. A new volume is eased in
// over a few milliseconds, so that a change never clicks; at full volume the mix passes
// untouched.
class TVolumeGain {
 public:
  TVolumeGain(int frequency, int channels);

  // From the game's thread: the gain the mix is to reach.
  void SetTarget(float gain) { FTarget = gain; }
  float Target() const { return FTarget; }
  // From the audio thread: interleaved float samples, `channels` to a frame.
  void Process(float* samples, size_t frames);

 private:
  std::atomic<float> FTarget = 1.0f;
  double FGain = 1.0;
  double FEase;  // share of the way to the target made each frame
  int FChannels;
};

// The gain a volume in per cent stands for: its cube, as desktop mixers take it, so that
// each step of the volume keys sounds about as large as the next; none when muted.
float GainOfVolume(int32_t percent, bool muted);

class TMixerAudio : public TAudioDevice {
 public:
  // The mixer open at `frequency`, with float samples, `channels` to a frame.
  TMixerAudio(int frequency, int channels);
  ~TMixerAudio() override;

  int32_t LoadWave(int32_t index, const uint8_t* data, size_t size) override;
  int32_t NewChannel() override;
  void Play(int32_t channel, int32_t wave, bool looped) override;
  // Silences the channel at once for the game, while what it was sounding fades out.
  void Halt(int32_t channel) override;
  bool Playing(int32_t channel) override;
  // Every copy sounding now fades out, as if the game had stopped it.
  void HaltAll();

  // How many channels are sounding a wave (by its item) right now; tails fading out
  // after a stop are not counted.
  int32_t Sounding(int32_t wave);

  // The player's volume in per cent and the sound off (player_settings.h).
  void SetVolume(int32_t percent, bool muted) { FVolume.SetTarget(GainOfVolume(percent, muted)); }
  // The gain the whole mix is at, or heading for.
  float Gain() const { return FVolume.Target(); }

 private:
  // A mixer channel, and the fade it runs after its copy was stopped. The fade is run
  // by the audio thread; FadeFinished tells the game's thread that it is over.
  struct TMixerChannel {
    bool Taken = false;      // sounding a copy for one of the device's channels
    bool FadingOut = false;  // a stopped copy's tail
    size_t FadePosition = 0;
    const std::vector<float>* FadeGains = nullptr;
    int FadeChannels = 0;
    std::atomic<bool> FadeFinished = false;
  };
  struct TChannel {
    int32_t Mixer = -1;  // the mixer channel it sounds on, none while silent
    int32_t Wave = -1;
  };

  static void SDLCALL RunFadeOut(int mixerChannel, void* stream, int length, void* data);
  static void SDLCALL RunPostMix(void* data, Uint8* stream, int length);
  int32_t FreeMixerChannel();
  void FadeOut(int32_t mixerChannel);

  int FChannelsPerFrame;
  std::vector<float> FFadeGains;  // frame by frame, down to silence
  TPeakLimiter FLimiter;
  TVolumeGain FVolume;
  std::vector<Mix_Chunk*> FChunks;
  std::vector<int32_t> FChunkWaves;  // the item each chunk was loaded for
  std::vector<TChannel> FChannels;
  std::vector<std::unique_ptr<TMixerChannel>> FMixerChannels;  // kept in place for the audio thread
};

// Wakes SDL's sound and opens the mixer; none when the machine has no sound, and the
// game then goes on in silence.
std::unique_ptr<TMixerAudio> OpenMixerAudio();
