// Opening a file, as every program here opens one.
#ifndef CGDOTS_FILES_OPEN_FILE_H
#define CGDOTS_FILES_OPEN_FILE_H

#include "files/failure.h"

// Opens the named file with the open(2) flags given, close-on-exec, and sets
// fd to its descriptor; a file that flags create gets mode 0666, less the
// umask. An open that a signal interrupts is tried again: opening a FIFO
// waits until the other end is opened too, and a signal may come meanwhile.
failure open_file(const char *name, int flags, int &fd);

#endif
