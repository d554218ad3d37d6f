// CGDUMP.COM: writes the machine's font, as its BIOS serves it, to a file
// in the layout of a font-ROM dump, which cgdots, cgfont and the PC-98
// emulators read. The dump goes into a temporary file beside the target,
// which is renamed to the target only once all of it is written, so that a
// failure leaves an existing file unchanged and no file of its own behind.
#include <cstdint>

#include "cgdump/font_dump.h"
#include "platform/diagnostics.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/dos.h"
#include "platform/dos/error_output.h"
#include "platform/dos/error_texts.h"
#include "platform/dos/processor_check.h"

extern "C" const char program_name[] = "cgdump";

namespace {

constexpr int failure_status = 1;
constexpr int usage_status = 2;
constexpr std::uint16_t file_not_found = 0x02;
constexpr std::uint16_t access_denied = 0x05;
constexpr std::uint16_t read_only_attribute = 0x01;
constexpr std::uint16_t directory_attribute = 0x10;

// The progress marks on standard error, one per part, fill two lines.
constexpr unsigned marks_a_line = (dump_part_count + 1) / 2;

std::uint16_t offset_of(const void *p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

void read_pattern(std::uint16_t code, font_pattern *record) {
  read_font_pattern(read_pattern_function, code, record);
}

// The temporary file's name: its directory, then the 12 bytes at most of
// the name DOS makes and the null.
char temporary[command_tail_limit + 3 + 13];
unsigned char part[dump_part_limit];

// 0, or the negated DOS error of a failed call.
int error_of(const dos_result &r) { return r.failed ? dos_error(r.ax) : 0; }

int write_part(std::uint16_t handle, const unsigned char *bytes, std::size_t size) {
  while (size > 0) {
    const dos_result r =
        dos_call(0x4000, handle, static_cast<std::uint16_t>(size), offset_of(bytes));
    if (r.failed)
      return dos_error(r.ax);
    // DOS reports a full disk as a write that takes less, or nothing.
    if (r.ax == 0)
      return dos_error(disk_full);
    bytes += r.ax;
    size -= r.ax;
  }
  return 0;
}

int write_dump(std::uint16_t handle) {
  for (unsigned number = 0; number < dump_part_count; ++number) {
    const std::size_t size = make_dump_part(number, part, read_pattern);
    if (const int error = write_part(handle, part, size)) {
      // The message on a line of its own.
      if (number % marks_a_line)
        put_error_text("\r\n");
      return error;
    }
    put_error_text((number + 1) % marks_a_line && number + 1 != dump_part_count ? "." : ".\r\n");
  }
  return 0;
}

// Interrupt 21h, AH = 56h: DS:DX the old name, ES:DI (ES being DS) the new.
int rename_file(const char *from, const char *to) {
  std::uint16_t ax = 0x5600;
  std::uint16_t dx = offset_of(from);
  std::uint16_t di = offset_of(to);
  std::uint8_t carry;
  asm volatile("int $0x21\n\tsetc %1"
               : "+a"(ax), "=qm"(carry), "+d"(dx), "+D"(di)
               :
               : "memory", "cc");
  return carry ? dos_error(ax) : 0;
}

[[noreturn]] void fail(const char *file, int error) {
  report_error(file, error);
  dos_exit(failure_status);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    put_error_text("usage: CGDUMP FILE\r\n");
    return usage_status;
  }
  const char *const file = argv[1];
  // Checked before the dump: MS-DOS would refuse to delete a read-only file
  // or a folder only after the whole dump was written, and some emulators
  // delete a read-only file.
  std::uint16_t ax = 0x4300;
  std::uint16_t attributes;
  asm volatile("int $0x21\n\tjnc 1f\n\txorw %%cx, %%cx\n1:"
               : "+a"(ax), "=c"(attributes)
               : "d"(offset_of(file))
               : "cc");
  if (attributes & (read_only_attribute | directory_attribute))
    fail(file, dos_error(access_denied));
  // A write-protected disk or a drive not ready fails the call, instead of
  // DOS's prompt, whose "Abort" would end the program with its temporary
  // file left.
  dos_call(0x2524, 0, 0, offset_of(reinterpret_cast<const void *>(&fail_critical_error)));

  dump_directory(file, temporary);
  const dos_result created = dos_call(0x5A00, 0, 0, offset_of(temporary));
  if (created.failed)
    fail(file, dos_error(created.ax));
  const std::uint16_t handle = created.ax;
  int error = write_dump(handle);
  const int closed = error_of(dos_call(0x3E00, handle, 0, 0));
  error = error ? error : closed;
  // MS-DOS cannot rename a file over another, so the old one is deleted first.
  bool removed = false;
  if (!error) {
    const dos_result r = dos_call(0x4100, 0, 0, offset_of(file));
    removed = !r.failed;
    if (r.failed && r.ax != file_not_found)
      error = dos_error(r.ax);
  }
  if (!error)
    error = rename_file(temporary, file);
  if (!error)
    return 0;
  // Once the old file is deleted, the dump is the only copy left, so it is kept.
  if (!removed)
    dos_call(0x4100, 0, 0, offset_of(temporary));
  report_error(file, error);
  if (removed)
    report_problem(temporary, "the dump is left under this name");
  return failure_status;
}
