#include "recordings/player.h"

#include <stdlib.h>

#include <algorithm>

#include "components/application.h"
#include "components/virtual_keys.h"

namespace {

// The seed of every world that is not the recording's own: the stand-in before it and
// the next game after it. Nothing of theirs is played, so any seed will do.
constexpr uint64_t StandInSeed = 1;

constexpr int64_t FrameUs = 20'000;
// Further behind than this (a slow machine, a window dragged), the playback does not race
// to catch up: it goes on from now.
constexpr int64_t MostBehindUs = 250'000;
// A pass of the loop runs at most this many frames, so that the window stays awake at
// eight times the speed on a slow machine.
constexpr int32_t FramesPerPass = 16;
constexpr uint32_t LookAgainMs = 250;
// Watched at most this many times the game's own pace.
constexpr int32_t MostSpeed = 8;
// The multiplication sign, in UTF-8, as the host's text takes it.
constexpr const char* Times = "\xC3\x97";

}  // namespace

TRecordingPlayer::TRecordingPlayer(TRecording recording)
    : FRecording(std::move(recording)), FCursor(FRecording.Stream) {}

void TRecordingPlayer::Diverge(const std::string& why) {
  if (FDivergence.empty()) FDivergence = why;
  FFinished = true;
}

uint64_t TRecordingPlayer::TakeSeed() {
  if (FWorld != WorldOfTheRecording || FFinished) return StandInSeed;
  const auto next = FCursor.Peek();
  if (!next || next->Kind != TRecordedItem::SeedItem) {
    Diverge("the game took a seed at frame " + std::to_string(FFramesRun) + " where the recording holds none");
    return StandInSeed;
  }
  FCursor.Next();
  return next->Seed;
}

TRecordingPlayer::TWorld TRecordingPlayer::WorldBuilding(uint16_t outgoingScore) {
  const int32_t own = FRecording.Start == TRecordingStart::StartUp ? 1 : 2;
  ++FWorldsBuilt;
  if (FWorldsBuilt < own) return FWorld = WorldBeforeTheRecording;
  if (FWorldsBuilt == own) {
    if (Application && Application->Input) FRecording.Input.RestoreInto(*Application->Input);
    return FWorld = WorldOfTheRecording;
  }
  // The next game is built by the recording's last item, or the game went otherwise.
  if (FWorld == WorldOfTheRecording) {
    if (FRecording.End == TRecordingEnd::Restart && FCursor.AtEnd()) {
      FScoreAtTheEnd = outgoingScore;
    } else {
      Diverge("the game ended at frame " + std::to_string(FFramesRun) + ", before the recording did");
    }
  }
  return FWorld = WorldAfterTheRecording;
}

void TRecordingPlayer::CheckNoSeedLeft() {
  const auto next = FCursor.Peek();
  if (next && next->Kind == TRecordedItem::SeedItem && FWorld == WorldOfTheRecording) {
    Diverge("the recording holds a seed at frame " + std::to_string(FFramesRun) + " that the game did not take");
  }
}

void TRecordingPlayer::End() {
  if (FFinished) return;
  if (!FCursor.Fault().empty()) {
    Diverge("the recording is damaged: " + FCursor.Fault());
  } else if (FRecording.End == TRecordingEnd::Restart && !FScoreAtTheEnd) {
    Diverge("the game had not ended when the recording did, after " + std::to_string(FFramesRun) + " frames");
  } else if (DigestTheGame && FDigest.Value() != FRecording.Digest) {
    Diverge("the game went otherwise than recorded: its state differs along the way");
  }
  FFinished = true;
}

