/*
 * Implements the headless host and its sound device, which only keeps durations and a log. A
 * channel counts as playing from Play until the host's manual clock has moved past its wave's
 * duration, unless it loops. Present only keeps a pointer to the back surface and makes a copy
 * when the display closes. WaitEvent hands out queued events in order, or moves the clock on by
 * the whole timeout.
 */
#include "hosts/headless/headless_host.h"

#include <cstring>

#include "files/png_writer.h"
#include "hosts/host_rules.h"

namespace {

// The length of a RIFF WAVE recording in milliseconds, from its format and data chunks.
uint32_t WaveDurationMs(const uint8_t* data, size_t size) {
  auto u32 = [&](size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
  };
  // Anything that is not a RIFF WAVE gives 0, which LoadWave turns into -1.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return 0;
  uint32_t byteRate = 0;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint32_t chunkSize = u32(at + 4);
    if (std::memcmp(data + at, "fmt ", 4) == 0 && at + 20 <= size) byteRate = u32(at + 16);
    // With a data chunk of 88200 bytes and a byte rate of 44100, this is 2000 ms. A data chunk met
    // before any fmt chunk gives 0.
    if (std::memcmp(data + at, "data", 4) == 0) return byteRate ? uint32_t(uint64_t(chunkSize) * 1000 / byteRate) : 0;
    // Chunks are padded to an even length: a chunk of 17 bytes moves on by 8 + 17 + 1 = 26.
    at += 8 + chunkSize + (chunkSize & 1);
  }
  return 0;
}

}  // namespace

int32_t THeadlessAudio::LoadWave(int32_t index, const uint8_t* data, size_t size) {
  const uint32_t duration = WaveDurationMs(data, size);
  if (duration == 0) return -1;
  FWaves.push_back(TWave{index, duration});
  return int32_t(FWaves.size() - 1);
}

int32_t THeadlessAudio::NewChannel() {
  FChannels.emplace_back();
  return int32_t(FChannels.size() - 1);
}

void THeadlessAudio::Play(int32_t channel, int32_t wave, bool looped) {
  TChannel& c = FChannels[size_t(channel)];
  c = TChannel{wave, looped, true, FHost.Ticks()};
  Log.push_back(TWaveLogEntry{TWaveLogEntry::Play, FWaves[size_t(wave)].Index, CurrentFrame});
}

void THeadlessAudio::Halt(int32_t channel) { FChannels[size_t(channel)].On = false; }

bool THeadlessAudio::Playing(int32_t channel) {
  TChannel& c = FChannels[size_t(channel)];
  // A channel is only switched off here, when asked, against the manual clock.
  if (c.On && !c.Looped && FHost.Ticks() - c.Start >= FWaves[size_t(c.Wave)].DurationMs) c.On = false;
  return c.On;
}

void THeadlessAudio::WaveStopped(int32_t wave) {
  Log.push_back(TWaveLogEntry{TWaveLogEntry::Stop, wave, CurrentFrame});
}

int32_t THeadlessAudio::Sounding(int32_t wave) {
  int32_t count = 0;
  for (size_t i = 0; i < FChannels.size(); ++i) {
    if (Playing(int32_t(i)) && FWaves[size_t(FChannels[i].Wave)].Index == wave) ++count;
  }
  return count;
}

THeadlessHost::THeadlessHost() : FAudio(std::make_unique<THeadlessAudio>(*this)) {}

THeadlessHost::~THeadlessHost() = default;

bool THeadlessHost::OpenDisplay(int32_t, int32_t) {
  DisplayOpen = DisplayAvailable;
  return DisplayOpen;
}

void THeadlessHost::CloseDisplay() {
  DisplayOpen = false;
  if (FPresented) {
    FLastFrame =
        std::make_unique<TDirectDrawSurface>(FPresented->Width(), FPresented->Height(), FPresented->BitCount());
    // The frame is copied before the pointer is dropped, so that LastFrame still has it once the
    // back surface is gone.
    FLastFrame->Draw(0, 0, FPresented->ClientRect(), *FPresented, false);
    FPresented = nullptr;
  }
}

void THeadlessHost::Present(const TDirectDrawSurface& back) {
  FPresented = &back;
  ++Presented;
  FAudio->CurrentFrame = Presented;
  if (!SaveFramesTo.empty()) SaveSurfaceAsPng(back, SaveFramesTo + "/frame-" + std::to_string(Presented) + ".png");
}

bool THeadlessHost::WaitEvent(THostEvent& event, uint32_t timeoutMs) {
  if (!Events.empty()) {
    event = Events.front();
    Events.pop_front();
    return true;
  }
  Clock += timeoutMs;  // waiting passes time on the manual clock
  return false;
}

void THeadlessHost::ShowWarning(const std::string& text) { Warnings.push_back(text); }

uint64_t THeadlessHost::RandomSeed() { return SeedOfAGivenRun(BaseSeed, Clock); }
