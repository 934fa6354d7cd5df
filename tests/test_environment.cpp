// Every test program starts in an environment of its own, however it is run (by ctest or
// by hand): SDL's dummy drivers unless the runner chose others, and a home inside the
// build folder, so that nothing a test starts writes the settings, recordings or
// pictures of whoever runs the tests. A test that needs another home sets it itself.
#include <stdlib.h>

#include <string>

namespace {

struct TTestEnvironment {
  TTestEnvironment() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string home = MAROVANE_TEST_HOME;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_PICTURES_DIR", (home + "/Pictures").c_str(), 1);
  }
};

const TTestEnvironment Environment;

}  // namespace
