// How a message shows text that came from outside the program: a word of the command
// line, a path, a line of the settings file, the version a recording claims. Such text
// may hold escape sequences that a terminal acts on (clearing the screen, setting the
// window's title) or run on for pages; the one helper here makes it harmless.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A message shows at most this many bytes of any one piece of outside text.
constexpr size_t MostShownBytes = 200;

// Control bytes and every byte from 0x7F up as \xNN, the backslash and the double quote as
// \\ and \", so that nothing but plain characters reaches the terminal.
std::string EscapedText(std::string_view text);
// The text escaped as above and cut to its first `most` bytes, with "..." after it when it
// was longer.
std::string ShownText(std::string_view text, size_t most = MostShownBytes);
// A word of the input as a message quotes it: escaped, in double quotes, and cut to its
// first 40 bytes, with "..." after the quotes when it was longer.
std::string QuotedWord(std::string_view word);
