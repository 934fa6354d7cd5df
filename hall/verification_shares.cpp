#include "hall/verification_shares.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::chrono::seconds ForgetEvery(10);
// Told to an address whose game is being verified: about what a long game takes.
constexpr int32_t BusyRetrySeconds = 10;
// Seconds are counted in fractions; a hair is nothing.
constexpr double Hair = 1e-6;

}  // namespace

double TVerificationShares::Refilled(const TShare& share, TClock::time_point now) const {
  const double hours = std::max(0.0, std::chrono::duration<double>(now - share.Filled).count() / 3600.0);
  return std::min(double(FPerHour), share.Budget + hours * FPerHour);
}

void TVerificationShares::Forget(TClock::time_point now) {
  if (now - FLastForgot < ForgetEvery) return;
  FLastForgot = now;
  std::erase_if(FShares, [&](const auto& entry) {
    return entry.second.Verifying == 0 && (FPerHour <= 0 || Refilled(entry.second, now) >= FPerHour);
  });
}

TVerificationShares::TAnswer TVerificationShares::Begin(const std::string& key, TClock::time_point now,
                                                        int32_t& retryAfterSeconds) {
  std::lock_guard<std::mutex> lock(FMutex);
  Forget(now);
  auto [found, fresh] = FShares.try_emplace(key, TShare{0, double(FPerHour), now});
  TShare& share = found->second;
  if (FMostAtOnce > 0 && share.Verifying >= FMostAtOnce) {
    retryAfterSeconds = BusyRetrySeconds;
    return TAnswer::Busy;
  }
  if (FPerHour > 0) {
    share.Budget = fresh ? share.Budget : Refilled(share, now);
    share.Filled = now;
    // A budget spent below nothing (the last game cost more than was left) fills back
    // to nothing before the next game.
    if (share.Budget < -Hair) {
      retryAfterSeconds = std::max(1, int32_t(std::ceil(-share.Budget * 3600.0 / FPerHour - Hair)));
      return TAnswer::Spent;
    }
  }
  ++share.Verifying;
  return TAnswer::Go;
}

void TVerificationShares::End(const std::string& key, double cpuSeconds, TClock::time_point now) {
  std::lock_guard<std::mutex> lock(FMutex);
  const auto found = FShares.find(key);
  if (found == FShares.end()) return;
  TShare& share = found->second;
  share.Verifying = std::max(0, share.Verifying - 1);
  if (FPerHour > 0) {
    share.Budget = Refilled(share, now) - std::max(0.0, cpuSeconds);
    share.Filled = now;
  }
}

size_t TVerificationShares::Remembered() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FShares.size();
}
