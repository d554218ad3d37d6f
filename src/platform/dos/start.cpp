// The C++ side of start-up: clears .bss, runs the static constructors,
// splits the command tail into arguments and runs the entry point.
#include <cstring>

#include "command_line/exit_status.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/dos.h"
#include "platform/dos/output_guard.h"
#include "platform/dos/processor_check.h"

extern "C" char __bss_start[], __bss_end[];
extern "C" void (*__init_array_start[])(), (*__init_array_end[])();

int main(int argc, char **argv);

namespace {

// The program segment prefix's command tail, at 80h.
const unsigned char *command_tail() {
  const unsigned char *tail;
  // A fixed address; the asm keeps the compiler from judging it an object.
  asm("" : "=r"(tail) : "0"(0x80));
  return tail;
}

} // namespace

extern "C" [[noreturn]] void start_program() {
  std::memset(__bss_start, 0, static_cast<std::size_t>(__bss_end - __bss_start));
  for (auto **constructor = __init_array_start; constructor != __init_array_end; ++constructor)
    (*constructor)();
  set_output_guard();
  static char text[command_tail_limit + 1];
  static char *argv[1 + most_tail_words + 1];
  argv[0] = const_cast<char *>(program_name);
  const auto words = split_command_tail(command_tail(), text, argv + 1);
  const int status = main(static_cast<int>(1 + words), argv);
  dos_exit(check_output_guard() ? status : status_output_overrun);
}
