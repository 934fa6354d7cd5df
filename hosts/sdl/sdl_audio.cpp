#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

// How loud the mix may get: -1 dBFS, the ceiling each recording is mastered to
// (tools/wavegen). The peaks as built: the bite -1.0 dBFS, the roar -1.7, growth -2.1,
// the crab eaten -3.3, the sinking shark -4.1, the gulp -4.9, the sea -5.4, the music
// -6.3, the bubbles -6.4, the fish eaten -7.3, the crab's jump -9.7. Copies add up, and
// in the worst case their peaks meet on one sample. Most waves sound once at a time
// (the sea lasts 3.8 s and comes every 599 frames, the loop restarts, the roar waits
// 30 shark ticks), the bite twice (a new one may start 45 frames, 0.9 s, into the last 1.1 s);
// but the gulp has no limit: every creature caught by the fish or by another creature
// starts one, and two caught in one frame start on the same sample, +1.1 dBFS from the
// gulps alone. The sea under the bite reaches +3.1 dBFS; a busy moment of play, the
// bite, a gulp, the bubbles, the sea and the roar together, +10.4. So no fixed level
// holds the worst overlap under the ceiling: the busy moment alone would need the whole
// game 11.4 dB quieter, and the usual mix, the sea and one effect, would lose its
// loudness with it. The level stays where the mastering put it; the mixer adds in
// floats, so nothing is clipped on the way, and the limiter brings the rare piles down
// to the ceiling.
const float MixCeiling = 0.89125f;  // -1 dBFS

// A stopped copy fades out in 5 ms. SDL_mixer's own fade (Mix_FadeOutChannel) sets
// the channel's volume once per mixing pass of 1024 frames, 23 ms, from the clock: a
// fade that short would come out as one step to silence, the very click it is meant to
// mend. So the fade is an effect on the channel's samples, frame by frame.
const double FadeOutMs = 5.0;
// Shaped as half a bell: the level halves within the first millisecond and is 46 dB
// down after three. Unlike a straight or cosine ramp it leaves no corner where it
// starts and ends flat on silence, not on a slope cut short.
const double FadeOutBellWidthMs = 0.92;

std::vector<float> FadeOutGains(int frequency) {
  std::vector<float> gains(size_t(std::max(1.0, std::round(FadeOutMs * frequency / 1000.0))));
  for (size_t frame = 0; frame < gains.size(); ++frame) {
    const double ms = double(frame) * 1000.0 / frequency;
    gains[frame] = float(std::exp(-0.5 * (ms / FadeOutBellWidthMs) * (ms / FadeOutBellWidthMs)));
  }
  return gains;
}

// The limiter sees 3 ms ahead and comes back with a time constant of 100 ms.
const double LimiterLookAheadMs = 3.0;
const double LimiterReleaseMs = 100.0;

// A new volume is reached with a time constant of 10 ms: quick to the ear, and smooth
// enough not to click.
const double VolumeEaseMs = 10.0;
// Closer than this to its target, the gain takes it exactly, so that full volume is the
// mix itself again.
const double VolumeCloseEnough = 1e-5;

}  // namespace

TVolumeGain::TVolumeGain(int frequency, int channels)
    : FEase(1.0 - std::exp(-1000.0 / (VolumeEaseMs * frequency))), FChannels(std::max(1, channels)) {}

void TVolumeGain::Process(float* samples, size_t frames) {
  const double target = FTarget;
  if (FGain == target && target == 1.0) return;
  // Silence cannot click: while the mix is silent the gain takes the new level at once,
  // so that a volume chosen before anything sounds is the one the first sound plays at.
  for (size_t i = 0; i < frames; ++i) {
    float* frame = samples + i * size_t(FChannels);
    if (FGain != target) {
      const bool silent = std::all_of(frame, frame + FChannels, [](float sample) { return sample == 0.0f; });
      FGain = silent || std::fabs(target - FGain) < VolumeCloseEnough ? target : FGain + (target - FGain) * FEase;
    }
    const float gain = float(FGain);
    for (int c = 0; c < FChannels; ++c) frame[c] *= gain;
  }
}

float GainOfVolume(int32_t percent, bool muted) {
  if (muted) return 0.0f;
  const float share = float(std::clamp(percent, 0, 100)) / 100.0f;
  return share * share * share;
}

