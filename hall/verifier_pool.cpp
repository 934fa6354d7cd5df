#include "hall/verifier_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "hall/verifier_box.h"

extern char** environ;

namespace {

// The file descriptors a worker reads its jobs from and writes its verdicts to.
constexpr int WorkerIn = 3;
constexpr int WorkerOut = 4;
// Pipe ends are moved at least this high before a worker is started, so that putting
// them in the worker's places 3 and 4 never overwrites one with the other.
constexpr int FirstSpareDescriptor = 10;
// A job's bytes are preceded by their length in 8 bytes, a verdict by its in 4.
constexpr size_t JobHeader = 8;
constexpr size_t VerdictHeader = 4;
constexpr uint32_t MostVerdictBytes = 64 << 10;
// A verification ends by its processor time, which the kernel counts whatever else the
// machine is doing, so that a busy hall refuses no game that an idle one takes. The clock
// ends a worker only when it stopped working: when it took no processor time for
// StuckSeconds, or when it ran past its processor time three times over and a minute (a
// worker that a machine far busier than its processors keeps waiting).
constexpr int32_t WallTimesProcessorTime = 3;
constexpr int32_t WallMarginSeconds = 60;
constexpr int32_t StuckSeconds = 10;

constexpr const char* ScratchPrefix = "marovane-hall-verifier-";

constexpr int32_t StatusServerFault = 500;
constexpr int32_t StatusUnavailable = 503;
constexpr int32_t StatusUnprocessable = 422;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= size_t(written);
  }
  return true;
}

// Reads exactly `size` bytes. With `givenUp`, asks it every second that nothing comes,
// and stops waiting (`TimedOut`) when it says so.
enum class TRead { Whole, Closed, Failed, TimedOut };
TRead ReadExactly(int fd, uint8_t* data, size_t size, const std::function<bool()>& givenUp = nullptr) {
  while (size > 0) {
    if (givenUp) {
      if (givenUp()) return TRead::TimedOut;
      pollfd wait{fd, POLLIN, 0};
      const int ready = ::poll(&wait, 1, 1000);
      if (ready < 0 && errno != EINTR) return TRead::Failed;
      if (ready <= 0) continue;
    }
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return TRead::Failed;
    if (got == 0) return TRead::Closed;
    data += got;
    size -= size_t(got);
  }
  return TRead::Whole;
}

// Out of the way of the worker's places, closed on exec unless put in one of them.
int MovedUp(int fd) {
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, FirstSpareDescriptor);
  ::close(fd);
  return moved;
}

double Seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

double ProcessorSeconds() {
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  return Seconds(used.ru_utime) + Seconds(used.ru_stime);
}

// The processor time a running process has taken so far, from the kernel's account of
// it (/proc/PID/stat, its user and system time in clock ticks); none when it cannot be read.
std::optional<double> ReadProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces: the fields are counted after its end.
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  // After the name: state (3) ... utime (14), stime (15).
  for (int32_t k = 3; k < 14 && fields >> field; ++k) {
  }
  unsigned long long user = 0, system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

double ProcessorSecondsOf(pid_t pid) { return ReadProcessorSeconds(pid).value_or(0); }

// Whether a worker at its job is to be given up: past the longest a verification may
// take, or taking no processor time for StuckSeconds. Where the kernel's account cannot
// be read, only the longest counts.
class TWorkerWatch {
 public:
  TWorkerWatch(pid_t pid, int32_t longestSeconds)
      : FPid(pid),
        FEnd(Clock::now() + std::chrono::seconds(longestSeconds)),
        FLastProgress(Clock::now()),
        FLastSeen(ReadProcessorSeconds(pid)) {}

  bool GivenUp() {
    const auto now = Clock::now();
    if (now >= FEnd) return true;
    const std::optional<double> seen = ReadProcessorSeconds(FPid);
    if (!seen || !FLastSeen || *seen > *FLastSeen) {
      FLastSeen = seen;
      FLastProgress = now;
    }
    return now - FLastProgress >= std::chrono::seconds(StuckSeconds);
  }

 private:
  using Clock = std::chrono::steady_clock;
  pid_t FPid;
  Clock::time_point FEnd;
  Clock::time_point FLastProgress;
  std::optional<double> FLastSeen;
};

