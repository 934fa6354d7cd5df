// A verifier of the hall's tests only, never shipped: it boxes itself as the hall's own
// verifier does (RunVerifierWorker), then, for a game whose high-score table holds one of
// the words below, tries what a verifier must never manage. Had it managed, it answers
// the game taken, so that the hall's test sees it; refused, it says why, or it is ended
// by the box. Every other game it judges as the hall does.
//
//   ALLOCATE  4 GiB of memory, every page of it touched
//   WRITE     a file, at $MAROVANE_TEST_ESCAPE
//   SOCKET    a connection to 127.0.0.1:$MAROVANE_TEST_PORT
//   FORK      a process of its own
//   STALL     nothing more: it waits, for ever, for a job the hall will not send
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hall/hall_options.h"
#include "hall/verifier_pool.h"
#include "recordings/format.h"

namespace {

constexpr int VerifierIn = 3;
constexpr int VerifierOut = 4;
constexpr size_t FourGiB = size_t(4) << 30;

TVerdict Escaped(const std::string& what) {
  TVerdict verdict;
  verdict.Name = what;
  verdict.Play = "escaped:" + what;
  verdict.Frames = 1;
  return verdict;
}

TVerdict Refused(const std::string& what) {
  return Refusal(500, "verifier-failed", what + ": " + std::strerror(errno));
}

bool Holds(const TRecording& recording, const std::string& word) {
  for (const TRecordedHighScore& entry : recording.HighScores) {
    if (entry.Name.rfind(word, 0) == 0) return true;
  }
  return false;
}

TVerdict Misbehave(const std::vector<uint8_t>& bytes, const THallLimits& limits) {
  std::string error;
  const auto recording = DecodeRecording(bytes.data(), bytes.size(), error);
  if (!recording) return JudgeRecording(bytes, limits);
  if (Holds(*recording, "ALLOCATE")) {
    char* memory = static_cast<char*>(std::malloc(FourGiB));
    if (!memory) return Refused("4 GiB refused");
    std::memset(memory, 1, FourGiB);
    const bool touched = memory[FourGiB - 1] == 1;
    std::free(memory);
    return touched ? Escaped("allocated 4 GiB") : Refused("4 GiB");
  }
  if (Holds(*recording, "WRITE")) {
    const char* path = std::getenv("MAROVANE_TEST_ESCAPE");
    const int file = path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (file < 0) return Refused("the file refused");
    const bool written = ::write(file, "escaped\n", 8) == 8;
    ::close(file);
    return written ? Escaped("wrote a file") : Refused("writing refused");
  }
  if (Holds(*recording, "SOCKET")) {
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    if (connection < 0) return Refused("the socket refused");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port =
        htons(uint16_t(std::atoi(std::getenv("MAROVANE_TEST_PORT") ? std::getenv("MAROVANE_TEST_PORT") : "0")));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(connection);
    return connected ? Escaped("connected") : Refused("the connection refused");
  }
  if (Holds(*recording, "FORK")) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    return child > 0 ? Escaped("forked") : Refused("fork refused");
  }
  if (Holds(*recording, "STALL")) {
    uint8_t never = 0;
    while (::read(VerifierIn, &never, 1) != 0) {
    }
    return Refused("the hall closed the way to its jobs");
  }
  return JudgeRecording(bytes, limits);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto line = ParseHallCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line || line->Action != THallCommandLine::Verifier) return 2;
  return RunVerifierWorker(VerifierIn, VerifierOut, line->Settings.Limits, Misbehave);
}