TPeakLimiter::TPeakLimiter(int frequency, int channels, float ceiling)
    : FCeiling(ceiling),
      FChannels(std::max(1, channels)),
      FLookAhead(std::max(1, int(std::lround(LimiterLookAheadMs * frequency / 1000.0)))),
      FRelease(1.0 - std::exp(-1000.0 / (LimiterReleaseMs * frequency))),
      FLate(size_t(FLookAhead) * size_t(FChannels), 0.0f),
      FNeeds(size_t(FLookAhead) + 1),
      FRecentGains(size_t(FLookAhead) + 1, 1.0f),
      FRecentSum(double(FLookAhead) + 1) {}

void TPeakLimiter::Process(float* samples, size_t frames) {
  const size_t window = FRecentGains.size();
  const int64_t reach = int64_t(window);
  for (size_t i = 0; i < frames; ++i, ++FFrame) {
    float* frame = samples + i * size_t(FChannels);
    float peak = 0;
    for (int c = 0; c < FChannels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    const float need = peak > FCeiling ? FCeiling / peak : 1.0f;

    // The least gain any frame within the look-ahead needs, this one included.
    if (FNeedsCount > 0 && FNeeds[FNeedsFront].Frame <= FFrame - reach) {
      FNeedsFront = (FNeedsFront + 1) % window;
      --FNeedsCount;
    }
    while (FNeedsCount > 0 && FNeeds[(FNeedsFront + FNeedsCount - 1) % window].Gain >= need) --FNeedsCount;
    FNeeds[(FNeedsFront + FNeedsCount) % window] = TNeed{FFrame, need};
    ++FNeedsCount;
    const float least = FNeeds[FNeedsFront].Gain;

    FHeldGain = std::min(least, float(FHeldGain + (1.0 - FHeldGain) * FRelease));
    const size_t slot = size_t(FFrame % reach);
    FRecentSum += double(FHeldGain) - double(FRecentGains[slot]);
    FRecentGains[slot] = FHeldGain;
    // Added and taken away for hours, the sum would drift; it is counted afresh once
    // per window.
    if (slot == 0) {
      FRecentSum = 0;
      for (const float gain : FRecentGains) FRecentSum += gain;
    }
    const float gain = float(FRecentSum / double(window));

    // The frame that entered FLookAhead frames ago goes out now; every gain averaged
    // into `gain` was held down to what that frame needs. The clamp only catches what
    // rounding may leave.
    float* late = &FLate[size_t(FFrame % FLookAhead) * size_t(FChannels)];
    for (int c = 0; c < FChannels; ++c) {
      const float out = late[c] * gain;
      late[c] = frame[c];
      frame[c] = std::clamp(out, -FCeiling, FCeiling);
    }
  }
}

std::unique_ptr<TMixerAudio> OpenMixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  // Float samples, whatever the sound card takes: SDL converts on the way out.
  const int allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
  if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr, allowed) != 0) return nullptr;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_F32SYS) {
    Mix_CloseAudio();
    return nullptr;
  }
  return std::make_unique<TMixerAudio>(frequency, channels);
}

TMixerAudio::TMixerAudio(int frequency, int channels)
    : FChannelsPerFrame(channels),
      FFadeGains(FadeOutGains(frequency)),
      FLimiter(frequency, channels, MixCeiling),
      FVolume(frequency, channels) {
  Mix_SetPostMix(RunPostMix, this);
}

TMixerAudio::~TMixerAudio() {
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (Mix_Chunk* chunk : FChunks) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
}

// The limiter holds the mix under the ceiling as the recordings were mastered to it;
// the player's volume then lowers the whole of it.
void SDLCALL TMixerAudio::RunPostMix(void* data, Uint8* stream, int length) {
  auto& audio = *static_cast<TMixerAudio*>(data);
  float* samples = reinterpret_cast<float*>(stream);
  const size_t frames = size_t(length) / sizeof(float) / size_t(audio.FLimiter.Channels());
  audio.FLimiter.Process(samples, frames);
  audio.FVolume.Process(samples, frames);
}

