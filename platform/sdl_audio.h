// The sound device on SDL_mixer: each playing copy of a wave is a mixer channel of its
// own, so copies overlap and a stop can silence every one of them.
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host.h"

class TMixerAudio : public TAudioDevice {
 public:
  ~TMixerAudio() override;

  int32_t LoadWave(int32_t index, const uint8_t* data, size_t size) override;
  int32_t NewChannel() override;
  void Play(int32_t channel, int32_t wave, bool looped) override;
  void Halt(int32_t channel) override;
  bool Playing(int32_t channel) override;

 private:
  std::vector<Mix_Chunk*> FChunks;
  int32_t FNextChannel = 0;
  int32_t FAllocated = 0;
};

// Wakes SDL's sound and opens the mixer; none when the machine has no sound, and the
// game then goes on in silence.
std::unique_ptr<TMixerAudio> OpenMixerAudio();
