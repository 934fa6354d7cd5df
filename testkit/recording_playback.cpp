#include "testkit/recording_playback.h"

#include <ostream>

#include "game/game_state.h"
#include "platform/application.h"
#include "platform/recording_folder.h"
#include "platform/recording_player.h"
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
  THeadlessGame game(1, true, nullptr, [&](TApplication& application) { application.Player = &player; });
  if (recording.Start != TRecordingStart::StartUp && !CarriedWorldFits(game.Form(), *world)) {
    outcome.Refused = "the world it begins with does not fit this game";
    return outcome;
  }
  player.BeforeFrame = [&](int32_t LagCount) { game.Host().Clock += uint32_t(FrameMs * LagCount); };
  StageTheGameBeforeTheRecording(game.Form());
  // The entry is stored by the frame after Enter, in play: the moment the state becomes
  // NameEntryStored. The stand-in game before a restart already stands there, and the
  // title after it keeps the state until play begins, so only the change counts.
  int32_t entryBefore = NameEntryState;
  while (player.Step()) {
    if (!outcome.EnteredTable && NameEntryState == NameEntryStored && entryBefore != NameEntryStored &&
        TitleShowing == FlagClear) {
      outcome.EnteredTable = true;
      outcome.EnteredName = PlayerName;
      outcome.EnteredScore = Score;
    }
    entryBefore = NameEntryState;
    if (afterFrame) afterFrame(game, player.FramesRun());
  }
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
  TPlaybackFolder folder;
  if (!folder.Made()) {
    err << who << "cannot make a folder to play in\n";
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
