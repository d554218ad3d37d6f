// Runs a program as a test needs it: argv (no shell), the bytes on its
// standard input, environment settings over this process's own, a working
// folder; gives back its standard output, standard error and how it ended.
//
//   program_result r = run_program({CGDOTS_BINARY, "a"}, {.input = "A\n"});
//   EXPECT_EQ(r.status, 0);
//
// running_program does the same step by step, for a test that writes the
// input in pieces or reads the output while the program still runs:
//
//   running_program p({CGDOTS_BINARY});
//   p.put("A\n");
//   EXPECT_EQ(p.read_output(n, 10s), expected); // without the input's end
//   EXPECT_EQ(p.wait().status, 0);
//
// The child starts with SIGPIPE at its default action (or ignored, where the
// options say so) and no signal blocked, whatever this process does with
// them. A program that leaves its input unread makes the write to it fail,
// not the test: SIGPIPE is held back around that write only.
#ifndef CGDOTS_TESTS_RUN_PROGRAM_H
#define CGDOTS_TESTS_RUN_PROGRAM_H

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "environment.h"

struct program_options {
  std::string input = {};            // standard input; then its end (run_program)
  std::vector<std::string> env = {}; // NAME=VALUE set, or NAME taken out of, the inherited one
  std::string dir = {};              // the working folder; "" keeps this process's
  std::string stdout_file = {};      // standard output into this file, not captured
  int stdout_fd = -1;                // standard output onto this descriptor, not captured
  bool stdout_closed = false;        // the program starts with standard output closed
  bool sigpipe_ignored = false;      // the program starts with SIGPIPE ignored
  // As `| head -c N`: the pipe is closed once N bytes of the output are read.
  std::size_t stdout_limit = static_cast<std::size_t>(-1);
};

struct program_result {
  std::string out = {}; // standard output (at most stdout_limit bytes)
  std::string err = {}; // standard error
  int status = -1;      // the exit status; -1 if a signal ended the program
  int signal = 0;       // the signal that ended it; 0 if it exited
};

class running_program {
public:
  running_program(const std::vector<std::string> &argv, const program_options &options = {})
      : out_left(options.stdout_limit) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
        ::pipe2(err_pipe, O_CLOEXEC) != 0)
      fail("pipe");
    int out_fd = options.stdout_fd >= 0 ? options.stdout_fd : out_pipe[1];
    if (!options.stdout_file.empty()) {
      out_fd = ::open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out_fd < 0)
        fail(options.stdout_file.c_str());
    }
    std::vector<std::string> env = environment_with(options.env);
    std::vector<char *> args = pointers(argv), envp = pointers(env);
    pid = ::fork();
    if (pid < 0)
      fail("fork");
    if (pid == 0)
      start_child(in_pipe[0], out_fd, err_pipe[1], options, args.data(), envp.data());
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (!options.stdout_file.empty())
      ::close(out_fd);
    in = in_pipe[1];
    out = out_pipe[0];
    err = err_pipe[0];
    for (int fd : {in, out, err})
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (out_fd != out_pipe[1])
      close_fd(out);
  }
  running_program(const running_program &) = delete;
  running_program &operator=(const running_program &) = delete;

  // Ends a program still running, so that a failed test leaves none behind.
  ~running_program() {
    for (int *fd : {&in, &out, &err})
      close_fd(*fd);
    if (pid > 0 && !ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Writes bytes to standard input, reading the output meanwhile. False if
  // the program closed its input first.
  bool put(std::string_view bytes) {
    while (!bytes.empty() && in >= 0)
      pump(-1, &bytes);
    return bytes.empty();
  }

  void close_input() { close_fd(in); }

  // Reads standard output until size bytes have come, it ends, or timeout
  // passes; returns at most size bytes, which wait() then leaves out.
  std::string read_output(std::size_t size, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (result.out.size() < size && out >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !pump(static_cast<int>(left.count()) + 1, nullptr))
        break;
    }
    std::string got = result.out.substr(0, size);
    result.out.erase(0, got.size());
    return got;
  }

  // The program's peak resident size so far, in kB, from /proc; -1 if it
  // has ended. (The peak that wait4 reports would start from this
  // process's own size, which fork gives the child before exec.)
  long peak_rss_kb() const {
    if (ended)
      return -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    long kb = -1;
    while (status >> field)
      if (field == "VmHWM:")
        status >> kb;
    return kb;
  }

  // Whether the program has yet to end; does not wait for it.
  bool running() {
    if (!ended && pid > 0 && ::waitpid(pid, &wait_status, WNOHANG) == pid)
      ended = true;
    return !ended;
  }

  // Closes standard input, reads the output to its end and waits for the
  // program to end.
  program_result wait() {
    close_input();
    while (out >= 0 || err >= 0)
      pump(-1, nullptr);
    while (!ended && ::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    ended = true;
    if (WIFEXITED(wait_status))
      result.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status))
      result.signal = WTERMSIG(wait_status);
    return result;
  }

