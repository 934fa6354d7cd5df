// What the hall's tests share: the real marovane-hall started as a program of its own on
// 127.0.0.1 and read on its standard output for the port it took; a fresh database for
// each test, an SQLite file in a scratch folder or a PostgreSQL database of its own in
// the tests' scratch server; the games make_hall_games played; an HTTP client.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/hall/hall_games.h"

extern char** environ;

namespace HallTest {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A game make_hall_games played; the test fails when the fixture did not run.
inline std::vector<uint8_t> Game(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(MAROVANE_HALL_GAMES) / name;
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << path << " is missing: the games are played by the test hall.MakeGames (ctest -L hall)";
    return {};
  }
  return ReadBytes(path);
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A folder of its own under the temporary folder, removed with everything in it.
class TScratch {
 public:
  TScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marovane-hall-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    FPath = pattern;
  }
  ~TScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

enum class TDatabaseKind { Sqlite, Postgres };
inline void PrintTo(TDatabaseKind kind, std::ostream* out) {
  *out << (kind == TDatabaseKind::Sqlite ? "an SQLite file" : "PostgreSQL");
}

// The address of the tests' PostgreSQL server, as its administrator; empty when it was
// not started.
inline std::string PostgresAdministrator() {
  std::string address = ReadText(std::filesystem::path(MAROVANE_HALL_POSTGRES) / "address");
  while (!address.empty() && (address.back() == '\n' || address.back() == ' ')) address.pop_back();
  return address;
}

// A database for one test: a file in a scratch folder, or a PostgreSQL database made for
// it (and dropped after it) in the tests' server.
class TScratchDatabase {
 public:
  explicit TScratchDatabase(TDatabaseKind kind) : FKind(kind) {
    if (kind == TDatabaseKind::Sqlite) {
      FAddress = (FScratch.Path() / "hall.sqlite").string();
      return;
    }
    FAdministrator = PostgresAdministrator();
    if (FAdministrator.empty()) {
      throw std::runtime_error("the tests' PostgreSQL is not running: its address is not in " +
                               std::string(MAROVANE_HALL_POSTGRES) + " (ctest starts it with hall.PostgresStart)");
    }
    static int counter = 0;
    FName = "hall_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    pqxx::connection administrator(FAdministrator);
    pqxx::nontransaction work(administrator);
    work.exec("CREATE DATABASE " + work.quote_name(FName));
    FAddress = FAdministrator.substr(0, FAdministrator.rfind('/') + 1) + FName;
  }
  ~TScratchDatabase() {
    if (FName.empty()) return;
    try {
      pqxx::connection administrator(FAdministrator);
      pqxx::nontransaction work(administrator);
      work.exec("DROP DATABASE IF EXISTS " + work.quote_name(FName) + " WITH (FORCE)");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot drop the test's database %s: %s\n", FName.c_str(), e.what());
    }
  }
  TScratchDatabase(const TScratchDatabase&) = delete;
  TScratchDatabase& operator=(const TScratchDatabase&) = delete;

  const std::string& Address() const { return FAddress; }
  TDatabaseKind Kind() const { return FKind; }
  // A folder of the test's own, beside the database.
  const std::filesystem::path& Scratch() const { return FScratch.Path(); }

