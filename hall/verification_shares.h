// Each address's share of the verifiers. A game costs what playing it again costs, up to
// a minute of a processor, while its upload costs a few hundred bytes: counted in
// requests, an address within its limit of games could keep every verifier for minutes.
// So an address has one game verified at a time (the rest of its games are told to come
// back), and a budget of processor time that its verifications spend and that fills
// again at a steady pace; an address whose budget is spent waits until it is positive
// again. Another address's game never waits behind them for more than the verifiers
// other addresses hold. The time is given by the caller, so that the rule can be tried
// without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class TVerificationShares {
 public:
  using TClock = std::chrono::steady_clock;

  // `mostAtOnce` games of an address verified at once (0: any number), and
  // `secondsPerHour` of processor time per address (0: no budget).
  TVerificationShares(int32_t mostAtOnce, int32_t secondsPerHour) : FMostAtOnce(mostAtOnce), FPerHour(secondsPerHour) {}

  enum class TAnswer { Go, Busy, Spent };
  // Go: the address may have a game verified now, and must End() it after. Otherwise
  // `retryAfterSeconds` says when to come back.
  TAnswer Begin(const std::string& key, TClock::time_point now, int32_t& retryAfterSeconds);
  // The address's game was verified, at this cost.
  void End(const std::string& key, double cpuSeconds, TClock::time_point now);

  // Addresses remembered: those verifying or with a budget not yet full again.
  size_t Remembered();

 private:
  struct TShare {
    int32_t Verifying = 0;
    double Budget = 0;
    TClock::time_point Filled;
  };
  double Refilled(const TShare& share, TClock::time_point now) const;
  void Forget(TClock::time_point now);

  int32_t FMostAtOnce;
  int32_t FPerHour;
  std::mutex FMutex;
  std::unordered_map<std::string, TShare> FShares;
  TClock::time_point FLastForgot;
};
