// What an operator reads off the running hall (GET /metrics, in Prometheus's text
// format): games taken and refused by their reason, the processor time verifications
// took, the queue of games waiting, the connections open, and the entries of an earlier
// hall not yet played again. Counted from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

class THallMetrics {
 public:
  void Taken() { ++FTaken; }
  void Refused(int32_t status, const std::string& reason);
  // A verification's processor time, taken or refused.
  void Verified(double cpuSeconds);

  // The gauges, read as the page is written.
  struct TGauges {
    int64_t Queue = 0;
    int64_t Verifying = 0;
    int64_t Connections = 0;
    int64_t UnkeyedGames = -1;  // -1: the database could not be asked
  };
  std::string Text(const TGauges& gauges);

 private:
  std::atomic<int64_t> FTaken{0};
  std::mutex FMutex;
  std::map<std::pair<int32_t, std::string>, int64_t> FRefused;
  double FCpuSeconds = 0;
  int64_t FVerifications = 0;
};
