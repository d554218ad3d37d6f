/* The flags FLAGS.COM starts with (flags_entry.S), and those that the
   start-up must leave as it found them: IOPL, NT and IF. It clears DF,
   which the compiler's code needs clear. */
#ifndef CGDOTS_TESTS_DOS_FLAGS_H
#define CGDOTS_TESTS_DOS_FLAGS_H

/* IOPL 1, DF, IF and CF set; NT clear. */
#define FLAGS_AT_ENTRY 0x1601
#define FLAGS_KEPT 0x7600
#define FLAGS_EXPECTED 0x1200

#endif
