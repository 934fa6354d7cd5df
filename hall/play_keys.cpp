/*
 * A thread started by the constructor asks the store for up to 16 entries without a play at a
 * time. It has the verifier pool replay each one in turn, and stores the play from the verdict or
 * marks the entry. It ends when a batch comes back empty, or when the destructor sets FStopping
 * and wakes any pause. Store failures and a pool that refuses a job wait a second, then go on.
 */
#include "hall/play_keys.h"

#include <cstdio>

namespace {

// The number of ids asked of the store per round; Run asks again after each batch.
constexpr int32_t Batch = 16;
// A busy queue or a database away: tried again after this.
constexpr std::chrono::milliseconds Later(1000);

void Log(const std::string& line) { std::fprintf(stderr, "marovane-hall: %s\n", line.c_str()); }

}  // namespace

TPlayKeys::TPlayKeys(THallStore& store, TVerifierPool& verifiers) : FStore(store), FVerifiers(verifiers) {
  // The thread is started in the constructor's body, after FStore, FVerifiers and FStopping are
  // already set, so Run never sees them unset.
  FThread = std::thread([this] { Run(); });
}

TPlayKeys::~TPlayKeys() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Set under the mutex so that Pause's predicate and Run's check see it; notify_all ends a
    // pause at once, and join then waits for a KeyOne that may still be waiting on its verdict.
    FStopping = true;
  }
  FStop.notify_all();
  FThread.join();
}

bool TPlayKeys::Pause(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(FMutex);
  // wait_for with a predicate returns the predicate's value, so this is false when stopped and
  // true when the whole wait passed.
  return !FStop.wait_for(lock, wait, [&] { return FStopping; });
}

void TPlayKeys::Run() {
  for (;;) {
    std::vector<std::string> ids;
    try {
      ids = FStore.Unkeyed(Batch);
    } catch (const THallStoreError& e) {
      Log(std::string("cannot look for entries without a play: ") + e.what());
      if (!Pause(Later)) return;
      continue;
    }
    if (ids.empty()) return;
    for (const std::string& id : ids) {
      {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FStopping) return;
      }
      try {
        KeyOne(id);
      } catch (const THallStoreError& e) {
        Log("cannot give " + id + " its play: " + e.what());
        // One failing entry costs a pause, and the loop goes on to the next id of the batch.
        if (!Pause(Later)) return;
      }
    }
  }
}

void TPlayKeys::KeyOne(const std::string& id) {
  const auto recording = FStore.Recording(id);
  if (!recording) return;  // removed meanwhile
  for (;;) {
    auto pending = FVerifiers.Submit(*recording);
    // Submit gives nothing when the pool does not take the job; the same recording is offered
    // again after each pause until it is taken or the keeper stops.
    if (!pending) {
      if (!Pause(Later)) return;
      continue;
    }
    const TVerdict verdict = pending->get();
    // A hall stopping answers "busy": the entry waits for the next start.
    if (verdict.Status == 503) return;
    if (!verdict.Taken()) {
      FStore.MarkUnplayable(id, "unplayable");
      Log("kept " + id + ", which does not play again (" + verdict.Code + "): it has no play");
      return;
    }
    if (FStore.SetPlay(id, verdict.Play)) return;
    // SetPlay's false means another entry holds this play and the store has marked this one; the
    // holder, looked up with empty id and game, only names it in the log.
    const auto holder = FStore.Holding("", "", verdict.Play);
    Log("kept " + id + ", a second file of the play of " + holder.value_or("another entry") +
        " (moderation may remove one: --remove ID)");
    return;
  }
}
