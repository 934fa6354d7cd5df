#include "recordings/player.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "files/file_io.h"

namespace {

// What earlier versions left in /tmp: a folder, and the high-score table saved in it.
constexpr std::string_view PlaybackFolderPrefix = "marovane-playback-";
constexpr std::string_view PlaybackTableName = "MV_Highscore.mv";

// The seed of every world that is not the recording's own: the stand-in before it and
// the next game after it. Nothing of theirs is played, so any seed will do.
constexpr uint64_t StandInSeed = 1;

std::string AtFrame(int64_t frame) { return "at frame " + std::to_string(frame); }

}  // namespace

// FCursor is built from FRecording.Stream after the move, so FRecording must stay declared before
// FCursor.
TRecordingPlayer::TRecordingPlayer(TRecording recording)
    : FRecording(std::move(recording)), FCursor(FRecording.Stream) {}

void TRecordingPlayer::Diverge(const std::string& why) {
  // Only the first reason is kept; later calls still finish the playback.
  if (FDivergence.empty()) FDivergence = why;
  FFinished = true;
}

TRecordingPlayer::TNext TRecordingPlayer::Next() {
  // Once finished, nothing more is handed out; a spent cursor runs End first, so Finished holds
  // from then on.
  if (FFinished) return NextNothing;
  const auto next = FCursor.Peek();
  if (!next) {
    End();
    return NextNothing;
  }
  switch (next->Kind) {
    case TRecordedItem::EventItem: return NextEvent;
    case TRecordedItem::SeedItem: return NextSeed;
    case TRecordedItem::FrameItem: break;
  }
  return NextFrame;
}

THostEvent TRecordingPlayer::TakeEvent() {
  // The item is consumed whatever its kind; anything but an event yields a default THostEvent.
  const auto item = FCursor.Next();
  return item && item->Kind == TRecordedItem::EventItem ? item->Event : THostEvent{};
}

int32_t TRecordingPlayer::NextFrameLag() const {
  // A copy, so looking ahead past events and seeds leaves the real cursor where it stands.
  TRecordingCursor ahead = FCursor;
  while (auto item = ahead.Next()) {
    if (item->Kind == TRecordedItem::FrameItem) return item->LagCount;
  }
  return 1;
}

uint64_t TRecordingPlayer::TakeSeed() {
  if (FWorld != WorldOfTheRecording || FFinished) return StandInSeed;
  const auto next = FCursor.Peek();
  if (!next || next->Kind != TRecordedItem::SeedItem) {
    Diverge("the game took a seed " + AtFrame(FFramesRun) + " where the recording holds none");
    return StandInSeed;
  }
  FCursor.Next();
  // Counts only the recording's own world, which is what PlayHasBegun reads.
  ++FSeedsTaken;
  return next->Seed;
}

void TRecordingPlayer::EventHandled() {
  if (FFinished) return;
  CheckNoSeedLeft();
  if (FCursor.AtEnd()) End();
}

void TRecordingPlayer::FrameBegins(int32_t LagCount) {
  if (FFinished) return;
  const auto item = FCursor.Next();
  // Kind and LagCount must both match. With a recorded LagCount of 2 and the timer giving 1, the
  // divergence is reported at FFramesRun + 1, because this frame is not yet counted.
  if (!item || item->Kind != TRecordedItem::FrameItem || item->LagCount != LagCount) {
    Diverge("a frame ran " + AtFrame(FFramesRun + 1) + " where the recording holds none");
    return;
  }
  ++FFramesRun;
}

void TRecordingPlayer::FrameEnds() {
  if (FFinished) return;
  // The digest is folded after every frame of the recording's world only, and End compares it.
  if (FWorld == WorldOfTheRecording && DigestTheGame) DigestTheGame(FDigest);
  CheckNoSeedLeft();
  if (FCursor.AtEnd()) End();
}

