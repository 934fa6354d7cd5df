/*
 * Keeps games waiting for a hall of fame as files in a queue folder and sends them one at a time,
 * oldest first, through a THallTransport. Enqueue adds a hard link or a copy of a recording, and
 * SendQueued starts SendNext. SendNext posts the oldest readable file, then either returns to wait
 * for the answer or, when the transport answered inside Post, loops on to the next file. Answered
 * turns each answer into news and takes the game off the queue only on the hall's own word.
 * Otherwise it stops sending and asks TryAgainIn for a growing delay. Callbacks hold only a weak
 * pointer to FSelf, so an answer arriving after the queue is destroyed is dropped.
 */
#include "recordings/hall_queue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "files/file_io.h"
#include "recordings/folder.h"
#include "recordings/format.h"

namespace {

namespace fs = std::filesystem;

// Which answers take a game off the queue: the hall's own word, and nothing else. "Not
// now", and whatever no hall says, hold it (and the games behind it) for a later try.
bool LeavesTheQueue(THallOutcome outcome) {
  switch (outcome) {
    case THallOutcome::Taken:
    case THallOutcome::AlreadyThere:
    case THallOutcome::Refused: return true;
    case THallOutcome::TryLater:
    case THallOutcome::NoHallThere: break;
  }
  return false;
}

// TryLater falls out of the switch to the last return.
THallNews::TKind NewsOf(THallOutcome outcome) {
  switch (outcome) {
    case THallOutcome::Taken: return THallNews::Taken;
    case THallOutcome::AlreadyThere: return THallNews::AlreadyThere;
    case THallOutcome::Refused: return THallNews::Refused;
    case THallOutcome::NoHallThere: return THallNews::NoHallThere;
    case THallOutcome::TryLater: break;
  }
  return THallNews::TryLater;
}

// A queued file: a plain file of the queue's own, read whole within a recording's bound.
bool ReadQueued(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  // Bounded at a recording's size and asked to refuse a link at the end of the path.
  TBoundedRead read = ReadBoundedFile(path, MaxRecordingBytes, TLinkAtTheEnd::Refused);
  // A non-file or an oversized file is no recording, and the caller drops it; other failures say
  // why.
  if (read.Outcome == TBoundedRead::NotAFile || read.Larger) {
    error = path + " is no recording";
    return false;
  }
  if (!read.Done()) {
    error = "cannot read " + path + ": " + read.Why();
    return false;
  }
  bytes = std::move(read.Bytes);
  return true;
}

// Nothing when the bytes are no valid recording; PageHallLine then words the game as no recording.
std::optional<int32_t> PointsOf(const std::vector<uint8_t>& bytes) {
  std::string error;
  const auto recording = DecodeRecording(bytes.data(), bytes.size(), error);
  if (!recording) return std::nullopt;
  return int32_t(recording->FinalScore);
}

// The hall's own words for a refusal, as the player is shown them.
std::string RefusalOf(const THallAnswer& answer) {
  // The hall's sentence is preferred over its word; for example, an empty Reason, Error "x" and
  // status 413 give "x (status 413)".
  return PrintableHallText(answer.Reason.empty() ? answer.Error : answer.Reason) + " (status " +
         std::to_string(answer.Status) + ")";
}

}  // namespace

