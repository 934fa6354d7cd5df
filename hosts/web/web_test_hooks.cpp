// The test hook of the page built for the browser tests: its script (web/test_hooks.js)
// takes the hook from the page's address and hands it over in the environment.
#include <cstdio>
#include <cstdlib>

#include "hosts/web/web_test_input.h"

TPageTestHook ReadPageTestHook() {
  TPageTestHook hook;
  if (const char* seed = std::getenv("MAROVANE_TEST_SEED")) hook.Seed = std::strtoull(seed, nullptr, 10);
  const char* input = std::getenv("MAROVANE_TEST_INPUT");
  if (!input) return hook;
  if (!ReadTestInput(input, hook.Commands, hook.Frames)) {
    std::printf("marovane: the test input %s is malformed; ignored\n", input);
    hook.Commands.clear();
    return hook;
  }
  hook.PlaysInput = true;
  return hook;
}
