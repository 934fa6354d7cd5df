// The box a verifier plays its games in. A verifier reads files anyone may send, with the
// whole of the game's code: should a file ever find a fault in it, what runs must be able
// to do nothing but play. So, once started and before its first job, a verifier:
//
//   - leaves the network: a network namespace of its own, with no interface but a
//     loopback that is down (as root, or in a user namespace where the kernel lets
//     others make one; where neither is allowed it goes on without, quietly);
//   - becomes another user when the hall runs as root (nobody): no file of the hall's,
//     its database among them, is its own;
//   - is bounded: its address space (RLIMIT_AS, --verifier-memory), no file to write
//     (RLIMIT_FSIZE 0), few descriptors (RLIMIT_NOFILE), no core;
//   - can never gain privileges again (PR_SET_NO_NEW_PRIVS), and keeps a seccomp filter
//     that allows only what playing a game takes: reading its job and writing its
//     verdict on the descriptors it holds, memory, time, its own limits. Opening a file
//     or a socket fails (EACCES); any other call ends the process (SIGSYS), and the
//     hall answers 500 and starts another.
#pragma once

#include <string>

#include "hall/verdict.h"

// Puts this process in the box. Empty when it is boxed; otherwise what could not be
// done, and the verifier must not play.
std::string BoxVerifier(const THallLimits& limits);

// The highest descriptor a boxed verifier holds (its job and verdict pipes).
constexpr int VerifierHighestDescriptor = 4;
