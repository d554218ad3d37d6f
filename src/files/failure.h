// How a function that can fail says so, in all the code that runs on this
// machine.
//
// It returns a failure, which is false when the call did what was asked. A
// failure holds either the errno of the system call that went wrong or, where
// the system did its part but the function will not take what it was given (a
// file that is not a font image, a file it must not replace), the reason in
// words. Anything else a function gives back, such as a count or a
// descriptor, goes out through a parameter.
//
// A failure names no file: the caller knows which one it asked for and says
// so when it reports it.
//
// The calls that cgdots makes of its platform (src/platform/*.h) are the
// exception: MS-DOS provides them too, so each returns its count or handle,
// or a negative error number, in one int, as DOS gives both back in one
// register.
#ifndef CGDOTS_FILES_FAILURE_H
#define CGDOTS_FILES_FAILURE_H

struct failure {
  int error = 0; // errno, or 0 when the reason is in words
  char why[256]; // the reason in words, or empty when error says it

  // Only the first byte of why is cleared, so that a call that succeeds
  // does not pay for clearing the whole buffer.
  failure() { why[0] = '\0'; }
  explicit failure(int system_error) : error(system_error) { why[0] = '\0'; }

  explicit operator bool() const { return error != 0 || why[0] != '\0'; }
};

// A failure whose reason is made as printf makes text; a reason longer than
// why holds is cut short.
[[gnu::format(printf, 1, 2)]] failure refusal(const char *format, ...);

// The reason as a message gives it: the system's text for error, or why.
const char *failure_reason(const failure &failed);

// Writes "PROGRAM: NAME: reason" on standard error.
void report_failure(const char *program, const char *name, const failure &failed);

#endif
