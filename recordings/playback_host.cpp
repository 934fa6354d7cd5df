#include "recordings/playback_host.h"

#include <algorithm>

#include "components/virtual_keys.h"

namespace {

// The frame timer's interval: a frame with LagCount N comes N of them after the last.
constexpr uint32_t FrameMs = 20;
constexpr int64_t FrameUs = int64_t(FrameMs) * 1000;
// Further behind than this (a slow machine, a window dragged), the playback does not race
// to catch up: it goes on from now.
constexpr int64_t MostBehindUs = 250'000;
constexpr uint32_t LookAgainMs = 250;
// Watched at most this many times the game's own pace.
constexpr int32_t MostSpeed = 8;
// The multiplication sign, in UTF-8, as the host's text takes it.
constexpr const char* Times = "\xC3\x97";

// The line over the picture while the title is passed over.
constexpr const char* PassingOverLine = "Passing over the title \xC2\xB7 a key shows it";

}  // namespace

TPlaybackHost::TPlaybackHost(std::unique_ptr<THost> inner, TRecordingPlayer& player)
    : TWrappingHost(std::move(inner)), FPlayer(player) {
  Inner().ScreenShown(TGameScreen::Watching);
}

void TPlaybackHost::PassOverTheTitle() {
  if (FPlayer.PlayHasBegun()) return;
  FPassingOver = true;
  Inner().SetPassingOver(true);
  TellTheHost();
}

void TPlaybackHost::StopPassingOver() {
  if (!FPassingOver) return;
  FPassingOver = false;
  // The pace begins from now.
  FResumed = FPaceStarted;
  Inner().SetPassingOver(false);
  TellTheHost();
}

bool TPlaybackHost::WaitEvent(THostEvent& event, uint32_t timeoutMs) {
  THostEvent own;
  while (!FPlayer.Finished() && Inner().WaitEvent(own, 0)) ViewerEvent(own);
  if (FFrameDue) {
    // The clock moved on for a recorded frame, and the loop came back without running it.
    FPlayer.Diverge("the game's frame timer was off at frame " + std::to_string(FPlayer.FramesRun() + 1) +
                    ", where the recording ran a frame");
    FFrameDue = false;
  }
  switch (FPlayer.Next()) {
    case TRecordingPlayer::NextEvent:
      event = FPlayer.TakeEvent();
      FRecordedEvent = true;
      return true;
    case TRecordingPlayer::NextSeed:
      FPlayer.Diverge("the recording holds a seed at frame " + std::to_string(FPlayer.FramesRun()) +
                      " that the game did not take");
      break;
    case TRecordingPlayer::NextFrame: {
      const uint32_t now = Inner().Ticks();
      const uint32_t wait = DueIn(now);
      if (wait > 0) {
        // Nothing to do until the frame is due but to hear the one watching.
        if (timeoutMs > 0 && Inner().WaitEvent(own, std::min(timeoutMs, wait))) ViewerEvent(own);
        return false;
      }
      // The clock moves on only when the loop looks for events before its timers, so that
      // nothing but the frame timer reads the moved clock.
      if (timeoutMs > 0) return false;
      const int32_t lag = FPlayer.NextFrameLag();
      if (!FUnpaced && !FPassingOver) {
        const int64_t elapsedUs = int64_t(uint32_t(now - FPaceBase)) * 1000;
        const int64_t dueUs = FLastFrameUs + FrameUs * lag / FSpeed;
        FLastFrameUs = elapsedUs - dueUs > MostBehindUs ? elapsedUs : dueUs;
      }
      FClock += FrameMs * uint32_t(lag);
      FFrameDue = true;
      return false;
    }
    case TRecordingPlayer::NextNothing: break;
  }
  return EndOfPlayback(event, timeoutMs);
}

bool TPlaybackHost::EndOfPlayback(THostEvent& event, uint32_t timeoutMs) {
  if (!FQuitGiven) {
    FQuitGiven = true;
    FRecordedEvent = false;
    event = THostEvent::Of(THostEvent::Quit);
    return true;
  }
  THostEvent own;
  if (timeoutMs > 0) Inner().WaitEvent(own, timeoutMs);
  return false;
}

uint32_t TPlaybackHost::DueIn(uint32_t now) {
  if (FUnpaced) return 0;
  // Behind another window, or with the help up, the one watching sees nothing: the
  // playback waits, and goes on from where it stood.
  const bool away = !Inner().Active();
  if (FWatcherAway && !away) FResumed = true;
  FWatcherAway = away;
  if (FPaused || away) return LookAgainMs;
  if (FPassingOver) return 0;
  if (!FPaceStarted) {
    FPaceStarted = true;
    FPaceBase = now;
    FLastFrameUs = -FrameUs * 1000;  // the first frame is due at once
  }
  const int64_t elapsedUs = int64_t(uint32_t(now - FPaceBase)) * 1000;
  if (FResumed) {
    FLastFrameUs = elapsedUs;
    FResumed = false;
  }
  const int64_t dueUs = FLastFrameUs + FrameUs * FPlayer.NextFrameLag() / FSpeed;
  return elapsedUs < dueUs ? uint32_t((dueUs - elapsedUs + 999) / 1000) : 0;
}

void TPlaybackHost::EventHandled() {
  if (!FRecordedEvent) return;
  FRecordedEvent = false;
  FPlayer.EventHandled();
}

void TPlaybackHost::FrameBegins(int32_t LagCount) {
  FFrameDue = false;
  if (BeforeFrame) BeforeFrame(LagCount);
  FPlayer.FrameBegins(LagCount);
  Inner().FrameBegins(LagCount);
}

void TPlaybackHost::FrameEnds() {
  FPlayer.FrameEnds();
  Inner().FrameEnds();
  if (FPassingOver && (FPlayer.PlayHasBegun() || FPlayer.Finished())) StopPassingOver();
}

void TPlaybackHost::SetSpeed(int32_t times) {
  FSpeed = std::clamp(times, 1, MostSpeed);
  TellTheHost();
}

void TPlaybackHost::SetPaused(bool paused) {
  if (FPaused && !paused) FResumed = true;
  FPaused = paused;
  TellTheHost();
}

std::string TPlaybackHost::StatusLine() const {
  if (FPassingOver) return PassingOverLine;
  const std::string speed = FSpeed > 1 ? std::to_string(FSpeed) + Times : "";
  if (FPaused) return speed.empty() ? "Paused" : "Paused, " + speed;
  return speed;
}

void TPlaybackHost::TellTheHost() {
  Inner().SetFastFrames((FSpeed > 1 || FPassingOver) && !FPaused);
  Inner().SetStatusLine(StatusLine());
}

void TPlaybackHost::ViewerEvent(const THostEvent& event) {
  if (event.Kind == THostEvent::Quit) FPlayer.Stop();
  if (event.Kind != THostEvent::KeyDown) return;
  if (event.Key == VK_ESCAPE) FPlayer.Stop();
  // A key held down acts once: its repeats would run the speed to the end at once.
  if (event.Repeat) return;
  if (FPassingOver && event.Key != VK_ESCAPE) {
    StopPassingOver();
    return;
  }
  switch (event.Key) {
    case VK_SPACE: SetPaused(!FPaused); break;
    case VK_RIGHT: SetSpeed(FSpeed * 2); break;
    case VK_LEFT: SetSpeed(FSpeed / 2); break;
    default: break;
  }
}