bool TRecordingPlayer::Step() {
  if (FFinished || !Application) return false;
  while (!FFinished) {
    const auto item = FCursor.Next();
    if (!item) {
      End();
      return false;
    }
    if (Application->Terminated()) {
      Diverge("the program ended at frame " + std::to_string(FFramesRun) + ", before the recording did");
      return false;
    }
    switch (item->Kind) {
      case TRecordedItem::SeedItem:
        Diverge("the recording holds a seed at frame " + std::to_string(FFramesRun) + " that the game did not take");
        return false;
      case TRecordedItem::EventItem:
        Application->Dispatch(item->Event);
        CheckNoSeedLeft();
        break;
      case TRecordedItem::FrameItem:
        if (BeforeFrame) BeforeFrame(item->LagCount);
        if (!Application->RunFrame(item->LagCount)) {
          Diverge("the game's frame timer was off at frame " + std::to_string(FFramesRun + 1) +
                  ", where the recording ran a frame");
          return false;
        }
        ++FFramesRun;
        if (FWorld == WorldOfTheRecording && DigestTheGame) DigestTheGame(FDigest);
        CheckNoSeedLeft();
        if (FCursor.AtEnd()) End();
        return true;
    }
  }
  return false;
}

void TRecordingPlayer::SetSpeed(int32_t times) {
  FSpeed = std::clamp(times, 1, MostSpeed);
  TellTheHost();
}

void TRecordingPlayer::SetPaused(bool paused) {
  if (FPaused && !paused) FResumed = true;
  FPaused = paused;
  TellTheHost();
}

std::string TRecordingPlayer::StatusLine() const {
  const std::string speed = FSpeed > 1 ? std::to_string(FSpeed) + Times : "";
  if (FPaused) return speed.empty() ? "Paused" : "Paused, " + speed;
  return speed;
}

void TRecordingPlayer::TellTheHost() {
  if (!Application) return;
  Application->Host().SetFastFrames(FSpeed > 1 && !FPaused);
  Application->Host().SetStatusLine(StatusLine());
}

void TRecordingPlayer::Stop() { FFinished = true; }

int32_t TRecordingPlayer::NextFrameLag() const {
  TRecordingCursor ahead = FCursor;
  while (auto item = ahead.Next()) {
    if (item->Kind == TRecordedItem::FrameItem) return item->LagCount;
  }
  return 1;
}

uint32_t TRecordingPlayer::Pace(uint32_t now) {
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
  for (int32_t pass = 0; pass < FramesPerPass && !FFinished && !FPaused; ++pass) {
    const int64_t dueUs = FLastFrameUs + FrameUs * NextFrameLag() / FSpeed;
    if (elapsedUs < dueUs) return uint32_t((dueUs - elapsedUs + 999) / 1000);
    Step();
    FLastFrameUs = elapsedUs - dueUs > MostBehindUs ? elapsedUs : dueUs;
  }
  if (FFinished && !FFinishTold) {
    FFinishTold = true;
    if (OnFinished) {
      OnFinished();
    } else if (Application) {
      Application->Terminate();
    }
  }
  return FFinished || FPaused ? LookAgainMs : 0;
}

void TRecordingPlayer::ViewerEvent(const THostEvent& event) {
  if (event.Kind == THostEvent::Quit) Stop();
  if (OnViewerEvent) {
    OnViewerEvent(event);
    return;
  }
  if (event.Kind != THostEvent::KeyDown) return;
  if (event.Key == VK_ESCAPE) Stop();
  // A key held down acts once: its repeats would run the speed to the end at once.
  if (event.Repeat) return;
  switch (event.Key) {
    case VK_SPACE: SetPaused(!FPaused); break;
    case VK_RIGHT: SetSpeed(FSpeed * 2); break;
    case VK_LEFT: SetSpeed(FSpeed / 2); break;
    default: break;
  }
}

TPlaybackFolder::TPlaybackFolder() {
  std::error_code fault;
  FPrevious = std::filesystem::current_path(fault);
  std::string pattern = (std::filesystem::temp_directory_path(fault) / "marovane-playback-XXXXXX").string();
  if (fault || !::mkdtemp(pattern.data())) return;
  std::filesystem::current_path(pattern, fault);
  if (fault) {
    std::filesystem::remove(pattern, fault);
    return;
  }
  FPath = pattern;
}

TPlaybackFolder::~TPlaybackFolder() {
  if (FPath.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path(FPrevious, ignored);
  std::filesystem::remove_all(FPath, ignored);
}