THallWording TerminalHallWording(const std::string& url) {
  // url is captured by value, so the wording does not depend on the caller's string.
  return [url](const THallNews& news) -> std::string {
    const std::string hall = "the hall of fame at " + url;
    const std::string game = news.Points ? "your game of " + std::to_string(*news.Points) + " points" : "a game";
    switch (news.Kind) {
      case THallNews::NotQueued: return "cannot queue " + news.Game + " for the hall of fame: " + news.Trouble;
      case THallNews::Dropped: return "not sent to the hall of fame: " + news.Trouble;
      case THallNews::Taken: return hall + " took " + game;
      case THallNews::AlreadyThere: return hall + " had " + game + " already";
      case THallNews::Refused: return hall + " refused " + game + ": " + RefusalOf(news.Answer);
      case THallNews::NotRemoved:
        return "a game that left the queue for the hall of fame stays in it (" + news.Trouble +
               "); it is not sent again in this run";
      case THallNews::NoHallThere:
        return "no hall of fame answers at " + url + " (status " + std::to_string(news.Answer.Status) +
               ", not a hall's answer): is the address right? " + std::to_string(news.Waiting) +
               " waiting, to be sent when a hall answers there";
      case THallNews::TryLater: break;
    }
    // Without a status no answer came, and Error holds why.
    const std::string why =
        news.Answer.Status ? "status " + std::to_string(news.Answer.Status) : PrintableHallText(news.Answer.Error);
    return hall + " cannot take games now (" + why + "); " + std::to_string(news.Waiting) +
           " waiting, to be sent later";
  };
}

std::string PageHallLine(const THallNews& news) {
  const std::string points = news.Points ? std::to_string(*news.Points) + " points" : "a game that is no recording";
  switch (news.Kind) {
    case THallNews::NotQueued: return "cannot queue " + news.Game + " for the hall: " + news.Trouble;
    case THallNews::Dropped: return "A game waiting for the hall was dropped: " + news.Trouble;
    case THallNews::Taken: return "The hall took your game: " + points;
    case THallNews::AlreadyThere: return "The hall had your game already: " + points;
    case THallNews::Refused: return "The hall refused your game of " + points + ": " + RefusalOf(news.Answer);
    case THallNews::NotRemoved:
      return "A game that left the queue for the hall stays in it (" + news.Trouble + "); it is not sent again";
    case THallNews::NoHallThere:
      return "The site answered your game as no hall does (status " + std::to_string(news.Answer.Status) +
             "); it will be sent later";
    case THallNews::TryLater: break;
  }
  return news.Answer.Status == 0 ? "The hall cannot be reached; your game will be sent later"
                                 : "The hall cannot take your game now (status " + std::to_string(news.Answer.Status) +
                                       "); it will be sent later";
}

// FSelf points back at this queue; senders' callbacks keep only weak copies of it.
THallQueue::THallQueue(std::string folder, THallTransport& transport, THallWording wording)
    : FFolder(std::move(folder)),
      FTransport(transport),
      FWording(std::move(wording)),
      FSelf(std::make_shared<THallQueue*>(this)) {}

void SayOnStandardError(const std::string& line) { std::fprintf(stderr, "marovane: %s\n", line.c_str()); }

void THallQueue::Say(const THallNews& news) {
  const std::string line = FWording(news);
  // Tell when set, standard error otherwise.
  Tell ? Tell(line) : SayOnStandardError(line);
}

bool THallQueue::Enqueue(const std::string& recordingPath, std::string& error) {
  if (!MakeFolders(FFolder, error)) return false;
  const std::string name = fs::path(recordingPath).filename().string();
  const std::string queued = FFolder + "/" + name;
  // A second name for the same file costs nothing and outlives the pruning of the first;
  // where links cannot be made, a copy does.
  if (::link(recordingPath.c_str(), queued.c_str()) == 0 || errno == EEXIST) return true;
  std::error_code fault;
  fs::copy_file(recordingPath, queued, fs::copy_options::skip_existing, fault);
  if (!fault) return true;
  THallNews news;
  news.Kind = THallNews::NotQueued;
  news.Game = name;
  news.Trouble = fault.message();
  error = FWording(news);
  return false;
}

std::vector<std::string> THallQueue::Queued() const {
  std::vector<std::string> names = RecordingsNewestFirst(FFolder);
  // Reversed to oldest first, so games are sent in the order they were played.
  std::reverse(names.begin(), names.end());
  std::lock_guard<std::mutex> lock(FLeftMutex);
  // Names that could not be removed are hidden here, or they would come first again at once.
  std::erase_if(names, [this](const std::string& name) { return FLeftBehind.contains(name); });
  return names;
}