// The processor time this process may still take: what it took so far and `seconds`
// more. The kernel sends SIGXCPU when it is spent, which ends the process.
void LimitProcessorTime(int32_t seconds) {
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1);
  rlimit limit{};
  ::getrlimit(RLIMIT_CPU, &limit);
  rlim_t soft = spent + rlim_t(seconds);
  if (limit.rlim_max != RLIM_INFINITY && soft > limit.rlim_max) soft = limit.rlim_max;
  limit.rlim_cur = soft;
  ::setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

int32_t LongestVerificationSeconds(const THallLimits& limits) {
  return limits.CpuSeconds * WallTimesProcessorTime + WallMarginSeconds;
}

namespace {

// A worker's folder is named after the hall that made it: marovane-hall-verifier-PID-XXXXXX.
// Those of a hall that is gone (killed before it could tidy up) are removed; so are those
// of halls from before the name held the PID, once an hour old.
void RemoveStaleScratchFolders() {
  std::error_code fault;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(fault);
  if (fault) return;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& item : std::filesystem::directory_iterator(temporary, fault)) {
    const std::string name = item.path().filename().string();
    if (name.rfind(ScratchPrefix, 0) != 0 || !item.is_directory(fault)) continue;
    const std::string rest = name.substr(std::strlen(ScratchPrefix));
    const size_t dash = rest.find('-');
    bool stale = false;
    if (dash != std::string::npos && dash > 0 && rest.find_first_not_of("0123456789") == dash) {
      const pid_t owner = pid_t(std::stol(rest.substr(0, dash)));
      stale = ::kill(owner, 0) != 0 && errno == ESRCH;
    } else {
      const auto changed = std::filesystem::last_write_time(item.path(), fault);
      stale = !fault && now - changed > std::chrono::hours(1);
    }
    if (stale) std::filesystem::remove_all(item.path(), fault);
  }
}

}  // namespace

TVerifierPool::TVerifierPool(TVerifierSettings settings) : FSettings(std::move(settings)) {
  RemoveStaleScratchFolders();
  // A worker that died leaves a pipe that fails to write; it must not end the server.
  ::signal(SIGPIPE, SIG_IGN);
  for (int32_t i = 0; i < FSettings.Workers; ++i) FThreads.emplace_back([this] { Serve(); });
}

TVerifierPool::~TVerifierPool() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
  }
  FJobCame.notify_all();
  for (std::thread& thread : FThreads) thread.join();
}

void TVerifierPool::StopTaking() {
  std::deque<TJob> waiting;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
    waiting.swap(FQueue);
    FPending -= int32_t(waiting.size());
  }
  FJobCame.notify_all();
  for (TJob& job : waiting)
    job.Verdict.set_value(Refusal(StatusUnavailable, "busy", "the hall is stopping; try again later"));
}

int32_t TVerifierPool::Waiting() {
  std::lock_guard<std::mutex> lock(FMutex);
  return int32_t(FQueue.size());
}

int32_t TVerifierPool::Verifying() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FVerifying;
}

bool TVerifierPool::Alive() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FNotStarted == 0 && !FStopping;
}

std::optional<std::future<TVerdict>> TVerifierPool::Submit(std::vector<uint8_t> bytes) {
  std::future<TVerdict> verdict;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    if (FStopping || FPending >= FSettings.MostPending) return std::nullopt;
    ++FPending;
    FQueue.push_back(TJob{std::move(bytes), {}});
    verdict = FQueue.back().Verdict.get_future();
  }
  FJobCame.notify_one();
  return verdict;
}

void TVerifierPool::Serve() {
  TWorker worker;
  // Started before any game comes, so that a hall that cannot start its verifiers says
  // so at once (GET /healthz), not at its first game.
  StartAndTell(worker);
  for (;;) {
    TJob job;
    {
      std::unique_lock<std::mutex> lock(FMutex);
      FJobCame.wait(lock, [&] { return !FQueue.empty() || FStopping; });
      // Jobs already taken are verified before the pool stops: their uploads wait.
      if (FQueue.empty()) break;
      job = std::move(FQueue.front());
      FQueue.pop_front();
      ++FVerifying;
    }
    TVerdict verdict;
    try {
      verdict = Verify(worker, job.Bytes);
    } catch (const std::exception& e) {
      verdict = Refusal(StatusServerFault, "verifier-failed", e.what());
    }
    job.Verdict.set_value(verdict);
    std::lock_guard<std::mutex> lock(FMutex);
    --FPending;
    --FVerifying;
  }
  // A worker whose requests end finishes by itself.
  if (worker.Pid > 0) Reap(worker, false);
}

