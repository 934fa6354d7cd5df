// The browser's way of sending games to the hall of fame of its own site. A page has no
// thread to wait on the network with, so the page posts a game and hears the answer
// later; here the games wait, each as a copy of its recording in a folder of its own
// beside the recordings (the browser's file system makes no hard links), and go one at a
// time, oldest first. What becomes of each is the desktop's rule (hall_answer.h): taken,
// already there and refused leave the queue, a game the hall cannot take now stays and
// is tried again later. The player is told in one line what came of each game, and once
// that the hall cannot be reached.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recordings/hall_answer.h"

class THallQueue {
 public:
  // Posts one recording to the hall; `answered` is called once, later, with the answer.
  using TPost =
      std::function<void(const std::vector<uint8_t>& bytes, std::function<void(const THallAnswer&)> answered)>;

  THallQueue(std::string folder, TPost post);
  THallQueue(const THallQueue&) = delete;
  THallQueue& operator=(const THallQueue&) = delete;

  // Queues a copy of the recording at `recordingPath`. False, with `error`, when it could
  // not be queued.
  bool Enqueue(const std::string& recordingPath, std::string& error);
  // Sends what is queued, one game after the other, until the queue is empty or the hall
  // cannot take a game now; nothing when a game is on its way already.
  void SendQueued();
  bool Sending() const { return FSending; }
  // The names of the games waiting, oldest first.
  std::vector<std::string> Queued() const;

  // One line for the player.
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
  void Answered(const std::string& name, const std::vector<uint8_t>& bytes, const THallAnswer& answer);
  void Leave(const std::string& name);
  void Say(const std::string& line);

  std::string FFolder;
  TPost FPost;
  bool FSending = false;
  bool FToldUnreachable = false;
  int32_t FRetrySeconds = 0;
  // An answer that comes after the queue is gone finds nothing to do.
  std::shared_ptr<THallQueue*> FSelf;
};