void SDLCALL TMixerAudio::RunFadeOut(int, void* stream, int length, void* data) {
  TMixerChannel& mixer = *static_cast<TMixerChannel*>(data);
  const std::vector<float>& gains = *mixer.FadeGains;
  float* samples = static_cast<float*>(stream);
  const size_t frames = size_t(length) / sizeof(float) / size_t(mixer.FadeChannels);
  for (size_t frame = 0; frame < frames; ++frame) {
    const float gain = mixer.FadePosition < gains.size() ? gains[mixer.FadePosition++] : 0.0f;
    for (int c = 0; c < mixer.FadeChannels; ++c) samples[frame * size_t(mixer.FadeChannels) + size_t(c)] *= gain;
  }
  if (mixer.FadePosition >= gains.size()) mixer.FadeFinished = true;
}

int32_t TMixerAudio::LoadWave(int32_t index, const uint8_t* data, size_t size) {
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, int(size)), 1);
  if (!chunk) return -1;
  FChunks.push_back(chunk);
  FChunkWaves.push_back(index);
  return int32_t(FChunks.size() - 1);
}

// The device's channels are the game's copies; which mixer channel sounds a copy is the
// device's own affair, so that a stopped copy can fade on while its channel plays anew.
int32_t TMixerAudio::NewChannel() {
  FChannels.emplace_back();
  return int32_t(FChannels.size() - 1);
}

void TMixerAudio::Play(int32_t channel, int32_t wave, bool looped) {
  Halt(channel);
  const int32_t mixer = FreeMixerChannel();
  TChannel& c = FChannels[size_t(channel)];
  c.Mixer = mixer;
  c.Wave = wave;
  FMixerChannels[size_t(mixer)]->Taken = true;
  Mix_PlayChannel(mixer, FChunks[size_t(wave)], looped ? -1 : 0);
}

void TMixerAudio::Halt(int32_t channel) {
  TChannel& c = FChannels[size_t(channel)];
  if (c.Mixer < 0) return;
  FMixerChannels[size_t(c.Mixer)]->Taken = false;
  if (Mix_Playing(c.Mixer)) FadeOut(c.Mixer);
  c.Mixer = -1;
}

void TMixerAudio::HaltAll() {
  for (size_t channel = 0; channel < FChannels.size(); ++channel) Halt(int32_t(channel));
}

bool TMixerAudio::Playing(int32_t channel) {
  const TChannel& c = FChannels[size_t(channel)];
  return c.Mixer >= 0 && Mix_Playing(c.Mixer) != 0;
}

int32_t TMixerAudio::Sounding(int32_t wave) {
  int32_t count = 0;
  for (size_t channel = 0; channel < FChannels.size(); ++channel) {
    if (Playing(int32_t(channel)) && FChunkWaves[size_t(FChannels[channel].Wave)] == wave) ++count;
  }
  return count;
}

void TMixerAudio::FadeOut(int32_t mixerChannel) {
  TMixerChannel& mixer = *FMixerChannels[size_t(mixerChannel)];
  mixer.FadingOut = true;
  mixer.FadePosition = 0;
  mixer.FadeGains = &FFadeGains;
  mixer.FadeChannels = FChannelsPerFrame;
  mixer.FadeFinished = false;
  // Registering takes the audio thread's lock, which hands it the settings above.
  if (Mix_RegisterEffect(mixerChannel, RunFadeOut, nullptr, &mixer) == 0) {
    Mix_HaltChannel(mixerChannel);
    mixer.FadingOut = false;
  }
}

// A mixer channel that sounds nothing: one whose copy has ended, or whose tail has
// faded to silence (it is halted then, which no one can hear). The mixer grows when all
// are busy.
int32_t TMixerAudio::FreeMixerChannel() {
  int32_t found = -1;
  for (size_t i = 0; i < FMixerChannels.size(); ++i) {
    TMixerChannel& mixer = *FMixerChannels[i];
    if (mixer.Taken) continue;
    if (mixer.FadingOut && mixer.FadeFinished) Mix_HaltChannel(int(i));
    if (Mix_Playing(int(i))) continue;
    mixer.FadingOut = false;
    if (found < 0) found = int32_t(i);
  }
  if (found < 0) {
    found = int32_t(FMixerChannels.size());
    const size_t grown = std::max<size_t>(16, FMixerChannels.size() * 2);
    Mix_AllocateChannels(int(grown));
    while (FMixerChannels.size() < grown) FMixerChannels.push_back(std::make_unique<TMixerChannel>());
  }
  // A fade registered just as its copy ended stays with the mixer channel; it must not
  // silence the next copy.
  Mix_UnregisterAllEffects(found);
  return found;
}