bool TVerifierPool::Start(TWorker& worker) {
  int request[2], verdict[2];
  if (::pipe2(request, O_CLOEXEC) != 0) return false;
  if (::pipe2(verdict, O_CLOEXEC) != 0) {
    ::close(request[0]);
    ::close(request[1]);
    return false;
  }
  const int workerIn = MovedUp(request[0]);
  const int workerOut = MovedUp(verdict[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, workerIn, WorkerIn);
  posix_spawn_file_actions_adddup2(&actions, workerOut, WorkerOut);
  // Whatever the game says goes to the server's standard error, never into its output.
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  // Nothing else of the server's: a client's connection held open by a worker would never
  // end for the client.
  posix_spawn_file_actions_addclosefrom_np(&actions, WorkerOut + 1);
  std::vector<char*> argv;
  for (std::string& word : FSettings.Command) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::error_code fault;
  std::string scratch =
      (std::filesystem::temp_directory_path(fault) / (ScratchPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  const bool madeScratch = !fault && ::mkdtemp(scratch.data());
  // The environment as it is, the temporary folder the worker's own.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (std::string(*variable).rfind("TMPDIR=", 0) != 0) variables.emplace_back(*variable);
  }
  if (madeScratch) variables.push_back("TMPDIR=" + scratch);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's shadow takes terabytes of address space, which the box cannot
  // bound: the sanitizer's allocator bounds the worker's memory instead, an allocation at
  // a time, and its leak check, which traces the process, stays out of the box.
  std::string sanitizer;
  for (auto variable = variables.begin(); variable != variables.end(); ++variable) {
    if (variable->rfind("ASAN_OPTIONS=", 0) == 0) {
      sanitizer = variable->substr(std::strlen("ASAN_OPTIONS=")) + ":";
      variables.erase(variable);
      break;
    }
  }
  variables.push_back("ASAN_OPTIONS=" + sanitizer +
                      "max_allocation_size_mb=" + std::to_string(FSettings.Limits.VerifierMemoryMiB) +
                      ":allocator_may_return_null=1:detect_leaks=0");
#endif
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int failed = madeScratch ? ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) : -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(workerIn);
  ::close(workerOut);
  if (failed != 0) {
    ::close(request[1]);
    ::close(verdict[0]);
    if (madeScratch) std::filesystem::remove_all(scratch, fault);
    std::fprintf(stderr, "marovane-hall: cannot start a verifier (%s)\n", argv[0]);
    return false;
  }
  worker.Pid = pid;
  worker.To = request[1];
  worker.From = verdict[0];
  worker.Scratch = scratch;
  return true;
}

int TVerifierPool::Reap(TWorker& worker, bool kill) {
  // No worker (one that could not be started): nothing to end. A pid of 0 or less would
  // name a whole group of processes to kill.
  if (worker.Pid <= 0) return 0;
  if (kill) ::kill(worker.Pid, SIGKILL);
  ::close(worker.To);
  ::close(worker.From);
  int status = 0;
  rusage used{};
  while (::wait4(worker.Pid, &status, 0, &used) < 0 && errno == EINTR) {
  }
  worker.ProcessorSecondsAtEnd = Seconds(used.ru_utime) + Seconds(used.ru_stime);
  std::error_code ignored;
  std::filesystem::remove_all(worker.Scratch, ignored);
  worker.Pid = -1;
  worker.To = worker.From = -1;
  worker.Scratch.clear();
  return status;
}

bool TVerifierPool::StartAndTell(TWorker& worker) {
  const bool started = Start(worker);
  std::lock_guard<std::mutex> lock(FMutex);
  if (started == worker.StartFailed) FNotStarted += started ? -1 : 1;
  worker.StartFailed = !started;
  return started;
}

TVerdict TVerifierPool::Verify(TWorker& worker, const std::vector<uint8_t>& bytes) {
  if (worker.Pid <= 0 && !StartAndTell(worker))
    return Refusal(StatusServerFault, "verifier-failed", "no verifier to play it");
  uint8_t header[JobHeader];
  for (size_t i = 0; i < JobHeader; ++i) header[i] = uint8_t(uint64_t(bytes.size()) >> (8 * i));
  auto send = [&] {
    return WriteAll(worker.To, header, sizeof header) && WriteAll(worker.To, bytes.data(), bytes.size());
  };
  bool sent = send();
  // A worker that died since its last job (killed from outside, say) is started again.
  if (!sent) {
    Reap(worker, true);
    sent = StartAndTell(worker) && send();
  }
  // What this job costs, should the worker be killed before it can tell.
  const double processorBefore = sent ? ProcessorSecondsOf(worker.Pid) : 0;
  auto spentOnThis = [&] { return std::max(0.0, worker.ProcessorSecondsAtEnd - processorBefore); };

  const int32_t cpu = FSettings.Limits.CpuSeconds;
  TWorkerWatch watch(worker.Pid, LongestVerificationSeconds(FSettings.Limits));
  const std::function<bool()> givenUp = [&watch] { return watch.GivenUp(); };
  uint8_t length[VerdictHeader];
  TRead read = sent ? ReadExactly(worker.From, length, sizeof length, givenUp) : TRead::Failed;
  std::string answer;
  if (read == TRead::Whole) {
    uint32_t size = 0;
    for (size_t i = 0; i < VerdictHeader; ++i) size |= uint32_t(length[i]) << (8 * i);
    if (size > MostVerdictBytes) {
      read = TRead::Failed;
    } else {
      answer.resize(size);
      read = ReadExactly(worker.From, reinterpret_cast<uint8_t*>(answer.data()), size, givenUp);
    }
  }
  if (read == TRead::TimedOut) {
    Reap(worker, true);
    TVerdict slow =
        Refusal(StatusUnprocessable, "too-slow",
                "stopped working (no processor time for " + std::to_string(StuckSeconds) + " s) or took longer than " +
                    std::to_string(LongestVerificationSeconds(FSettings.Limits)) + " s in all to verify");
    slow.CpuSeconds = spentOnThis();
    return slow;
  }
  if (read != TRead::Whole) {
    const int status = Reap(worker, read != TRead::Closed);
    if (read == TRead::Closed && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
      TVerdict spent =
          Refusal(StatusUnprocessable, "cpu-limit",
                  "took more than the " + std::to_string(cpu) + " s of processor time a verification may take");
      spent.CpuSeconds = spentOnThis();
      return spent;
    }
    std::fprintf(stderr, "marovane-hall: a verifier ended without a verdict (status %d)\n", status);
    return Refusal(StatusServerFault, "verifier-failed", "the verifier ended without a verdict");
  }
  try {
    return VerdictFromJson(nlohmann::json::parse(answer));
  } catch (const std::exception&) {
    Reap(worker, true);
    return Refusal(StatusServerFault, "verifier-failed", "the verifier answered nonsense");
  }
}

int RunVerifierWorker(int in, int out, const THallLimits& limits, const TJudge& judge) {
  if (const std::string failed = BoxVerifier(limits); !failed.empty()) {
    std::fprintf(stderr, "marovane-hall: a verifier cannot be boxed, and plays nothing: %s\n", failed.c_str());
    return 2;
  }
  for (;;) {
    uint8_t header[JobHeader];
    const TRead read = ReadExactly(in, header, sizeof header);
    if (read == TRead::Closed) return 0;
    if (read != TRead::Whole) return 2;
    uint64_t size = 0;
    for (size_t i = 0; i < JobHeader; ++i) size |= uint64_t(header[i]) << (8 * i);
    if (size > limits.MostBytes) return 2;
    std::vector<uint8_t> bytes(size);
    if (ReadExactly(in, bytes.data(), bytes.size()) != TRead::Whole) return 2;

    LimitProcessorTime(limits.CpuSeconds);
    const double before = ProcessorSeconds();
    TVerdict verdict;
    try {
      verdict = judge(bytes, limits);
    } catch (const std::exception& e) {
      verdict = Refusal(StatusServerFault, "verifier-failed", e.what());
    }
    verdict.CpuSeconds = ProcessorSeconds() - before;
    const std::string answer = VerdictToJson(verdict).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    uint8_t length[VerdictHeader];
    for (size_t i = 0; i < VerdictHeader; ++i) length[i] = uint8_t(uint32_t(answer.size()) >> (8 * i));
    if (!WriteAll(out, length, sizeof length) ||
        !WriteAll(out, reinterpret_cast<const uint8_t*>(answer.data()), answer.size()))
      return 2;
  }
}
