// What the files of settings that people edit by hand (the game's own, and the desktop's
// list of user folders) share when they are read a line at a time.
#pragma once

#include <string_view>

// The line without the blanks around its words: spaces, tabs, and the carriage return
// that a file saved on Windows leaves at the end of each line.
inline std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}
