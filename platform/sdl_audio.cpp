/*
 * Plays waves through SDL_mixer: OpenMixerAudio opens the device, LoadWave keeps each decoded
 * chunk and returns its index for Play, and NewChannel numbers channels in order. The destructor
 * halts every channel before it frees the chunks.
 */
#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>

std::unique_ptr<TMixerAudio> OpenMixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return nullptr;
  return std::make_unique<TMixerAudio>();
}

TMixerAudio::~TMixerAudio() {
  Mix_HaltChannel(-1);
  for (Mix_Chunk* chunk : FChunks) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
}

// The index argument is not used; the returned position in FChunks names the wave.
int32_t TMixerAudio::LoadWave(int32_t, const uint8_t* data, size_t size) {
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, int(size)), 1);
  if (!chunk) return -1;
  FChunks.push_back(chunk);
  return int32_t(FChunks.size() - 1);
}

// Mixer channels are handed out one by one and the mixer grows with them.
int32_t TMixerAudio::NewChannel() {
  const int32_t channel = FNextChannel++;
  if (FNextChannel > FAllocated) {
    // Doubles, at least 16: the first call allocates 16 channels, the seventeenth 32.
    FAllocated = std::max(16, FAllocated * 2);
    Mix_AllocateChannels(FAllocated);
  }
  return channel;
}

void TMixerAudio::Play(int32_t channel, int32_t wave, bool looped) {
  // A loop count of -1 repeats until Halt.
  Mix_PlayChannel(channel, FChunks[size_t(wave)], looped ? -1 : 0);
}

void TMixerAudio::Halt(int32_t channel) { Mix_HaltChannel(channel); }

bool TMixerAudio::Playing(int32_t channel) { return Mix_Playing(channel) != 0; }