 private:
  TDatabaseKind FKind;
  TScratch FScratch;
  std::string FAdministrator;
  std::string FName;
  std::string FAddress;
};

// marovane-hall running: started with `arguments`, its standard output read up to the
// line that says where it listens, its standard error kept in a file.
class THallProcess {
 public:
  explicit THallProcess(const std::vector<std::string>& arguments, const std::filesystem::path& errors)
      : FErrors(errors) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> words = {MAROVANE_HALL_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Its temporary files, its verifiers' among them, in the test's own folder: a server
    // a test kills leaves them there, not in the machine's.
    const std::filesystem::path temporary = errors.parent_path() / "tmp";
    std::filesystem::create_directories(temporary);
    std::vector<std::string> variables = {"TMPDIR=" + temporary.string()};
    for (char** variable = environ; *variable; ++variable) {
      if (std::string(*variable).rfind("TMPDIR=", 0) != 0) variables.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const int failed = ::posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
      ::close(out[0]);
      throw std::runtime_error("cannot start marovane-hall");
    }
    FOutput = ::fdopen(out[0], "r");
    // The port is on the line "marovane-hall: listening on http://127.0.0.1:PORT/".
    char line[512];
    while (std::fgets(line, sizeof line, FOutput)) {
      FLines += line;
      const std::string text = line;
      const std::string marker = "listening on http://127.0.0.1:";
      if (const size_t at = text.find(marker); at != std::string::npos) {
        FPort = std::stoi(text.substr(at + marker.size()));
        break;
      }
    }
    if (FPort == 0) {
      Wait();
      throw std::runtime_error("marovane-hall did not start: " + FLines + ReadText(FErrors));
    }
  }
  // Ended as a service manager ends it, so that it tidies up after its verifiers.
  ~THallProcess() {
    if (FPid > 0) EndWithin(SIGTERM);
    if (FOutput) std::fclose(FOutput);
  }
  THallProcess(const THallProcess&) = delete;
  THallProcess& operator=(const THallProcess&) = delete;

  int Port() const { return FPort; }
  pid_t Pid() const { return FPid; }
  // Standard output so far, and (after it ended) all of it.
  std::string Output() {
    if (FPid <= 0 && FOutput) {
      char line[512];
      while (std::fgets(line, sizeof line, FOutput)) FLines += line;
    }
    return FLines;
  }
  std::string Errors() const { return ReadText(FErrors); }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", FPort);
    client.set_connection_timeout(10);
    client.set_read_timeout(120);
    client.set_write_timeout(60);
    return client;
  }

  // Sends `signal` and waits for the end; the exit status as waitpid gives it. A server
  // still running a minute later fails the test, and is killed.
  int Signal(int signal) {
    if (signal == SIGKILL) {
      ::kill(FPid, SIGKILL);
      return Wait();
    }
    return EndWithin(signal);
  }

 private:
  int EndWithin(int signal) {
    ::kill(FPid, signal);
    int status = 0;
    pid_t ended = 0;
    for (int32_t tries = 0; tries < 600 && (ended = ::waitpid(FPid, &status, WNOHANG)) == 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended == 0) {
      ADD_FAILURE() << "marovane-hall did not end within a minute of signal " << signal;
      ::kill(FPid, SIGKILL);
      return Wait();
    }
    FPid = -1;
    return status;
  }

  int Wait() {
    int status = 0;
    if (FPid > 0) {
      while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
      }
      FPid = -1;
    }
    return status;
  }

  std::filesystem::path FErrors;
  pid_t FPid = -1;
  FILE* FOutput = nullptr;
  std::string FLines;
  int FPort = 0;
};

// Runs marovane-hall to its end (for --remove, --help ...): its status and output.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};
// `before`: words the command line begins with (timeout, runuser ...).
inline TRun RunHall(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                    const std::string& before = "") {
  std::string command = (before.empty() ? "" : before + " ") + std::string(MAROVANE_HALL_PROGRAM);
  for (const std::string& word : arguments) {
    command += " '";
    for (const char c : word) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "'";
  }
  const std::filesystem::path out = scratch / "run.out", err = scratch / "run.err";
  command += " >" + out.string() + " 2>" + err.string();
  const int status = std::system(command.c_str());
  return TRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

inline httplib::Result PostGame(httplib::Client& client, const std::vector<uint8_t>& bytes,
                                const char* type = "application/octet-stream") {
  return client.Post("/api/games", std::string(bytes.begin(), bytes.end()), type);
}

inline nlohmann::json Json(const httplib::Result& result) {
  if (!result) return nlohmann::json();
  return nlohmann::json::parse(result->body, nullptr, false);
}

}  // namespace HallTest
