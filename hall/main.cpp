// marovane-hall: the hall of fame's server. See docs/hall.md.
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hall/game_folder.h"
#include "hall/hall_options.h"
#include "hall/hall_server.h"
#include "hall/hall_store.h"
#include "hall/recording_id.h"
#include "hall/verifier_pool.h"

namespace {

// A verifier reads its jobs here and writes its verdicts there (see verifier_pool.cpp).
constexpr int VerifierIn = 3;
constexpr int VerifierOut = 4;

void Say(const std::string& line) { std::fprintf(stderr, "marovane-hall: %s\n", line.c_str()); }

// This very program, to start the verifiers from.
std::string OwnPath() {
  char path[PATH_MAX];
  const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return "";
  return std::string(path, size_t(size));
}

int RemoveGame(const THallSettings& settings, const std::string& id) {
  if (!IsRecordingId(id)) {
    Say("\"" + id.substr(0, 64) + "\" is not the id of a game (64 hexadecimal digits, as the hall shows them)");
    return 2;
  }
  auto store = OpenHallStore(settings.Database);
  if (!store->Remove(id)) {
    Say("no game " + id + " in " + DatabaseForShow(settings.Database));
    return 1;
  }
  std::printf("marovane-hall: removed %s from %s\n", id.c_str(), DatabaseForShow(settings.Database).c_str());
  return 0;
}

int Serve(const THallSettings& settings) {
  // SIGINT and SIGTERM are waited for by one thread, so they are blocked in every thread
  // (and in the verifiers, which end with the server by other means).
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // A folder that holds no browser build is named before anything starts.
  if (!settings.GameFolder.empty()) {
    std::string error;
    if (!TGameFolder::Open(settings.GameFolder, error)) {
      Say(error);
      return 2;
    }
  }
  auto store = OpenHallStore(settings.Database);
  const std::string program = OwnPath();
  if (program.empty()) {
    Say("cannot find this program to start its verifiers");
    return 1;
  }
  TVerifierSettings verifiers;
  verifiers.Command = {program};
  for (const std::string& word : VerifierArguments(settings.Limits)) verifiers.Command.push_back(word);
  verifiers.Workers = settings.Verifiers;
  verifiers.MostPending = settings.MostPending;
  verifiers.Limits = settings.Limits;
  TVerifierPool pool(verifiers);

  THallServer server(settings, *store, pool);
  const int port = server.Bind();
  // Bind() says why it could not.
  if (port < 0) return 1;
  const bool six = settings.Host.find(':') != std::string::npos;
  std::printf("marovane-hall: games kept in %s\n", DatabaseForShow(settings.Database).c_str());
  if (!settings.GameFolder.empty())
    std::printf("marovane-hall: the browser build from %s at /game/\n", settings.GameFolder.c_str());
  std::printf("marovane-hall: listening on http://%s%s%s:%d/\n", six ? "[" : "", settings.Host.c_str(), six ? "]" : "",
              port);
  std::fflush(stdout);
  server.KeyOldEntries();

  std::atomic<bool> ended{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (ended) return;
    Say(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    // A signal may come as soon as the address is printed, before the server's loop has
    // begun, when stopping it would do nothing: the loop is waited for.
    while (!ended && !server.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    server.Stop();
  });
  const bool served = server.Run();
  // Stopped by a signal, or the loop failed: the waiting thread is released either way.
  ended = true;
  ::kill(::getpid(), SIGTERM);
  stopper.join();
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string error;
    const auto line = ParseHallCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
      Say(error + " (try --help)");
      return 2;
    }
    switch (line->Action) {
      case THallCommandLine::ShowHelp: std::fputs(HallHelpText().c_str(), stdout); return 0;
      case THallCommandLine::Verifier: return RunVerifierWorker(VerifierIn, VerifierOut, line->Settings.Limits);
      case THallCommandLine::Remove: return RemoveGame(line->Settings, line->RemoveId);
      case THallCommandLine::Serve: return Serve(line->Settings);
    }
  } catch (const THallStoreError& e) {
    Say(e.what());
    return 1;
  } catch (const std::exception& e) {
    Say(e.what());
    return 1;
  }
  return 1;
}
