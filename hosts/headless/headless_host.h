// The host without devices, for tests and tools: a clock that moves only when told, a
// display that keeps every flipped frame readable, a sound device that logs what plays,
// and a message box that only takes note.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "components/host.h"
#include "components/surface.h"

struct TWaveLogEntry {
  enum TKind { Play, Stop };
  TKind Kind;
  int32_t Wave;
  int64_t Frame;  // flips seen when it happened
  bool operator==(const TWaveLogEntry&) const = default;
};

class THeadlessAudio : public TAudioDevice {
 public:
  explicit THeadlessAudio(THost& host) : FHost(host) {}
  int32_t LoadWave(int32_t index, const uint8_t* data, size_t size) override;
  int32_t NewChannel() override;
  void Play(int32_t channel, int32_t wave, bool looped) override;
  void Halt(int32_t channel) override;
  bool Playing(int32_t channel) override;
  void WaveStopped(int32_t wave) override;

  std::vector<TWaveLogEntry> Log;
  int64_t CurrentFrame = 0;
  // How many channels are sounding a wave right now.
  int32_t Sounding(int32_t wave);
  int32_t ChannelCount() const { return int32_t(FChannels.size()); }

 private:
  struct TChannel {
    int32_t Wave = -1;
    bool Looped = false;
    bool On = false;
    uint32_t Start = 0;
  };
  struct TWave {
    int32_t Index = -1;
    uint32_t DurationMs = 0;
  };
  THost& FHost;
  std::vector<TChannel> FChannels;
  std::vector<TWave> FWaves;
};

class THeadlessHost : public THost {
 public:
  THeadlessHost();
  ~THeadlessHost() override;

  bool FindDisplay() override { return DisplayAvailable; }
  bool OpenDisplay(int32_t width, int32_t height) override;
  void CloseDisplay() override;
  void Present(const TDirectDrawSurface& back) override;
  void SetCursorVisible(bool visible) override { CursorVisible = visible; }
  void SetFastFrames(bool fast) override { FastFrames = fast; }
  void SetStatusLine(const std::string& text) override { StatusLine = text; }
  void ScreenShown(TGameScreen screen) override { Screen = screen; }
  void SetPassingOver(bool passing) override { PassingOver = passing; }
  uint32_t Ticks() override { return Clock; }
  bool WaitEvent(THostEvent& event, uint32_t timeoutMs) override;
  bool Active() override { return WindowActive; }
  TAudioDevice* Audio() override { return SoundCard ? FAudio.get() : nullptr; }
  void ShowWarning(const std::string& text) override;
  uint64_t RandomSeed() override;
  bool PicturesUnseen() const override { return Unseen; }
  std::string Error() const override { return DisplayAvailable ? "" : "no display on the headless host"; }

  // What a test sets.
  uint32_t Clock = 0;
  bool WindowActive = true;
  bool DisplayAvailable = true;
  bool SoundCard = true;
  // The game is only verified: its pictures are left undrawn.
  bool Unseen = false;
  uint64_t BaseSeed = 1;
  std::deque<THostEvent> Events;

  // What a test reads.
  bool DisplayOpen = false;
  bool CursorVisible = true;
  bool FastFrames = false;
  std::string StatusLine;
  TGameScreen Screen = TGameScreen::Title;
  bool PassingOver = false;
  int64_t Presented = 0;
  std::vector<std::string> Warnings;
  THeadlessAudio& AudioLog() { return *FAudio; }
  // The last flipped frame, or none before the first flip. Between flips the back
  // surface itself still holds it, so it is only copied when the display goes away.
  const TDirectDrawSurface* LastFrame() const { return FPresented ? FPresented : FLastFrame.get(); }
  // Keeps a copy of every flipped frame from now on, when a folder is given: frame N is
  // written there as frame-N.png.
  std::string SaveFramesTo;

 private:
  const TDirectDrawSurface* FPresented = nullptr;
  std::unique_ptr<TDirectDrawSurface> FLastFrame;
  std::unique_ptr<THeadlessAudio> FAudio;
};
