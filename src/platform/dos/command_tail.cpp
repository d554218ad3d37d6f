/*
 * Splits in place: separators in the copied text become nulls, and the words point into that copy.
 */
#include "platform/dos/command_tail.h"

namespace {

bool is_separator(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }

} // namespace

std::size_t split_command_tail(const unsigned char *tail, char *text, char **words) {
  // A length byte above 127 is cut to 127, so the null at text[length] stays inside the buffer.
  const std::size_t length = tail[0] < command_tail_limit ? tail[0] : command_tail_limit;
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(tail[1 + i]);
  text[length] = 0;
  std::size_t count = 0;
  for (char *p = text; *p;) {
    while (is_separator(static_cast<unsigned char>(*p)))
      *p++ = 0;
    if (!*p)
      break;
    words[count++] = p;
    while (*p && !is_separator(static_cast<unsigned char>(*p)))
      ++p;
  }
  words[count] = nullptr;
  return count;
}
