#include "testkit/recording_playback.h"

#include <ostream>

#include "components/application.h"
#include "game/game_state.h"
#include "recordings/folder.h"
#include "recordings/playback_host.h"
#include "recordings/player.h"
#include "shell/form.h"
#include "shell/recorded_game.h"
#include "testkit/headless_game.h"
#include "testkit/replay_state.h"

namespace {

constexpr int32_t FrameMs = 20;

}  // namespace

TPlaybackOutcome PlayRecordingHeadless(const TRecording& recording, const TAfterPlayedFrame& afterFrame) {
  TPlaybackOutcome outcome;
  std::string error;
  const auto world = DecodeCarriedWorld(recording.CarriedWorld, error);
  if (!world) {
    outcome.Refused = error;
    return outcome;
  }
  TRecordingPlayer player(recording);
  THeadlessGame game(1, true, nullptr, TRecordedRun{nullptr, &player});
  if (recording.Start != TRecordingStart::StartUp && !CarriedWorldFits(game.Form(), *world)) {
    outcome.Refused = "the world it begins with does not fit this game";
    return outcome;
  }
  TPlaybackHost& host = *game.Playback();
  host.SetUnpaced();
  // The headless host's clock keeps the game's time, as the sounds' lengths are measured
  // against it.
  host.BeforeFrame = [&](int32_t LagCount) { game.Host().Clock += uint32_t(FrameMs * LagCount); };
  StageTheGameBeforeTheRecording(game.Form());
  // The loop's passes without its sleep: the playback host hands on the recorded events
  // and makes each frame due at once, and asks the loop to end when it is over.
  int64_t framesSeen = 0;
  while (!Application->Terminated()) {
    Application->ProcessMessages();
    if (!Application->Terminated()) Application->HandleTimers();
    if (afterFrame && player.FramesRun() > framesSeen) afterFrame(game, framesSeen = player.FramesRun());
  }
  player.ProgramEnded();
  outcome.Frames = player.FramesRun();
  outcome.Score = player.ScoreAtTheEnd() ? *player.ScoreAtTheEnd() : Score;
  outcome.Divergence = player.Divergence();
  outcome.Reproduced =
      outcome.Divergence.empty() && outcome.Score == recording.FinalScore && outcome.Frames == recording.Frames;
  return outcome;
}

TVerifyExit VerifyRecordingFile(const std::string& path, bool trace, std::ostream& out, std::ostream& err) {
  const std::string who = "marovane-replay: " + path + ": ";
  std::string error;
  const auto recording = ReadRecordingFile(path, error);
  if (!recording) {
    err << who << error << '\n';
    return VerifyBadRecording;
  }
  size_t traced = 0;
  TAfterPlayedFrame traceFrame;
  if (trace) {
    traceFrame = [&](THeadlessGame& game, int64_t frame) {
      const std::vector<TWaveLogEntry>& log = game.Host().AudioLog().Log;
      out << TraceLineJson(game.Form(), frame, WavesPlayedSince(log, traced)) << '\n';
      traced = log.size();
    };
  }
  const TPlaybackOutcome outcome = PlayRecordingHeadless(*recording, traceFrame);
  if (!outcome.Refused.empty()) {
    err << who << outcome.Refused << '\n';
    return VerifyBadRecording;
  }
  out << outcome.Score << " points in " << outcome.Frames << " frames";
  if (outcome.Reproduced) {
    out << ", as recorded\n";
    return VerifyReproduced;
  }
  out << "; the recording claims " << recording->FinalScore << " points in " << recording->Frames << " frames\n";
  err << who << "not reproduced: "
      << (outcome.Divergence.empty() ? std::string("the game came to another end") : outcome.Divergence) << '\n';
  return VerifyNotReproduced;
}
