// Messages to standard error.
#ifndef CGDOTS_PLATFORM_DIAGNOSTICS_H
#define CGDOTS_PLATFORM_DIAGNOSTICS_H

// Writes "PROGRAM: WHAT: REASON", PROGRAM being the program's name and REASON
// the system's text for the negative error number error.
void report_error(const char *what, int error);

// Writes "PROGRAM: WHAT: REASON".
void report_problem(const char *what, const char *reason);

#endif
