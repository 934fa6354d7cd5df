#include "hall/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace {

// Every so often the buckets that are full again are forgotten, so that a flood of
// addresses does not stay in memory.
constexpr std::chrono::seconds ForgetEvery(10);
// Tokens are counted in fractions; a hair below a whole one is a whole one.
constexpr double Hair = 1e-9;

}  // namespace

double TRateLimit::Refilled(const TBucket& bucket, TClock::time_point now) const {
  const double minutes = std::chrono::duration<double>(now - bucket.Filled).count() / 60.0;
  return std::min(double(FPerMinute), bucket.Tokens + std::max(0.0, minutes) * FPerMinute);
}

void TRateLimit::Forget(TClock::time_point now) {
  if (now - FLastForgot < ForgetEvery) return;
  FLastForgot = now;
  std::erase_if(FBuckets, [&](const auto& entry) { return Refilled(entry.second, now) >= FPerMinute - Hair; });
}

bool TRateLimit::Take(const std::string& address, TClock::time_point now, int32_t& retryAfterSeconds) {
  if (FPerMinute <= 0) return true;
  std::lock_guard<std::mutex> lock(FMutex);
  Forget(now);
  auto [found, fresh] = FBuckets.try_emplace(address, TBucket{double(FPerMinute), now});
  TBucket& bucket = found->second;
  bucket.Tokens = fresh ? bucket.Tokens : Refilled(bucket, now);
  bucket.Filled = now;
  if (bucket.Tokens >= 1.0 - Hair) {
    bucket.Tokens -= 1.0;
    return true;
  }
  retryAfterSeconds = std::max(1, int32_t(std::ceil((1.0 - bucket.Tokens) * 60.0 / FPerMinute - Hair)));
  return false;
}

size_t TRateLimit::Remembered() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FBuckets.size();
}
