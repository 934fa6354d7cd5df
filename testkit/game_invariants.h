// What must hold after every frame, whatever the player does: the paint order sorted by
// depth, the 46 creatures under the engine, each showing a picture of its own list, and
// the shell's counters inside their ranges. The soak test, the fuzzer and
// `marovane-replay --check` all ask the same questions.
#pragma once

#include <string>
#include <vector>

class TForm1;

constexpr int CreatureCount = 46;

// One line for every rule that is broken; none when all hold.
std::vector<std::string> BrokenInvariants(TForm1& form);
