// Calls the page answers later: each caller's call is held under a number of its own,
// which goes to the page and comes back with the answer, so that a second caller never
// takes the place of the first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

template <typename... TArguments>
class TPendingCalls {
 public:
  using TCall = std::function<void(TArguments...)>;

  // Holds `call` until Answer with the number returned.
  int32_t Hold(TCall call) {
    const int32_t number = ++FLastNumber;
    FCalls.emplace(number, std::move(call));
    return number;
  }
  // The call held under `number`, forgotten as it is made; nothing for a number answered
  // already.
  void Answer(int32_t number, TArguments... arguments) {
    const auto held = FCalls.find(number);
    if (held == FCalls.end()) return;
    TCall call = std::move(held->second);
    FCalls.erase(held);
    if (call) call(arguments...);
  }

 private:
  std::map<int32_t, TCall> FCalls;
  int32_t FLastNumber = 0;
};
