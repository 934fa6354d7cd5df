// What both fuzzers need: a folder of their own to play in, since the game reads and
// writes its high-score file in the current folder, and a loud stop when a rule breaks.
// The fuzzers move there before they read their corpus: give them absolute paths.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// In memory where the machine has it: every save of the table flushes the file to the
// disk, and on a disk that would be most of the fuzzer's time.
inline void MoveIntoAScratchFolder() {
  std::error_code fault;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", fault) ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string pattern = (base / "marovane-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
    std::perror("marovane fuzz: cannot make a scratch folder");
    std::abort();
  }
  static std::string folder;
  folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

// libFuzzer keeps the input that got here.
[[noreturn]] inline void Broken(const std::vector<std::string>& why) {
  for (const std::string& line : why) std::fprintf(stderr, "broken: %s\n", line.c_str());
  std::abort();
}