void THallQueue::SendQueued() {
  // Only one post is out at a time; a call while one is pending does nothing.
  if (FSending) return;
  SendNext();
}

void THallQueue::Leave(const std::string& name) {
  const fs::path path = fs::path(FFolder) / name;
  std::error_code fault;
  // remove gives false without a fault when the file is already gone, which is not trouble.
  if (!fs::remove(path, fault) && fault) {
    // Left where it is, the game would be the first in the queue again at once, and sent
    // again and again: it is remembered as gone instead, and the player told once.
    {
      std::lock_guard<std::mutex> lock(FLeftMutex);
      FLeftBehind.insert(name);
    }
    if (!FToldNotRemoved) {
      FToldNotRemoved = true;
      THallNews news;
      news.Kind = THallNews::NotRemoved;
      news.Game = name;
      news.Trouble = "cannot remove " + path.string() + ": " + fault.message();
      Say(news);
    }
  }
  if (Changed) Changed();
}

void THallQueue::SendNext() {
  for (;;) {
    const std::vector<std::string> queued = Queued();
    // An empty queue resets the delay, so the next trouble starts again from FirstRetrySeconds.
    if (queued.empty()) {
      FSending = false;
      FRetrySeconds = 0;
      return;
    }
    const std::string name = queued.front();
    std::vector<uint8_t> bytes;
    std::string error;
    // An unreadable file is dropped and reported, and the loop moves on to the next one.
    if (!ReadQueued(FFolder + "/" + name, bytes, error)) {
      Leave(name);
      THallNews news;
      news.Kind = THallNews::Dropped;
      news.Trouble = error;
      Say(news);
      continue;
    }
    FSending = true;
    // When the transport answers inside Post, the callback only sets FAnsweredWithinPost and this
    // loop sends the next game. Ten games answered at once thus loop ten times instead of nesting
    // ten calls.
    FPosting = true;
    FAnsweredWithinPost = false;
    std::weak_ptr<THallQueue*> self = FSelf;
    // bytes are captured so Answered can read the points from them.
    FTransport.Post(bytes, [self, name, bytes](const THallAnswer& answer) {
      const auto queue = self.lock();
      // A false answer keeps the game, and nothing more is sent until a retry calls SendQueued.
      if (!queue || !(*queue)->Answered(name, bytes, answer)) return;
      if ((*queue)->FPosting) {
        (*queue)->FAnsweredWithinPost = true;
      } else {
        (*queue)->SendNext();
      }
    });
    FPosting = false;
    // The answer is still to come; its callback calls SendNext.
    if (!FAnsweredWithinPost) return;
  }
}

bool THallQueue::Answered(const std::string& name, const std::vector<uint8_t>& bytes, const THallAnswer& answer) {
  THallNews news;
  news.Kind = NewsOf(OutcomeOf(answer));
  news.Points = PointsOf(bytes);
  news.Answer = answer;
  if (LeavesTheQueue(OutcomeOf(answer))) {
    Leave(name);
    Say(news);
    return true;
  }
  // Cleared so that a retry's SendQueued can start again.
  FSending = false;
  // The player is told only when the outcome differs from the last trouble told, so a run of
  // TryLater answers says it once.
  if (FTroubleTold != OutcomeOf(answer)) {
    FTroubleTold = OutcomeOf(answer);
    // The count includes the game just answered, which stays queued.
    news.Waiting = Queued().size();
    Say(news);
  }
  // The rest waits too: the hall would answer them the same.
  FRetrySeconds = FRetrySeconds == 0 ? FirstRetrySeconds : std::min(FRetrySeconds * 2, MostRetrySeconds);
  if (TryAgainIn) TryAgainIn(FRetrySeconds);
  return false;
}
