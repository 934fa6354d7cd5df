// For the browser build of the replay tool only (cmake/web/Web.cmake includes it first in
// testkit/replay_state.cpp): emscripten's libc++ 13 has no std::to_chars for a double, with
// which the trace writes every position. This is that overload as C++17 defines it, so
// that the browser prints the very characters the desktop prints: the fewest digits that
// read back as the same double, in fixed or scientific notation, whichever is shorter,
// fixed when both are as short.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(__cpp_lib_to_chars)
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
  std::string text;
  if (std::signbit(value)) text = "-";
  const double magnitude = value < 0 ? -value : value;
  if (magnitude == 0) {
    text += "0";
  } else {
    // The closest decimal of p digits, or when that lies exactly halfway and printf rounds
    // it to even, its neighbour: the first p with one that reads back is the shortest.
    std::string mantissa;
    int exponent = 0;
    for (int digits = 1; digits <= 17 && mantissa.empty(); ++digits) {
      char scientific[40];
      std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, magnitude);
      std::string closest;
      const char* at = scientific;
      for (; *at != 'e'; ++at) {
        if (*at != '.') closest += *at;
      }
      exponent = std::atoi(at + 1);
      const unsigned long long number = std::strtoull(closest.c_str(), nullptr, 10);
      for (const unsigned long long candidate : {number, number + 1, number - 1}) {
        const std::string candidateDigits = std::to_string(candidate);
        if (int(candidateDigits.size()) != digits) continue;
        const std::string written = candidateDigits + "e" + std::to_string(exponent - (digits - 1));
        if (std::strtod(written.c_str(), nullptr) == magnitude) {
          mantissa = candidateDigits;
          break;
        }
      }
    }
    const int count = int(mantissa.size());
    std::string fixed;
    if (exponent >= count - 1) {
      // A whole number is written out exactly, every digit, as printf's %.0f writes it;
      // it is as long as the shortest digits padded with zeros.
      char whole[320];
      std::snprintf(whole, sizeof whole, "%.0f", magnitude);
      fixed = whole;
    } else if (exponent >= 0) {
      fixed = mantissa.substr(0, size_t(exponent + 1)) + "." + mantissa.substr(size_t(exponent + 1));
    } else {
      fixed = "0." + std::string(size_t(-exponent - 1), '0') + mantissa;
    }
    char power[8];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    const std::string shortScientific = mantissa.substr(0, 1) + (count > 1 ? "." + mantissa.substr(1) : "") + power;
    text += fixed.size() <= shortScientific.size() ? fixed : shortScientific;
  }
  if (last - first < ptrdiff_t(text.size())) return {last, errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc()};
}

}  // namespace std
#endif
