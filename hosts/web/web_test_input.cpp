/*
 * Reads the browser tests' input file into commands, one a line, and the number of frames from its
 * "frames" line; any line it cannot read has the whole file refused.
 */
#include "hosts/web/web_test_input.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

bool ReadTestInput(const std::string& path, std::vector<TTestCommand>& commands, int64_t& frames) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, kind;
    if (!(words >> first)) continue;
    if (first == "frames") {
      if (!(words >> frames)) return false;
      continue;
    }
    TTestCommand command;
    // A frame that is not a number reads as 0 and is refused below, since frames count from 1.
    command.Frame = std::strtoll(first.c_str(), nullptr, 10);
    int32_t a = 0, b = 0;
    if (!(words >> kind >> a) || command.Frame < 1) return false;
    THostEvent& event = command.Event;
    if (kind == "down" || kind == "up") {
      event = THostEvent::OfKey(kind == "down", uint16_t(a));
    } else if (kind == "axis" && words >> b) {
      event = THostEvent::OfAxis(a, b);
    } else if (kind == "button" && words >> b) {
      event = THostEvent::OfButton(a, b != 0);
    } else if (kind == "lag") {
      command.Lag = a;
    } else {
      return false;
    }
    commands.push_back(command);
  }
  return frames >= 0;
}
