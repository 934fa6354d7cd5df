#include "testkit/recording_playback.h"

#include <algorithm>
#include <ostream>

#include "components/application.h"
#include "files/shown_text.h"
#include "game/game_state.h"
#include "recordings/daily_sea.h"
#include "recordings/folder.h"
#include "recordings/playback_host.h"
#include "recordings/player.h"
#include "shell/form.h"
#include "shell/recorded_game.h"
#include "testkit/headless_game.h"
#include "testkit/replay_state.h"

namespace {

constexpr uint32_t FrameMs = 20;
constexpr int64_t ProgressReports = 20;

}  // namespace

TPlaybackOutcome PlayRecordingHeadless(const TRecording& recording, const TAfterPlayedFrame& afterFrame,
                                       TPictures pictures) {
  TPlaybackOutcome outcome;
  std::string error;
  // A day's sea is everyone's alike only with its date's seeds: one that claims the day
  // with other seeds is no game of it, however well it plays.
  if (!HoldsTheSeedsOfItsDay(recording, error)) {
    outcome.Refused = error;
    return outcome;
  }
  const auto world = DecodeCarriedWorld(recording.CarriedWorld, error);
  if (!world) {
    outcome.Refused = error;
    return outcome;
  }
  TRecordingPlayer player(recording);
  THeadlessGame game(1, false, nullptr, TRecordedRun{nullptr, &player});
  if (recording.Start != TRecordingStart::StartUp && !CarriedWorldFits(game.Form(), *world)) {
    outcome.Refused = "the world it begins with does not fit this game";
    return outcome;
  }
  game.Host().Unseen = pictures == TPictures::Unseen;
  game.Form().Show();
  TPlaybackHost& host = *game.Playback();
  host.SetUnpaced();
  // The headless host's clock keeps the game's time, as the sounds' lengths are measured
  // against it. A recording's LagCount is bounded so that this cannot go round.
  host.BeforeFrame = [&](int32_t LagCount) { game.Host().Clock += FrameMs * uint32_t(LagCount); };
  StageTheGameBeforeTheRecording(game.Form());
  // The loop's passes without its sleep: the playback host hands on the recorded events
  // and makes each frame due at once, and asks the loop to end when it is over. The entry
  // is stored by the frame after Enter, in play: the moment the state becomes
  // NameEntryStored. The stand-in game before a restart already stands there, and the
  // title after it keeps the state until play begins, so only the change counts.
  int64_t framesSeen = 0;
  int32_t entryBefore = NameEntryState;
  // The play's own digest, apart from the player's, which goes on to the recording's end.
  TDigest play;
  int64_t framesDigested = 0;
  while (!Application->Terminated()) {
    Application->ProcessMessages();
    if (!Application->Terminated()) Application->HandleTimers();
    if (!outcome.EnteredTable && player.FramesRun() > framesDigested &&
        player.World() == TRecordingPlayer::WorldOfTheRecording && player.DigestTheGame) {
      player.DigestTheGame(play);
      framesDigested = player.FramesRun();
    }
    if (!outcome.EnteredTable && NameEntryState == NameEntryStored && entryBefore != NameEntryStored &&
        TitleShowing == FlagClear) {
      outcome.EnteredTable = true;
      outcome.EnteredName = PlayerName;
      outcome.EnteredScore = Score;
      outcome.EnteredFrame = player.FramesRun();
      outcome.EnteredDigest = play.Value();
    }
    entryBefore = NameEntryState;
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

TVerifyExit VerifyRecordingFile(const std::string& path, bool trace, std::ostream& out, std::ostream& err,
                                const TVerifyProgress& progress) {
  const std::string who = "marovane-replay: " + ShownText(path) + ": ";
  std::string error;
  const auto recording = ReadRecordingFile(path, error);
  if (!recording) {
    err << who << error << '\n';
    return VerifyBadRecording;
  }
  size_t traced = 0;
  const bool report = progress.Shown && recording->Frames >= progress.From && recording->Frames > 0;
  int64_t reported = 0;  // twentieths of the way
  const auto afterFrame = [&](THeadlessGame& game, int64_t frame) {
    if (trace) {
      const std::vector<TWaveLogEntry>& log = game.Host().AudioLog().Log;
      out << TraceLineJson(game.Form(), frame, WavesPlayedSince(log, traced)) << '\n';
      traced = log.size();
    }
    const int64_t come = frame * ProgressReports / std::max<int64_t>(1, recording->Frames);
    if (report && come > reported && frame < recording->Frames) {
      reported = come;
      err << (progress.Terminal ? "\r" : "") << who << come * 100 / ProgressReports << "% (" << frame << " of "
          << recording->Frames << " frames)" << (progress.Terminal ? "" : "\n") << std::flush;
    }
  };
  const TPlaybackOutcome outcome =
      PlayRecordingHeadless(*recording, trace || report ? TAfterPlayedFrame(afterFrame) : TAfterPlayedFrame());
  // The last report on a terminal gives way to what follows.
  if (report && progress.Terminal) err << '\n';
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
