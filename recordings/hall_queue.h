// Games that went into the player's high-score table, waiting to be sent to a hall of
// fame: one queue for the desktop and the browser, whatever carries the games there. A
// game waits as a second name of its recording in a folder of its own beside the
// recordings (a copy where no link can be made, as in the browser), so that pruning the
// recordings never drops a game still to be sent; the games go one at a time, oldest
// first. What becomes of each is the hall's answer's (hall_answer.h, and LeavesTheQueue
// in hall_queue.cpp): what the hall cannot take now stays, and holds the games behind it,
// until the queue is asked to send again, after a wait that grows. The player is told in
// one line what came of each game, and once that the hall cannot be reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "recordings/hall_answer.h"

// What carries a game to the hall and its answer back: libcurl on the desktop
// (hall_sender.h), the page's fetch in the browser.
class THallTransport {
 public:
  virtual ~THallTransport() = default;
  // Posts one recording. `answered` is called once with the hall's answer: before Post
  // returns, when the transport may wait for it, or later, when it may not; or never,
  // when the program is ending.
  virtual void Post(const std::vector<uint8_t>& bytes, std::function<void(const THallAnswer&)> answered) = 0;
};

// What the queue has to tell the player; each side words it (below).
struct THallNews {
  enum TKind {
    NotQueued,     // the game could not be queued (`Trouble` says why)
    Dropped,       // a queued file was no game to send (`Trouble` says why)
    Taken,         // the hall keeps the game now
    AlreadyThere,  // the hall had it already
    Refused,       // for good (`Answer` says why)
    TryLater,      // the hall cannot take it now, or cannot be reached
    NoHallThere,   // what answered is no hall that takes games; the game waits
    NotRemoved,    // a game that left the queue stays in its folder (`Trouble` says why)
  };
  TKind Kind = Taken;
  std::string Game;  // the queued file's name, for NotQueued and NotRemoved
  std::string Trouble;
  // The points the recording claims; none when it is no recording.
  std::optional<int32_t> Points;
  THallAnswer Answer;
  // Games in the queue, this one among them.
  size_t Waiting = 0;
};
using THallWording = std::function<std::string(const THallNews&)>;
// A line for the player where no one listens for the queue's lines.
void SayOnStandardError(const std::string& line);
// The desktop tells standard error, naming the hall at `url`, which the player chose.
THallWording TerminalHallWording(const std::string& url);
// The page tells its footer: the hall is the site's own.
std::string PageHallLine(const THallNews& news);

class THallQueue {
 public:
  // Sends through `transport`, which outlives the queue, what waits in `folder` (made
  // when a game is queued).
  THallQueue(std::string folder, THallTransport& transport, THallWording wording);
  THallQueue(const THallQueue&) = delete;
  THallQueue& operator=(const THallQueue&) = delete;

  // Queues the recording at `recordingPath`. False, with `error`, when it could not be
  // queued.
  bool Enqueue(const std::string& recordingPath, std::string& error);
  // Sends what is queued, one game after the other, until the queue is empty or the hall
  // cannot take a game now; nothing when a game is on its way already.
  void SendQueued();
  bool Sending() const { return FSending; }
  // The names of the games waiting, oldest first.
  std::vector<std::string> Queued() const;

  // One line for the player; standard error unless someone listens.
  std::function<void(const std::string&)> Tell;
  // A game left the queue: its folder changed.
  std::function<void()> Changed;
  // The hall could not take a game: SendQueued is wanted again in this many seconds,
  // doubled after every try that fails, up to the most.
  std::function<void(int32_t seconds)> TryAgainIn;
  int32_t FirstRetrySeconds = 30;
  int32_t MostRetrySeconds = 15 * 60;

 private:
  void SendNext();
  // Acts on the answer; true when the next game may go.
  bool Answered(const std::string& name, const std::vector<uint8_t>& bytes, const THallAnswer& answer);
  // Takes the game off the queue: its file is removed, or, where it cannot be, the game
  // is not sent again while the queue lives.
  void Leave(const std::string& name);
  void Say(const THallNews& news);

  std::string FFolder;
  THallTransport& FTransport;
  THallWording FWording;
  bool FSending = false;
  // Within a post: an answer given before the post returns lets the loop go on, rather
  // than calling into it again.
  bool FPosting = false;
  bool FAnsweredWithinPost = false;
  // The trouble last told, so that each is said once, and a new one again.
  std::optional<THallOutcome> FTroubleTold;
  int32_t FRetrySeconds = 0;
  // Games that left the queue whose files could not be removed, and whether the player
  // was told (once). The desktop's tests ask for the queue from another thread.
  mutable std::mutex FLeftMutex;
  std::set<std::string> FLeftBehind;
  bool FToldNotRemoved = false;
  // An answer that comes after the queue is gone finds nothing to do.
  std::shared_ptr<THallQueue*> FSelf;
};
