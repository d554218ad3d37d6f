/*
 * Sends a message to handle 2 in pieces, one DOS write for each; an error number is first turned
 * into its text.
 */
#include "platform/diagnostics.h"

#include <cstdint>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/error_output.h"
#include "platform/dos/error_texts.h"
#include "platform/dos/processor_check.h"

void put_error_text(const char *text) {
  const auto length = static_cast<std::uint16_t>(std::strlen(text));
  dos_write(2, text, length);
}

void report_error(const char *what, int error) { report_problem(what, dos_error_text(error)); }

void report_problem(const char *what, const char *reason) {
  put_error_text(program_name);
  put_error_text(": ");
  put_error_text(what);
  put_error_text(": ");
  put_error_text(reason);
  // Nothing expands an LF on this path, so the CR is written out.
  put_error_text("\r\n");
}
