#include "cgdots/print_file.h"

#include "cgdots/print_text.h"
#include "cgdots/text_reader.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/output.h"

bool print_file(const char *name) {
  const char *shown_name = name ? name : "standard input";
  const int handle = name ? open_input(name) : standard_input();
  if (handle < 0) {
    report_error(shown_name, handle);
    return false;
  }
  // Its own output would be read back as input, and grow without end.
  if (input_is_output(handle)) {
    report_problem(shown_name, "input file is output file");
    if (name)
      close_input(handle);
    return false;
  }
  // One input is read at a time, so one stream serves them all.
  static text_stream stream;
  open_text_stream(stream, handle);
  unsigned char pending_lead = 0;
  for (;;) {
    // Whoever is at the other end of a pipe or a terminal sees the glyphs of
    // what came so far before the program waits for more.
    if (text_read_may_wait(stream))
      flush_output();
    const text_chunk chunk = read_text_chunk(stream);
    if (chunk.length == 0)
      break;
    print_text(chunk.bytes, chunk.length, pending_lead);
  }
  // A lead byte whose second byte was lost to a failed read is not a
  // character of the input: only the end of the input makes a pending lead
  // byte a character.
  if (!stream.error)
    end_of_input(pending_lead);
  if (name)
    close_input(handle);
  if (stream.error) {
    report_error(shown_name, stream.error);
    return false;
  }
  return true;
}
