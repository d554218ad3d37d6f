// cgdots: prints the character-generator dot pattern of every character of
// Shift_JIS text, as digit rows.

#include "cgdots/print_file.h"
#include "command_line/exit_status.h"
#include "platform/output.h"

int main(int argc, char **argv) {
  bool all_read = true;
  if (argc <= 1) {
    all_read = print_file(nullptr);
  } else {
    for (char **arg = argv + 1; *arg; ++arg)
      all_read = print_file(*arg) && all_read;
  }
  flush_output();
  return all_read ? status_success : status_failure;
}
