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
#include <functional>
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

  // Games waiting for a verifier, and games being verified.
  int32_t Waiting();
  int32_t Verifying();
  // Every worker is running, or was started again after its last end: false when one
  // could not be started (the program gone, no processes left to the user).
  bool Alive();
  // Takes no more games; those waiting are answered "busy" at once (their senders try
  // again later), those being verified are finished. A stop then waits for one
  // verification at most.
  void StopTaking();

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
    // Its last start failed (counted in FNotStarted).
    bool StartFailed = false;
    // The processor time it had taken when it ended, as the kernel counted it.
    double ProcessorSecondsAtEnd = 0;
  };

  void Serve();
  TVerdict Verify(TWorker& worker, const std::vector<uint8_t>& bytes);
  bool Start(TWorker& worker);
  // Start, counted for Alive().
  bool StartAndTell(TWorker& worker);
  // Ends the worker (killed when `kill`) and says how it ended.
  int Reap(TWorker& worker, bool kill);

  TVerifierSettings FSettings;
  std::mutex FMutex;
  std::condition_variable FJobCame;
  std::deque<TJob> FQueue;
  int32_t FPending = 0;
  int32_t FVerifying = 0;
  int32_t FNotStarted = 0;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};

// The wall-clock time a verification may take before its worker is killed: a stop of
// the hall may wait that long for the games under way.
int32_t LongestVerificationSeconds(const THallLimits& limits);

// How a worker judges a job: JudgeRecording, or for the hall's tests a verifier that
// misbehaves on purpose (tests/hall/misbehaving_verifier.cpp).
using TJudge = std::function<TVerdict(const std::vector<uint8_t>& bytes, const THallLimits& limits)>;

// The worker's side: puts itself in its box (verifier_box.h), then reads jobs from `in`
// and answers on `out` until `in` closes. Returns the process's exit status.
int RunVerifierWorker(int in, int out, const THallLimits& limits, const TJudge& judge = JudgeRecording);
