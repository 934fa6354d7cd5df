// The hall's verifiers: a fixed number of worker processes, each playing one recording
// at a time with the game's own code. The game keeps its state in the program's
// variables, so two games can only be played at once in two processes; a process also
// puts a hard bound on what one recording may cost. Each verification may take the
// worker's processor for a few seconds (RLIMIT_CPU, raised by that much before each
// job: past it the kernel ends the worker with SIGXCPU) and a wall-clock time a few
// times that (past it the pool kills the worker). A worker that died is started again
// for the next job.
//
// Jobs wait in a queue of fixed length; when it is full, Submit says so at once and the
// request is answered "busy, try again", so that waiting uploads never take every
// thread of the server.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hall/verdict.h"

struct TVerifierSettings {
  // The program and arguments that start a worker (marovane-hall --verifier ...).
  std::vector<std::string> Command;
  int32_t Workers = 2;
  // Jobs waiting or being verified, at most.
  int32_t MostPending = 32;
  THallLimits Limits;
};

class TVerifierPool {
 public:
  explicit TVerifierPool(TVerifierSettings settings);
  ~TVerifierPool();
  TVerifierPool(const TVerifierPool&) = delete;
  TVerifierPool& operator=(const TVerifierPool&) = delete;

  // The verdict to come, or nothing when the queue is full.
  std::optional<std::future<TVerdict>> Submit(std::vector<uint8_t> bytes);

 private:
  struct TJob {
    std::vector<uint8_t> Bytes;
    std::promise<TVerdict> Verdict;
  };
  struct TWorker {
    pid_t Pid = -1;
    int To = -1;    // the worker's requests
    int From = -1;  // its answers
    // Its temporary folder (TMPDIR), where it plays: a worker the kernel or the pool
    // ended leaves whatever it played in there, and the folder goes with it.
    std::string Scratch;
  };

  void Serve();
  TVerdict Verify(TWorker& worker, const std::vector<uint8_t>& bytes);
  bool Start(TWorker& worker);
  // Ends the worker (killed when `kill`) and says how it ended.
  int Reap(TWorker& worker, bool kill);

  TVerifierSettings FSettings;
  std::mutex FMutex;
  std::condition_variable FJobCame;
  std::deque<TJob> FQueue;
  int32_t FPending = 0;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};

// The worker's side: reads jobs from `in` and answers on `out` until `in` closes.
// Returns the process's exit status.
int RunVerifierWorker(int in, int out, const THallLimits& limits);
