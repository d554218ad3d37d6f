// ERRTO.COM, for the tests: "ERRTO FILE PROGRAM.COM ARGUMENTS" runs the
// program with the arguments and its standard error in FILE, and exits with
// its exit status (4 if it could not be run). COMMAND.COM can redirect
// standard output only.
#include <cstddef>
#include <cstdint>

#include "platform/dos/command_tail.h"
#include "platform/dos/dos.h"

namespace {

constexpr int not_run = 4;

std::uint16_t offset_of(const void *p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

std::uint16_t data_segment() {
  std::uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// The parameter block of EXEC.
struct [[gnu::packed]] exec_parameters {
  std::uint16_t environment; // 0: a copy of this program's
  std::uint16_t tail_offset, tail_segment;
  std::uint16_t fcb1_offset, fcb1_segment;
  std::uint16_t fcb2_offset, fcb2_segment;
};

// EXEC (interrupt 21h, AX = 4B00h). DOS keeps only SS:SP for the caller;
// every other register is the child's when it returns.
bool execute(const char *program, exec_parameters *parameters) {
  std::uint16_t ax = 0x4B00;
  std::uint8_t carry;
  asm volatile("pushl %%ebp\n\t"
               "pushw %%ds\n\t"
               "pushw %%es\n\t"
               "pushw %%ds\n\t"
               "popw %%es\n\t"
               "int $0x21\n\t"
               "popw %%es\n\t"
               "popw %%ds\n\t"
               "popl %%ebp\n\t"
               "movzwl %%sp, %%esp\n\t"
               "setc %1"
               : "+a"(ax), "=qm"(carry)
               : "b"(offset_of(parameters)), "d"(offset_of(program))
               : "cx", "si", "di", "memory", "cc");
  return carry == 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3)
    return not_run;
  // The program segment prefix's command tail, at 80h, read before any
  // call of DOS can use the space.
  const unsigned char *own_tail;
  asm("" : "=r"(own_tail) : "0"(0x80));
  static unsigned char tail[command_tail_limit + 2]; // its length, its text, a CR
  const std::size_t own_length =
      own_tail[0] < command_tail_limit ? own_tail[0] : command_tail_limit;
  // The text after the first two words, as typed, is the program's.
  const std::size_t start = skip_tail_words(own_tail + 1, own_length, 2);
  const std::size_t length = own_length - start;
  tail[0] = static_cast<unsigned char>(length);
  for (std::size_t i = 0; i < length; ++i)
    tail[1 + i] = own_tail[1 + start + i];
  tail[1 + length] = '\r';

  const dos_result created = dos_call(0x3C00, 0, 0, offset_of(argv[1]));
  if (created.failed)
    return not_run;
  if (dos_call(0x4600, created.ax, 2, 0).failed) // handle 2 is now the file
    return not_run;
  dos_call(0x3E00, created.ax, 0, 0);

  // A .COM program has all of memory: give back what lies past its segment.
  const std::uint16_t segment = data_segment();
  std::uint16_t ax = 0x4A00;
  std::uint16_t paragraphs = 0x1000;
  asm volatile("pushw %%es\n\t"
               "movw %2, %%es\n\t"
               "int $0x21\n\t"
               "popw %%es"
               : "+a"(ax), "+b"(paragraphs)
               : "r"(segment)
               : "memory", "cc");
  static exec_parameters parameters;
  parameters = {0, offset_of(tail), segment, 0x5C, segment, 0x6C, segment};
  if (!execute(argv[2], &parameters))
    return not_run;
  return dos_call(0x4D00, 0, 0, 0).ax & 0xFF;
}
