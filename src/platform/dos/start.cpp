// The C++ side of start-up: clears .bss, runs the static constructors,
// splits the command tail into arguments and runs the entry point.
#include <cstdint>
#include <cstring>

#include "dos.h"

extern "C" char __bss_start[], __bss_end[];
extern "C" void (*__init_array_start[])(), (*__init_array_end[])();

int main(int argc, char **argv);

namespace {

constexpr int most_arguments = 64;

// The program segment prefix's command tail: its length at 80h, the text
// from 81h, ended by a CR.
int split_arguments(char *text, char **argv) {
  const unsigned char *tail;
  // A fixed address; the asm keeps the compiler from judging it an object.
  asm("" : "=r"(tail) : "0"(0x80));
  const unsigned length = tail[0] < 127 ? tail[0] : 127;
  std::memcpy(text, tail + 1, length);
  text[length] = 0;
  int argc = 0;
  argv[argc++] = const_cast<char *>("CGDOTS");
  for (char *p = text; *p && argc < most_arguments;) {
    while (*p == ' ' || *p == '\t' || *p == '\r')
      *p++ = 0;
    if (!*p)
      break;
    argv[argc++] = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r')
      ++p;
  }
  argv[argc] = nullptr;
  return argc;
}

} // namespace

extern "C" [[noreturn]] void start_program() {
  std::memset(__bss_start, 0, static_cast<std::size_t>(__bss_end - __bss_start));
  for (auto **constructor = __init_array_start; constructor != __init_array_end; ++constructor)
    (*constructor)();
  static char text[128];
  static char *argv[most_arguments + 1];
  const int argc = split_arguments(text, argv);
  dos_exit(main(argc, argv));
}
