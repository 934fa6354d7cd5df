// The page built for players has no test hook: no seed and no input but the player's,
// whatever its address says.
#include "hosts/web/web_test_input.h"

TPageTestHook ReadPageTestHook() { return {}; }
