// CGDUMP.COM: writes the machine's font, as its BIOS serves it, to a file
// in the layout of a font-ROM dump, which cgdots, cgfont and the PC-98
// emulators read. The dump goes into a temporary file beside the target,
// which is renamed to the target only once all of it is written, so that a
// failure, or Ctrl-C, leaves an existing file unchanged and no file of its
// own behind.
#include <cstdint>

#include "cgdump/font_dump.h"
#include "command_line/exit_status.h"
#include "platform/diagnostics.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/device_info.h"
#include "platform/dos/dos.h"
#include "platform/dos/error_output.h"
#include "platform/dos/error_texts.h"
#include "platform/dos/processor_check.h"

extern "C" const char program_name[] = "cgdump";

namespace {

constexpr std::uint16_t file_not_found = 0x02;
constexpr std::uint16_t access_denied = 0x05;
constexpr std::uint16_t read_only_attribute = 0x01;
constexpr std::uint16_t directory_attribute = 0x10;

// The progress marks on standard error, one per part, fill two lines.
constexpr unsigned marks_a_line = (dump_part_count + 1) / 2;

void read_pattern(std::uint16_t code, font_pattern *record) {
  read_font_pattern(read_pattern_function, code, record);
}

// The temporary file's name: its directory, then the 12 bytes at most of
// the name DOS makes and the null.
char temporary[command_tail_limit + 3 + 13];
unsigned char part[dump_part_limit];

int write_part(std::uint16_t handle, const unsigned char *bytes, std::size_t size) {
  while (size > 0) {
    const dos_result r = dos_write(handle, bytes, static_cast<std::uint16_t>(size));
    if (r.failed)
      return dos_error(r.value);
    // DOS reports a full disk as a write that takes less, or nothing.
    if (r.value == 0)
      return dos_error(disk_full);
    bytes += r.value;
    size -= r.value;
  }
  return 0;
}

// Ends the line of marks, where number of them are written, so that a
// message goes on a line of its own.
void end_marks(unsigned number) {
  if (number % marks_a_line)
    put_error_text("\r\n");
}

// Ctrl-C is taken between parts, and once more after the last one.
int write_dump(std::uint16_t handle) {
  for (unsigned number = 0;; ++number) {
    if (break_requested) {
      end_marks(number);
      return dos_error(stopped_by_break);
    }
    if (number == dump_part_count)
      return 0;
    const std::size_t size = make_dump_part(number, part, read_pattern);
    if (const int error = write_part(handle, part, size)) {
      end_marks(number);
      return error;
    }
    put_error_text((number + 1) % marks_a_line && number + 1 != dump_part_count ? "." : ".\r\n");
  }
}

// Whether name is a device that DOS has installed, such as CLOCK$ or a
// driver's own, which dump_name_fault() cannot know of.
bool names_a_device(const char *name) {
  const dos_result opened = dos_open_for_reading(name);
  if (opened.failed)
    return false;
  const dos_result information = dos_device_information(opened.value);
  dos_close(opened.value);
  return handle_is_device(information.failed, information.value);
}

[[noreturn]] void fail(const char *file, int error) {
  report_error(file, error);
  dos_exit(status_failure);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    put_error_text("usage: CGDUMP FILE\r\n");
    return status_usage;
  }
  const char *const file = argv[1];
  const char *const fault = dump_name_fault(file);
  if (fault || names_a_device(file)) {
    report_problem(file, fault ? fault : "a device, not a file");
    return status_failure;
  }
  // Checked before the dump: MS-DOS would refuse to delete a read-only file
  // or a folder only after the whole dump was written, and some emulators
  // delete a read-only file.
  const dos_result attributes = dos_attributes(file);
  if (!attributes.failed && attributes.value & (read_only_attribute | directory_attribute))
    fail(file, dos_error(access_denied));
  // A write-protected disk or a drive not ready fails the call, instead of
  // DOS's prompt, whose "Abort" would end the program with its temporary
  // file left.
  dos_set_vector(0x24, fail_critical_error);
  // Ctrl-C (or Ctrl-Break) would end the program with its temporary file
  // left; it stops the dump instead, which removes the file.
  dos_set_vector(0x23, note_break);

  dump_directory(file, temporary);
  const dos_result created = dos_create_unique(temporary);
  if (created.failed)
    fail(file, dos_error(created.value));
  const std::uint16_t handle = created.value;
  int error = write_dump(handle);
  const int closed = error_of(dos_close(handle));
  error = error ? error : closed;
  // MS-DOS cannot rename a file over another, so the old one is deleted first.
  bool removed = false;
  if (!error) {
    const dos_result r = dos_delete(file);
    removed = !r.failed;
    if (r.failed && r.value != file_not_found)
      error = dos_error(r.value);
  }
  if (!error)
    error = error_of(dos_rename(temporary, file));
  if (!error)
    return status_success;
  // Once the old file is deleted, the dump is the only copy left, so it is kept.
  if (!removed)
    dos_delete(temporary);
  report_error(file, error);
  if (removed)
    report_problem(temporary, "the dump is left under this name");
  return status_failure;
}
