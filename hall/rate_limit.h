// Requests per address: each address has a bucket that holds up to a minute's worth of
// requests and fills again at that pace. A request takes one from it; an address whose
// bucket is empty is told when to come back. The time is given by the caller, so that
// the rule can be tried without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class TRateLimit {
 public:
  using TClock = std::chrono::steady_clock;

  // `perMinute` 0 lets everything through.
  explicit TRateLimit(int32_t perMinute) : FPerMinute(perMinute) {}

  // True when `address` may go on; otherwise `retryAfterSeconds` says when it may.
  bool Take(const std::string& address, TClock::time_point now, int32_t& retryAfterSeconds);

  // Addresses remembered: only those whose bucket is not full again.
  size_t Remembered();

 private:
  struct TBucket {
    double Tokens = 0;
    TClock::time_point Filled;
  };
  double Refilled(const TBucket& bucket, TClock::time_point now) const;
  void Forget(TClock::time_point now);

  int32_t FPerMinute;
  std::mutex FMutex;
  std::unordered_map<std::string, TBucket> FBuckets;
  TClock::time_point FLastForgot;
};
