// What must hold after every frame, whatever the player does: the paint order sorted by
// depth, every creature of the populations (46 of them) under the engine, each showing a picture of its own list, and
// the shell's counters inside their ranges. The soak test, the fuzzer and
// `marovane-replay --check` all ask the same questions.
#pragma once

#include <string>
#include <vector>

class TForm1;

// One line for every rule that is broken; none when all hold.
std::vector<std::string> BrokenInvariants(TForm1& form);
