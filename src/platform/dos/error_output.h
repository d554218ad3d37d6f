// Text to standard error, as it stands: the messages' own writer.
#ifndef CGDOTS_PLATFORM_DOS_ERROR_OUTPUT_H
#define CGDOTS_PLATFORM_DOS_ERROR_OUTPUT_H

void put_error_text(const char *text);

#endif
