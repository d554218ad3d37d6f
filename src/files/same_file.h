// Whether two statuses are of one file (one device, one inode): how the
// programs tell that an input is the file they are writing.
#ifndef CGDOTS_FILES_SAME_FILE_H
#define CGDOTS_FILES_SAME_FILE_H

#include <sys/stat.h>

inline bool same_file(const struct stat &one, const struct stat &other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

#endif
