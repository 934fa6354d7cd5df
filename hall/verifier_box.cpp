#include "hall/verifier_box.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A little room above the descriptors it holds, for nothing in particular: opening
// anything is refused by the filter anyway.
constexpr rlim_t MostDescriptors = VerifierHighestDescriptor + 4;
constexpr uid_t NobodyFallback = 65534;

std::string Failed(const std::string& what) { return what + ": " + std::strerror(errno); }

bool Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return ::setrlimit(resource, &limit) == 0;
}

// Leaves the network where the kernel allows it; says nothing where it does not.
void LeaveTheNetwork() {
  if (::geteuid() == 0) {
    ::unshare(CLONE_NEWNET);
    return;
  }
  ::unshare(CLONE_NEWUSER | CLONE_NEWNET);
}

std::string BecomeNobody() {
  uid_t uid = NobodyFallback;
  gid_t gid = NobodyFallback;
  if (const passwd* nobody = ::getpwnam("nobody")) {
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  // Its temporary folder is made its own first: it plays in nothing else.
  if (const char* scratch = std::getenv("TMPDIR")) {
    if (::chown(scratch, uid, gid) != 0) return Failed("cannot give the verifier its folder");
  }
  if (::setgroups(0, nullptr) != 0) return Failed("cannot drop the groups");
  if (::setresgid(gid, gid, gid) != 0) return Failed("cannot become nobody's group");
  if (::setresuid(uid, uid, uid) != 0) return Failed("cannot become nobody");
  return "";
}

struct TReleaseFilter {
  void operator()(scmp_filter_ctx context) const { seccomp_release(context); }
};

std::string LoadFilter() {
  std::unique_ptr<void, TReleaseFilter> filter(seccomp_init(SCMP_ACT_KILL_PROCESS));
  if (!filter) return "cannot make a seccomp filter";
  std::vector<int> allowed = {
      // The job in, the verdict out, on the descriptors it holds.
      SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(close), SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(lseek),
      // Memory.
      SCMP_SYS(brk), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise),
      // The C++ runtime: locks, signals of its own, time, randomness of the library.
      SCMP_SYS(futex), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigaction), SCMP_SYS(getpid),
      SCMP_SYS(gettid), SCMP_SYS(tgkill), SCMP_SYS(sched_yield), SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday),
      SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep), SCMP_SYS(getrandom), SCMP_SYS(sysinfo),
      // Its processor time, and the limit on it raised before each job.
      SCMP_SYS(getrusage), SCMP_SYS(prlimit64), SCMP_SYS(getrlimit), SCMP_SYS(setrlimit), SCMP_SYS(exit),
      SCMP_SYS(exit_group)};
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime tries whether memory can be read through a pipe.
  allowed.insert(allowed.end(), {SCMP_SYS(pipe2), SCMP_SYS(pipe)});
#endif
  for (const int call : allowed) {
    if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0) != 0) return "cannot allow a system call";
  }
  // Refused rather than fatal: a library that looks for a file or a terminal goes on.
  const int refused[] = {SCMP_SYS(open),   SCMP_SYS(openat),     SCMP_SYS(creat),
                         SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(ioctl)};
  for (const int call : refused) {
    if (seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EACCES), call, 0) != 0) return "cannot refuse a system call";
  }
  if (const int failed = seccomp_load(filter.get()); failed != 0) {
    errno = -failed;
    return Failed("cannot load the seccomp filter");
  }
  return "";
}

}  // namespace

std::string BoxVerifier(const THallLimits& limits) {
  const pid_t hall = ::getppid();
  LeaveTheNetwork();
  if (::geteuid() == 0) {
    if (std::string failed = BecomeNobody(); !failed.empty()) return failed;
  }
  // A change of user forgets the signal asked for at the parent's death: asked again.
  // The worker lives only as long as the server thread that started it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != hall) return "the hall has ended";
  if (!Limit(RLIMIT_CORE, 0)) return Failed("cannot forbid core files");
  if (!Limit(RLIMIT_FSIZE, 0)) return Failed("cannot forbid writing files");
  if (!Limit(RLIMIT_NOFILE, MostDescriptors)) return Failed("cannot bound the descriptors");
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer, whose shadow alone is terabytes of address space, the pool
  // has the sanitizer's allocator bound the memory instead.
  (void)limits;
#else
  if (!Limit(RLIMIT_AS, rlim_t(limits.VerifierMemoryMiB) << 20)) return Failed("cannot bound the memory");
#endif
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return Failed("cannot give up privileges for good");
  return LoadFilter();
}
