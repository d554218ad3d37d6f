/*
 * Prints the text of a named file, or of standard input when name is null, chunk by chunk;
 * pending_lead carries a lead byte that ends one chunk into the next.
 */
#include "input/print_file.h"

#include "diagnostics.h"
#include "files.h"
#include "input/scanner.h"
#include "text_reader.h"

bool print_file(const char *name) {
  const char *shown_name = name ? name : "standard input";
  const int handle = name ? open_input(name) : standard_input();
  if (handle < 0) {
    report_error(shown_name, handle);
    return false;
  }
  // One input is read at a time, so one stream serves them all.
  static text_stream stream;
  start_text(stream, handle);
  unsigned char chunk[256];
  unsigned char pending_lead = 0;
  while (const std::size_t length = read_text_chunk(stream, chunk, sizeof chunk))
    print_text(chunk, length, pending_lead);
  end_text(pending_lead);
  if (name)
    close_input(handle);
  // Looked at only after the loop, so the text read before an error is already printed.
  if (stream.error) {
    report_error(shown_name, stream.error);
    return false;
  }
  return true;
}