private:
  [[noreturn]] static void fail(const char *what) {
    throw std::runtime_error(std::string("run_program: ") + what + ": " + std::strerror(errno));
  }

  static std::vector<char *> pointers(const std::vector<std::string> &strings) {
    std::vector<char *> list;
    for (const std::string &s : strings)
      list.push_back(const_cast<char *>(s.c_str()));
    list.push_back(nullptr);
    return list;
  }

  // In the child, between fork and exec: only async-signal-safe calls.
  [[noreturn]] static void start_child(int in_fd, int out_fd, int err_fd,
                                       const program_options &options, char **argv, char **envp) {
    struct sigaction action {};
    action.sa_handler = options.sigpipe_ignored ? SIG_IGN : SIG_DFL;
    ::sigaction(SIGPIPE, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(in_fd, 0);
    ::dup2(err_fd, 2);
    if (options.stdout_closed)
      ::close(1);
    else
      ::dup2(out_fd, 1);
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0)
      child_fails("chdir", options.dir.c_str());
    ::execvpe(argv[0], argv, envp);
    child_fails("exec", argv[0]);
  }

  [[noreturn]] static void child_fails(const char *what, const char *name) {
    const char *reason = std::strerror(errno);
    for (const char *part : {"run_program: ", what, " ", name, ": ", reason, "\n"})
      if (::write(2, part, std::strlen(part)) < 0)
        break;
    ::_exit(127);
  }

  // A write whose EPIPE raises no SIGPIPE in this process.
  static ssize_t write_holding_sigpipe(int fd, std::string_view bytes) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    const int error = errno;
    if (count < 0 && error == EPIPE) {
      const timespec now{};
      ::sigtimedwait(&pipe_signal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return count;
  }

  static void close_fd(int &fd) {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }

  // Waits up to timeout_ms (-1: as long as it takes) for the program's
  // pipes, then moves what they are ready for: some of *pending to its
  // input, output into the result. False if nothing was ready in time.
  bool pump(int timeout_ms, std::string_view *pending) {
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {-1, POLLOUT, 0}};
    if (pending && !pending->empty())
      fds[2].fd = in;
    const int ready = ::poll(fds, 3, timeout_ms);
    if (ready < 0 && errno == EINTR)
      return true;
    if (ready < 0)
      fail("poll");
    if (ready == 0)
      return false;
    if (fds[0].revents)
      take(out, result.out, out_left);
    if (fds[1].revents)
      take(err, result.err, err_left);
    if (fds[2].revents) {
      const ssize_t count = write_holding_sigpipe(in, *pending);
      if (count > 0)
        pending->remove_prefix(static_cast<std::size_t>(count));
      else if (count < 0 && errno != EAGAIN && errno != EINTR)
        close_fd(in); // EPIPE: the program has closed its input
    }
    return true;
  }

  // Reads what the pipe holds, no more than left bytes in all.
  static void take(int &fd, std::string &text, std::size_t &left) {
    char block[65536];
    const ssize_t count = ::read(fd, block, std::min(sizeof block, left));
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
      return;
    if (count <= 0) {
      close_fd(fd);
      return;
    }
    text.append(block, static_cast<std::size_t>(count));
    left -= static_cast<std::size_t>(count);
    if (left == 0)
      close_fd(fd);
  }

  pid_t pid = -1;
  bool ended = false;
  int wait_status = 0; // as waitpid gives it, once ended
  int in = -1, out = -1, err = -1;
  std::size_t out_left, err_left = static_cast<std::size_t>(-1);
  program_result result;
};

// Runs the program to its end with options.input on standard input.
inline program_result run_program(const std::vector<std::string> &argv,
                                  const program_options &options = {}) {
  running_program program(argv, options);
  program.put(options.input);
  return program.wait();
}

// Whether a program of that name is on PATH, as the shell finds one.
inline bool has_program(const std::string &name) {
  return run_program({"/bin/sh", "-c", "command -v '" + name + "'"}).status == 0;
}

#endif
