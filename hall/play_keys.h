// Entries kept by a hall from before it knew plays have no play of their own: in the
// background, while the hall serves, each is played again by a verifier, one at a time,
// and given its play; a second file of a play already there is kept as it was, marked,
// so that it never stands in the way of anything. No entry is ever removed here.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "hall/hall_store.h"
#include "hall/verifier_pool.h"

class TPlayKeys {
 public:
  TPlayKeys(THallStore& store, TVerifierPool& verifiers);
  ~TPlayKeys();
  TPlayKeys(const TPlayKeys&) = delete;
  TPlayKeys& operator=(const TPlayKeys&) = delete;

 private:
  void Run();
  // Waits this long, or less when stopped; false when stopped.
  bool Pause(std::chrono::milliseconds wait);
  void KeyOne(const std::string& id);

  THallStore& FStore;
  TVerifierPool& FVerifiers;
  std::mutex FMutex;
  std::condition_variable FStop;
  bool FStopping = false;
  std::thread FThread;
};