TRecordingPlayer::TWorld TRecordingPlayer::WorldBuilding(uint16_t outgoingScore) {
  const int32_t own = FRecording.Start == TRecordingStart::StartUp ? 1 : 2;
  ++FWorldsBuilt;
  if (FWorldsBuilt < own) return FWorld = WorldBeforeTheRecording;
  if (FWorldsBuilt == own) return FWorld = WorldOfTheRecording;
  // The next game is built by the recording's last item, or the game went otherwise.
  if (FWorld == WorldOfTheRecording) {
    // A third world is expected only when the recording ends by restarting and its last item has
    // been consumed; FScoreAtTheEnd then also satisfies End's restart check.
    if (FRecording.End == TRecordingEnd::Restart && FCursor.AtEnd()) {
      FScoreAtTheEnd = outgoingScore;
    } else {
      Diverge("the game ended " + AtFrame(FFramesRun) + ", before the recording did");
    }
  }
  return FWorld = WorldAfterTheRecording;
}

void TRecordingPlayer::ProgramEnded() {
  if (!FFinished) Diverge("the program ended " + AtFrame(FFramesRun) + ", before the recording did");
}

void TRecordingPlayer::CheckNoSeedLeft() {
  const auto next = FCursor.Peek();
  // A seed still waiting after an event or frame means the game took fewer seeds than recorded.
  if (next && next->Kind == TRecordedItem::SeedItem && FWorld == WorldOfTheRecording) {
    Diverge("the recording holds a seed " + AtFrame(FFramesRun) + " that the game did not take");
  }
}

void TRecordingPlayer::End() {
  if (FFinished) return;
  // Checks run in order (damage, missing restart, digest), so only the first applies; FFinished is
  // set even when all pass.
  if (!FCursor.Fault().empty()) {
    Diverge("the recording is damaged: " + FCursor.Fault());
  } else if (FRecording.End == TRecordingEnd::Restart && !FScoreAtTheEnd) {
    Diverge("the game had not ended when the recording did, after " + std::to_string(FFramesRun) + " frames");
  } else if (DigestTheGame && FDigest.Value() != FRecording.Digest) {
    Diverge("the game went otherwise than recorded: its state differs along the way");
  }
  FFinished = true;
}

void RemoveStalePlaybackFolders() {
  std::error_code fault;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(fault);
  if (fault) return;
  TFileDescriptor top(::open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!top.Open()) return;
  std::vector<std::string> names;
  // fdopendir owns the duplicate, so closedir leaves `top` open for the openat calls below.
  if (DIR* listing = ::fdopendir(::dup(top.Get()))) {
    while (const dirent* entry = ::readdir(listing)) {
      if (IsTemporaryName(entry->d_name, PlaybackFolderPrefix)) names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
  }
  // Folders modified at or after this moment are too fresh to touch.
  const time_t staleBefore = std::time(nullptr) - time_t(StaleAfterSeconds);
  for (const std::string& name : names) {
    // Through descriptors and never through a link: /tmp is everyone's.
    TFileDescriptor folder(::openat(top.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Skipped unless the entry opens as a real directory, belongs to the effective user and is
    // older than the cutoff.
    struct stat info {};
    if (!folder.Open() || ::fstat(folder.Get(), &info) != 0 || info.st_uid != ::geteuid() ||
        info.st_mtime >= staleBefore)
      continue;
    std::vector<std::string> inside;
    // One entry that is not a regular file named after the table keeps the whole folder; once
    // false, the short circuit skips further fstatat calls.
    bool onlyTheTable = true;
    if (DIR* listing = ::fdopendir(::dup(folder.Get()))) {
      while (const dirent* entry = ::readdir(listing)) {
        const std::string_view file = entry->d_name;
        if (file == "." || file == "..") continue;
        struct stat fileInfo {};
        onlyTheTable = onlyTheTable && file.starts_with(PlaybackTableName) &&
                       ::fstatat(folder.Get(), entry->d_name, &fileInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(fileInfo.st_mode);
        inside.emplace_back(file);
      }
      ::closedir(listing);
    }
    if (!onlyTheTable) continue;
    // Unlink results are ignored; if anything is left, AT_REMOVEDIR fails and the folder stays.
    for (const std::string& file : inside) ::unlinkat(folder.Get(), file.c_str(), 0);
    ::unlinkat(top.Get(), name.c_str(), AT_REMOVEDIR);
  }
}
