// The hall of fame of the page's own site, as the browser's game sends to it: the hall
// queue (recordings/hall_queue.h) carried by the page's fetch. A game that went into the
// table is queued once the page knows that its site has a hall, and forgotten when it
// has none; the queue lives in the saved folder, which is kept whenever a game leaves it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recordings/hall_queue.h"
#include "shell/web_saved_folder.h"

class TPageHall {
 public:
  TPageHall(std::string queueFolder, TTabsSavedFolder& folder);

  // Asks the site whether it has a hall; games left waiting by an earlier visit go once
  // it is found.
  void LookForIt();
  // A game went into the table: sent when the site has a hall, forgotten when it has
  // none.
  void GameEnteredTheTable(const std::string& recordingPath);
  // Queues the games told of, and sends what is queued, once the hall is found and the
  // saved folder is in.
  void SendQueued();

 private:
  // The page's fetch, which answers later.
  class TFetchTransport : public THallTransport {
   public:
    void Post(const std::vector<uint8_t>& bytes, std::function<void(const THallAnswer&)> answered) override;
  };

  void Found(bool here);

  enum class THall { NotKnownYet, Here, NotHere };
  std::string FQueueFolder;
  TTabsSavedFolder& FFolder;
  THall FHall = THall::NotKnownYet;
  TFetchTransport FTransport;
  std::unique_ptr<THallQueue> FQueue;
  // Games that went into the table before the page knew whether its site has a hall.
  std::vector<std::string> FGamesToQueue;
};
