/*
 * Makes text from outside the program printable. EscapedText rewrites it byte by byte, while
 * ShownText and QuotedWord first cut it to a byte limit and mark the cut with "...".
 */
#include "files/shown_text.h"

namespace {

// A word quoted back whole could fill the terminal.
constexpr size_t QuotedWordBytes = 40;
constexpr std::string_view Cut = "...";

}  // namespace

std::string EscapedText(std::string_view text) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Newline and tab are escaped too, and each byte of a multi-byte UTF-8 character becomes its
    // own \xNN.
    if (byte < 0x20 || byte >= 0x7F) {
      escaped += {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
    } else if (c == '\\' || c == '"') {
      escaped += {'\\', c};
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string ShownText(std::string_view text, size_t most) {
  // The limit counts bytes before escaping, so the shown text can be up to four times longer.
  if (text.size() <= most) return EscapedText(text);
  return EscapedText(text.substr(0, most)) + std::string(Cut);
}

std::string QuotedWord(std::string_view word) {
  const bool cut = word.size() > QuotedWordBytes;
  return "\"" + EscapedText(word.substr(0, QuotedWordBytes)) + "\"" + (cut ? std::string(Cut) : std::string());
}
