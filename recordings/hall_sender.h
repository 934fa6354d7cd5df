// The desktop's way of sending games to a hall of fame: the hall queue (hall_queue.h)
// sent by libcurl from a thread of its own, so that the game never waits for the network
// and shows no dialog. What the hall cannot take now (no answer, busy, too many games at
// once, a fault of its own), and whatever answer is not the hall's own (a proxy's, a
// captive portal's, a plain web server's at a wrong address), is tried again later, in
// this run or the next.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recordings/hall_answer.h"
#include "recordings/hall_queue.h"

class TGameRecorder;

// Sends one recording to the hall at `url` and waits for the answer, within bounds of its
// own; gives up at once when `stop` turns true.
using THallPost = std::function<THallAnswer(const std::string& url, const std::vector<uint8_t>& bytes,
                                            const std::atomic<bool>& stop)>;
THallAnswer PostToHall(const std::string& url, const std::vector<uint8_t>& bytes, const std::atomic<bool>& stop);
// Asks the address `url` for the hall's scores: true when they come back in the hall's
// own shape; otherwise `answer` says what came instead (no answer, a page, another JSON),
// never as the hall's word on a game.
bool LookForTheHall(const std::string& url, const std::atomic<bool>& stop, THallAnswer& answer);

class THallSender {
 public:
  // Sends to the hall at `url` what waits in `queueFolder` (made when a game is queued).
  THallSender(std::string url, std::string queueFolder, THallPost post = PostToHall);
  // Stops the thread; a send under way is given up.
  ~THallSender();
  THallSender(const THallSender&) = delete;
  THallSender& operator=(const THallSender&) = delete;

  // Queues the recording at `recordingPath` and wakes the thread. False, with `error`, when
  // it could not be queued.
  bool Enqueue(const std::string& recordingPath, std::string& error);
  // Queues every game that `recorder` says went into the table, as it says so; what
  // cannot be queued is told. The sender outlives the recorder's games.
  void Hears(TGameRecorder& recorder);
  // Starts the thread, which sends what is queued now (games left from an earlier run
  // too) and what comes later.
  void Start();
  // Sends what is queued, on the calling thread, once; for tests and tools.
  void SendQueued();

  // One line for the player; standard error unless a test listens. Called on the
  // sender's thread.
  std::function<void(const std::string&)> Tell;
  // How long the thread waits before it tries again what the hall could not take:
  // doubled after every try that fails, up to the most.
  int32_t FirstRetrySeconds = 30;
  int32_t MostRetrySeconds = 15 * 60;

  const std::string& Url() const { return FUrl; }
  // The names of the games waiting, oldest first.
  std::vector<std::string> Queued() const { return FQueue.Queued(); }

 private:
  // libcurl's post, on the sender's thread: it waits for the answer, and gives no answer
  // once the sender is stopping.
  class TCurlTransport : public THallTransport {
   public:
    TCurlTransport(THallSender& sender) : FSender(sender) {}
    void Post(const std::vector<uint8_t>& bytes, std::function<void(const THallAnswer&)> answered) override;

   private:
    THallSender& FSender;
  };

  void Run();
  void Say(const std::string& line);

  std::string FUrl;
  THallPost FPost;
  TCurlTransport FTransport{*this};
  THallQueue FQueue;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FWoken = false;
  std::atomic<bool> FStopping{false};
  // A hall answered at the address, in this run: its games may go.
  bool FFoundTheHall = false;
  // What the queue asked for when the hall could not take a game: a try again after this
  // many seconds; 0 when nothing waits for the hall.
  int32_t FRetrySeconds = 0;
};
