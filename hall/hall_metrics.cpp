/*
 * Counts refusals and verification time under one mutex, and games taken in an atomic, then writes
 * them out in Prometheus's text format together with gauges that the caller reads at that moment.
 * Refusals are keyed by the pair of status and reason, so each pair becomes its own series. These
 * come out in the map's sorted order: by status first, then by reason.
 */
#include "hall/hall_metrics.h"

#include <cstdio>

namespace {

// Prometheus's text format: "# HELP", "# TYPE", then one line per series.
void Family(std::string& out, const char* name, const char* type, const char* help) {
  // The name and help go in as they are, unescaped, so they must be plain words with no newline or
  // backslash.
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// "%.6g" keeps six significant digits: 1234.5678 gives "1234.57", and 2345678.9 gives
// "2.34568e+06", a form the text format reads as a number.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

void THallMetrics::Refused(int32_t status, const std::string& reason) {
  std::lock_guard<std::mutex> lock(FMutex);
  // operator[] starts an unseen pair at zero, so the first refusal of (429, "too-many-games")
  // leaves its count at 1.
  ++FRefused[{status, reason}];
}

void THallMetrics::Verified(double cpuSeconds) {
  std::lock_guard<std::mutex> lock(FMutex);
  FCpuSeconds += cpuSeconds;
  ++FVerifications;
}

std::string THallMetrics::Text(const TGauges& gauges) {
  std::string out;
  Family(out, "marovane_hall_games_taken_total", "counter", "Games verified and kept.");
  // Read before the lock is taken, this count can be a moment apart from the counts written under
  // the lock.
  out += "marovane_hall_games_taken_total " + std::to_string(FTaken.load()) + "\n";
  std::lock_guard<std::mutex> lock(FMutex);
  Family(out, "marovane_hall_games_refused_total", "counter", "Uploads refused, by status and reason.");
  // The reasons are the hall's own words ("not-reproduced"): nothing to escape.
  for (const auto& [key, count] : FRefused) {
    out += "marovane_hall_games_refused_total{status=\"" + std::to_string(key.first) + "\",reason=\"" + key.second +
           "\"} " + std::to_string(count) + "\n";
  }
  Family(out, "marovane_hall_verification_cpu_seconds", "summary", "Processor time of the verifications.");
  out += "marovane_hall_verification_cpu_seconds_sum " + Number(FCpuSeconds) + "\n";
  out += "marovane_hall_verification_cpu_seconds_count " + std::to_string(FVerifications) + "\n";
  Family(out, "marovane_hall_queue_length", "gauge", "Games waiting for a verifier.");
  out += "marovane_hall_queue_length " + std::to_string(gauges.Queue) + "\n";
  Family(out, "marovane_hall_verifying", "gauge", "Games being verified now.");
  out += "marovane_hall_verifying " + std::to_string(gauges.Verifying) + "\n";
  Family(out, "marovane_hall_connections", "gauge", "Client connections open.");
  out += "marovane_hall_connections " + std::to_string(gauges.Connections) + "\n";
  // A caller that could not read the count leaves -1, and the whole family is left out rather than
  // shown as a false zero.
  if (gauges.UnkeyedGames >= 0) {
    Family(out, "marovane_hall_unkeyed_games", "gauge",
           "Entries kept before the hall knew plays, not yet played again.");
    out += "marovane_hall_unkeyed_games " + std::to_string(gauges.UnkeyedGames) + "\n";
  }
  return out;
}
