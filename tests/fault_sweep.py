#!/usr/bin/env python3
"""Fails every system call of every kind at every point.

For each program and way of running it, each kind of call and each error the
system gives for it, the fault shim fails the Nth call, for N from 1 until a
run completes without reaching N. After each run:
  - a transient fault (EINTR, a short count, EAGAIN) changes nothing: the
    whole output, byte for byte, no message, status 0;
  - any other fault is either overcome (the whole output, no message,
    status 0) or reported: what reached standard output is a prefix of the
    whole output, a message `PROGRAM: NAME: reason`, a status other than 0,
    a target file as it was before, and no temporary file left;
  - a fault that hits the output file itself (its write, fchmod, fsync,
    close or rename) is never overcome: status 0 is a silent success;
  - never a signal, a hang or a sanitizer's report.
A program that writes a file is also sent each signal whose default action
ends a program, at its first write, and SIGTERM at each call that writes or
puts the file in place: it dies of the signal, leaving the target as it was
or whole and no temporary file. Under nohup (SIGHUP ignored), SIGHUP at each
of those calls changes nothing.
Prints one line of figures; the status is 1 if any run broke a rule.

usage: fault_sweep.py SHIM SAMPLE WORKDIR PROGRAM=PATH ...
PROGRAM is one that MODES knows how to run; SAMPLE is Shift_JIS text.
"""
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import threading

TIME_LIMIT = 20  # seconds a run may take

# The errors of each kind of call, as the system gives them.
TRANSIENT = {"EINTR", "EAGAIN", "short"}
ERRORS = {
    "open": ["EACCES", "EMFILE", "ENOMEM", "EINTR"],
    "read": ["EIO", "EINTR", "EAGAIN", "short"],
    "write": ["EIO", "ENOSPC", "EFBIG", "EPIPE", "EINTR", "EAGAIN", "short", "nothing"],
    "vmsplice": ["ENOMEM", "EINTR", "EAGAIN", "short"],
    "fcntl": ["EPERM", "EBUSY"],
    "fstat": ["EIO", "ENOMEM"],
    "mmap": ["ENOMEM"],
    "madvise": ["EINVAL", "ENOMEM"],
    "close": ["EIO"],
    "mkstemp": ["EACCES", "ENOSPC", "EMFILE"],
    "rename": ["EPERM", "EIO", "ENOSPC"],
    "fchmod": ["EPERM", "EIO"],
    "fchown": ["EPERM"],
    "fsync": ["EIO", "ENOSPC"],
    "fallocate": ["ENOSPC", "EIO", "EOPNOTSUPP", "EINTR"],
    "ftruncate": ["EIO", "EINTR"],
    "memfd_create": ["EMFILE", "ENOMEM"],
    "listxattr": ["EIO", "ENOMEM"],
    "getxattr": ["EIO", "ENOMEM"],
    "setxattr": ["EPERM", "EIO", "ENOSPC"],
    "removexattr": ["EPERM", "EIO"],
}
# The calls on the output file whose failure the program must report.
REPORTED_ON_OUTPUT = {"write", "fchmod", "fsync", "close", "rename", "open", "fallocate",
                      "ftruncate"}
# Except these: a file system that cannot reserve space is written all the same.
OVERCOME_ON_OUTPUT = {"fallocate:EOPNOTSUPP"}
# The calls that write the output file or put it in place.
WRITING = ["mkstemp", "fchmod", "write", "fsync", "close", "rename", "fallocate", "ftruncate"]
# The signals whose default action ends a program; SIGKILL cannot be caught,
# and the C library keeps the first real-time signals for itself.
NOT_FATAL = {signal.SIGKILL, signal.SIGSTOP, signal.SIGCHLD, signal.SIGCONT, signal.SIGTSTP,
             signal.SIGTTIN, signal.SIGTTOU, signal.SIGURG, signal.SIGWINCH}
FATAL = sorted(s for s in signal.valid_signals()
               if s not in NOT_FATAL and (s < 32 or signal.SIGRTMIN <= s <= signal.SIGRTMAX))


def shift_jis_text(size):
    """Kanji, kana and ASCII lines, some ending CR LF."""
    line = (b"\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67"
            b" .TH cgdots 1\r\n\xb1\xb2\xb3 abc\n")
    return (line * (size // len(line) + 1))[:size]


class mode:
    """One way of running a program: its arguments, what goes to its
    standard input (bytes, or a file's name), the file it writes (or None)
    and how that file is set up before each run."""

    def __init__(self, name, program, args, stdin=None, stdout_null=False,
                 target=None, setup=None, env=None, parts=None, uses=(), fifo=None,
                 in_place=False, intact=None):
        self.name, self.program, self.args = name, program, args
        # The inputs whose outputs make the whole, when a failed one is passed over.
        self.parts = parts or []
        # The kinds of call it surely makes: a fault of each must be injected,
        # else the shim does not reach the program.
        self.uses = {"read", "write"} | set(uses)
        self.stdin, self.stdout_null = stdin, stdout_null
        self.target, self.setup, self.env = target, setup, env or {}
        # A FIFO target, read while the program runs; what it gets is taken
        # as standard output is.
        self.fifo = fifo
        # A target written into, not replaced: after a failure it holds
        # what it held or a prefix of the whole.
        self.in_place = in_place
        # What else must hold after every run: a function of the folder
        # that returns what is wrong, or None.
        self.intact = intact
        self.said = ""  # what a whole run writes on standard error, from its reference run


def signal_name(number):
    if number >= signal.SIGRTMIN:
        return f"SIGRTMIN+{number - signal.SIGRTMIN}"
    return signal.Signals(number).name


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def nohup():
    no_core()
    signal.signal(signal.SIGHUP, signal.SIG_IGN)


def read_fifo(path, got):
    """Opens the FIFO for reading, and for writing so that it does not end
    before the program opens it; reads it in a thread until the end."""
    reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    os.set_blocking(reader, True)
    holder = os.open(path, os.O_WRONLY)

    def take():
        while True:
            chunk = os.read(reader, 65536)
            if not chunk:
                break
            got.append(chunk)
        os.close(reader)

    thread = threading.Thread(target=take)
    thread.start()
    return holder, thread


def run(m, folder, extra_env, start=no_core):
    env = dict(os.environ, **m.env, **extra_env)
    got = []
    if m.fifo:
        holder, reading = read_fifo(os.path.join(folder, m.fifo), got)
    stdin = subprocess.PIPE
    if isinstance(m.stdin, str):
        stdin = open(os.path.join(folder, m.stdin), "rb")
    elif m.stdin is None:
        stdin = subprocess.DEVNULL
    stdout = subprocess.DEVNULL if m.stdout_null else subprocess.PIPE
    p = subprocess.Popen([m.program] + m.args, cwd=folder, env=env, stdin=stdin,
                         stdout=stdout, stderr=subprocess.PIPE, preexec_fn=start)
    try:
        out, err = p.communicate(m.stdin if isinstance(m.stdin, bytes) else None,
                                 timeout=TIME_LIMIT)
        hung = False
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        hung = True
    if stdin not in (subprocess.PIPE, subprocess.DEVNULL):
        stdin.close()
    if m.fifo:
        os.close(holder)
        reading.join()
        out = b"".join(got)
    return p.returncode, out or b"", err.decode("utf-8", "replace"), hung


def target_state(m, folder):
    if not m.target:
        return None
    path = os.path.join(folder, m.target)
    if not os.path.lexists(path):
        return None
    mode = os.lstat(path).st_mode
    if not stat.S_ISREG(mode):
        return f"not a regular file: {stat.filemode(mode)}"
    with open(path, "rb") as f:
        return f.read()


def names_in(folder):
    return {os.path.relpath(os.path.join(top, name), folder)
            for top, folders, files in os.walk(folder) for name in folders + files}


def is_prefixes(out, parts):
    """Whether out is a prefix of each part in turn: a program that reports
    an input it cannot read goes on with the next."""
    if len(parts) == 1:
        return parts[0].startswith(out)
    first = parts[0]
    length = 0
    while length < min(len(first), len(out)) and out[length] == first[length]:
        length += 1
    return any(is_prefixes(out[taken:], parts[1:]) for taken in range(length, -1, -1))


class sweep:
    def __init__(self, shim, workdir):
        self.shim, self.workdir = shim, workdir
        self.runs = self.injected = self.recovered = 0
        self.wrong_bytes = self.silent = self.files_left = self.broken = 0
        self.failures = []

    def fresh_folder(self, m, inputs):
        folder = os.path.join(self.workdir, m.name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in inputs.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        if m.setup:
            m.setup(folder)
        return folder

    def reference(self, m, inputs):
        folder = self.fresh_folder(m, inputs)
        status, out, err, hung = run(m, folder, {})
        if status != 0 or hung:
            sys.exit(f"fault_sweep: {m.name}: the run without a fault fails: {err.strip()}")
        if m.intact and (wrong := m.intact(folder)):
            sys.exit(f"fault_sweep: {m.name}: the run without a fault: {wrong}")
        # What a whole run says (cgfont's count of the cells a BDF font gave).
        m.said = err
        parts = [subprocess.run([m.program, name], cwd=folder, capture_output=True,
                                check=True).stdout for name in m.parts]
        return out, parts or [out], target_state(m, folder)

    def fail(self, what):
        if len(self.failures) < 30:
            self.failures.append(what)

    def hits_output(self, m, folder, names, kind, file):
        """Whether the call the fault was put into was on the output file:
        the target, a temporary file beside it, or (rename) its name."""
        if kind not in REPORTED_ON_OUTPUT or not m.target and not m.fifo:
            return False
        if kind == "rename":
            return True
        file = file.removesuffix(" (deleted)")
        if not file.startswith("/") or os.path.isdir(file):
            return False
        name = os.path.relpath(file, os.path.realpath(folder))
        return name in (m.target, m.fifo) or not name.startswith("..") and name not in names

    def check_common(self, m, where, folder, names, result):
        """The rules for every run; False if it broke one that stops the others."""
        status, out, err, hung = result
        extra = sorted(names_in(folder) - names - {m.target})
        if hung or "Sanitizer" in err or "runtime error" in err:
            self.broken += 1
            self.fail(f"{where}: {'a hang' if hung else f'status {status}'}: {err.strip()}")
            return False
        if extra:
            self.files_left += 1
            self.fail(f"{where}: left {extra}")
        if m.intact and (wrong := m.intact(folder)):
            self.broken += 1
            self.fail(f"{where}: {wrong}")
        return True

    def target_kept(self, m, before, after, picture):
        """After a failure: the target as before, or for one written into,
        the old file written over from its start by a prefix of the whole, or
        the whole, where what failed came after it."""
        if after == before or m.in_place and after == picture:
            return True
        if not (m.in_place and isinstance(after, bytes) and isinstance(picture, bytes)):
            return False
        old = before if isinstance(before, bytes) else b""
        if len(after) > len(old):
            return picture.startswith(after)
        same = 0
        while same < min(len(after), len(picture)) and after[same] == picture[same]:
            same += 1
        return after[same:] == old[same:]

    def check(self, m, fault, whole, parts, picture, before, folder, names, result,
              hit_output=False):
        status, out, err, hung = result
        program = os.path.basename(m.program)
        where = f"{m.name}, {fault}"
        after = target_state(m, folder)
        if not self.check_common(m, where, folder, names, result):
            return
        if status < 0:
            self.broken += 1
            self.fail(f"{where}: status {status}: {err.strip()}")
            return
        whole_out = m.stdout_null and not m.fifo or out == whole
        error = fault.split(":")[2].split(" ")[0]
        if status == 0:
            if not whole_out or after != picture:
                self.silent += 1
                self.fail(f"{where}: status 0 with {len(out)} of {len(whole)} bytes")
            elif hit_output and error not in TRANSIENT and \
                    f"{fault.split(':')[0]}:{error}" not in OVERCOME_ON_OUTPUT:
                self.silent += 1
                self.fail(f"{where}: status 0 though the output's own call failed")
            elif err != m.said:
                self.broken += 1
                self.fail(f"{where}: status 0 with a message: {err.strip()}")
            elif error not in TRANSIENT | {"none"}:
                self.recovered += 1
            return
        if error in TRANSIENT:
            self.broken += 1
            self.fail(f"{where}: a transient fault ends the run: {err.strip()}")
        if not (m.stdout_null and not m.fifo) and not is_prefixes(out, parts):
            self.wrong_bytes += 1
            self.fail(f"{where}: standard output is not a prefix of the whole")
        if not re.fullmatch(rf"({re.escape(program)}: [^\n]+: [^\n]+\n)+", err):
            self.broken += 1
            self.fail(f"{where}: status {status} with the message {err!r}")
        if not self.target_kept(m, before, after, picture):
            self.files_left += 1
            self.fail(f"{where}: {m.target} changed")

    def check_killed(self, m, fault, number, whole, parts, picture, before, folder, names,
                     result):
        """A run that a signal whose default ends it was sent."""
        status, out, err, hung = result
        # Where the program has no handler of its own, the sanitizers' runtime
        # takes these itself and ends the program with its report: with an
        # exit status of its own, or by abort() where ASAN_OPTIONS asks it to.
        if number in (signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE) and status != 0 and \
                "AddressSanitizer:DEADLYSIGNAL" in err:
            status, err = -number, ""
            result = status, out, err, hung
        where = f"{m.name}, {fault} ({signal_name(number)})"
        after = target_state(m, folder)
        if not self.check_common(m, where, folder, names, result):
            return
        if status != -number:
            self.broken += 1
            self.fail(f"{where}: status {status}, not the signal's: {err.strip()}")
        if not (m.stdout_null and not m.fifo) and not is_prefixes(out, parts):
            self.wrong_bytes += 1
            self.fail(f"{where}: standard output is not a prefix of the whole")
        # Held off while the file takes its name, the signal may come once
        # the file is whole and in place.
        if after != picture and not self.target_kept(m, before, after, picture):
            self.files_left += 1
            self.fail(f"{where}: {m.target} changed")

    def faulted_run(self, m, inputs, fault, start=no_core):
        """Runs the mode with the fault; gives the folder, what it held
        before, and the log's line (None where N passed the last call)."""
        folder = self.fresh_folder(m, inputs)
        before = target_state(m, folder)
        names = names_in(folder)
        log = os.path.join(self.workdir, "injected")
        if os.path.exists(log):
            os.unlink(log)
        result = run(m, folder, {
            "LD_PRELOAD": self.shim, "CGDOTS_FAULT": fault, "CGDOTS_FAULT_LOG": log,
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"},
            start)
        self.runs += 1
        line = None
        if os.path.exists(log):
            with open(log) as f:
                line = f.read().rstrip("\n")
            self.injected += 1
        return folder, before, names, line, result

    def sweep_mode(self, m, inputs):
        whole, parts, picture = self.reference(m, inputs)
        for kind, errors in ERRORS.items():
            kind_before = self.injected
            for error in errors:
                n = 1
                while True:
                    fault = f"{kind}:{n}:{error}"
                    folder, before, names, line, result = self.faulted_run(m, inputs, fault)
                    if line is None:
                        # N passed the last call: this run had no fault.
                        self.check(m, f"{kind}:{n}:none", whole, parts, picture, before,
                                   folder, names, result)
                        break
                    hit = self.hits_output(m, folder, names, kind, line.split(" ", 3)[3])
                    self.check(m, fault, whole, parts, picture, before, folder, names,
                               result, hit)
                    n += 1
            if kind in m.uses and self.injected == kind_before:
                self.broken += 1
                self.fail(f"{m.name}: no fault of {kind} was injected")
        if m.target or m.fifo:
            self.sweep_signals(m, inputs, whole, parts, picture)

    def sweep_signals(self, m, inputs, whole, parts, picture):
        points = [("write", 1, number) for number in FATAL]
        points += [(kind, n, signal.SIGTERM) for kind in WRITING for n in range(1, 50)]
        left = set()
        for kind, n, number in points:
            if (kind, number) in left:
                continue
            fault = f"{kind}:{n}:SIG{int(number)}"
            folder, before, names, line, result = self.faulted_run(m, inputs, fault)
            if line is None:
                self.check(m, f"{kind}:{n}:none", whole, parts, picture, before, folder,
                           names, result)
                left.add((kind, number))
                continue
            self.check_killed(m, fault, number, whole, parts, picture, before, folder, names,
                              result)
        # Under nohup, SIGHUP changes nothing wherever it comes.
        for kind in WRITING:
            for n in range(1, 50):
                fault = f"{kind}:{n}:SIGHUP"
                folder, before, names, line, result = self.faulted_run(m, inputs, fault,
                                                                       nohup)
                self.check(m, f"{kind}:{n}:EINTR (SIGHUP under nohup)" if line else
                           f"{kind}:{n}:none", whole, parts, picture, before, folder, names,
                           result)
                if line is None:
                    break


def old_picture(folder):
    with open(os.path.join(folder, "out.png"), "wb") as f:
        f.write(b"the picture before\n")


def linked_picture(folder):
    os.makedirs(os.path.join(folder, "pictures"))
    with open(os.path.join(folder, "pictures", "out.png"), "wb") as f:
        f.write(b"the picture before\n")
    os.symlink("pictures/out.png", os.path.join(folder, "link.png"))


def hard_linked_picture(folder):
    old_picture(folder)
    os.link(os.path.join(folder, "out.png"), os.path.join(folder, "other.png"))


def longer_linked_picture(folder):
    with open(os.path.join(folder, "out.png"), "wb") as f:
        f.write(b"the picture before, longer than the new one\n" * 5000)
    os.link(os.path.join(folder, "out.png"), os.path.join(folder, "other.png"))


def attributes_of(path):
    return {name: os.getxattr(path, name, follow_symlinks=False)
            for name in sorted(os.listxattr(path, follow_symlinks=False))}


def picture_with_attributes(folder):
    """An old picture that others may write through its ACL, with a note."""
    old_picture(folder)
    path = os.path.join(folder, "out.png")
    subprocess.run(["setfacl", "-m", "u:1001:rw,g:3000:r", path], check=True)
    os.setxattr(path, "user.note", b"kept")


def attributes_kept(folder):
    got = attributes_of(os.path.join(folder, "out.png"))
    if set(got) != {"system.posix_acl_access", "user.note"} or got["user.note"] != b"kept":
        return f"out.png has the attributes {sorted(got)}"
    acl = subprocess.run(["getfacl", "-cp", "out.png"], cwd=folder, capture_output=True,
                         text=True, check=True).stdout
    if "user:1001:rw-" not in acl or "group:3000:r--" not in acl:
        return f"out.png has the ACL {acl!r}"
    return None


def still_linked(folder):
    if not os.path.samefile(os.path.join(folder, "out.png"), os.path.join(folder, "other.png")):
        return "out.png and other.png are no longer one file"
    return None


def dangling_link(folder):
    os.makedirs(os.path.join(folder, "pictures"))
    os.symlink("pictures/new.png", os.path.join(folder, "link.png"))


def fifo_behind_a_link(folder):
    os.makedirs(os.path.join(folder, "pictures"))
    os.mkfifo(os.path.join(folder, "pictures", "out.fifo"))
    os.symlink("pictures/out.fifo", os.path.join(folder, "link.png"))


def fifo_kept(name):
    def intact(folder):
        if not stat.S_ISFIFO(os.lstat(os.path.join(folder, name)).st_mode):
            return f"{name} is no longer a FIFO"
        return None
    return intact


def link_kept(name, target, fifo=False):
    def intact(folder):
        path = os.path.join(folder, name)
        if not os.path.islink(path) or os.readlink(path) != target:
            return f"{name} is no longer a link to {target}"
        if fifo and not stat.S_ISFIFO(os.lstat(os.path.join(folder, target)).st_mode):
            return f"{target} is no longer a FIFO"
        return None
    return intact


def cgdots_modes(cgdots, sample_text, programs):
    small = {"a.txt": sample_text, "b.txt": shift_jis_text(3000)}
    # Enough for the hand-over to a pipe to run through its region twice.
    large = shift_jis_text(120000)
    return [
        (mode("cgdots-files", cgdots, ["a.txt", "b.txt"], parts=["a.txt", "b.txt"],
              uses={"open"}), small),
        (mode("cgdots-standard-input", cgdots, [], stdin="b.txt"), small),
        (mode("cgdots-pipe", cgdots, [], stdin=large, uses={"fstat"}), {}),
        (mode("cgdots-to-null", cgdots, ["a.txt", "b.txt"], stdout_null=True, uses={"open"}),
         small),
    ]


def cgview_modes(cgview, sample_text, programs):
    glyphs = subprocess.run([programs["cgdots"]], input=sample_text + shift_jis_text(2000),
                            capture_output=True, check=True).stdout
    glyph_input = {"glyphs.txt": glyphs}
    replacing = {"open", "mkstemp", "fchmod", "close", "rename", "fsync"}
    png = ["--png", "out.png", "glyphs.txt"]
    return [
        (mode("cgview-terminal", cgview, [], stdin=glyphs, env={"COLUMNS": "80"}), {}),
        (mode("cgview-png-new", cgview, png, target="out.png", uses=replacing), glyph_input),
        (mode("cgview-png-over", cgview, png, target="out.png", setup=old_picture,
              uses=replacing), glyph_input),
        (mode("cgview-png-symlink", cgview, ["--png", "link.png", "glyphs.txt"],
              target="pictures/out.png", setup=linked_picture, uses=replacing,
              intact=link_kept("link.png", "pictures/out.png")), glyph_input),
        (mode("cgview-png-dangling-symlink", cgview, ["--png", "link.png", "glyphs.txt"],
              target="pictures/new.png", setup=dangling_link, uses=replacing,
              intact=link_kept("link.png", "pictures/new.png")), glyph_input),
        (mode("cgview-png-hard-link", cgview, png, target="out.png", setup=hard_linked_picture,
              in_place=True, intact=still_linked, uses={"open", "close"}), glyph_input),
        (mode("cgview-png-hard-link-longer", cgview, png, target="out.png",
              setup=longer_linked_picture, in_place=True, intact=still_linked,
              uses={"open", "close", "memfd_create", "fallocate", "ftruncate"}), glyph_input),
        (mode("cgview-png-attributes", cgview, png, target="out.png",
              setup=picture_with_attributes, intact=attributes_kept,
              uses=replacing | {"listxattr", "getxattr", "setxattr"}), glyph_input),
        (mode("cgview-png-fifo-behind-a-symlink", cgview, ["--png", "link.png", "glyphs.txt"],
              stdout_null=True, fifo="pictures/out.fifo", setup=fifo_behind_a_link,
              intact=link_kept("link.png", "pictures/out.fifo", fifo=True), uses={"open", "close"}),
         glyph_input),
        (mode("cgview-png-dev-stdout", cgview, ["--png", "/dev/stdout", "glyphs.txt"],
              uses={"close"}), glyph_input),
    ]


def cgfont_modes(cgfont, sample_text, programs):
    folder = os.path.join(os.path.dirname(programs["workdir"]), "fault_sweep-font")
    os.makedirs(folder, exist_ok=True)
    subprocess.run([cgfont, "convert", "-o", "FONT.ROM", "--to", "rom"], cwd=folder, check=True)
    with open(os.path.join(folder, "FONT.ROM"), "rb") as f:
        font = {"FONT.ROM": f.read()}

    def old_font(folder):
        with open(os.path.join(folder, "out.rom"), "wb") as f:
            f.write(b"the font before\n")

    def chained_font(folder):
        os.makedirs(os.path.join(folder, "fonts"))
        with open(os.path.join(folder, "fonts", "out.rom"), "wb") as f:
            f.write(b"the font before\n")
        os.symlink("fonts/out.rom", os.path.join(folder, "second.rom"))
        os.symlink(os.path.join(folder, "second.rom"), os.path.join(folder, "first.rom"))

    def font_with_attributes(folder):
        old_font(folder)
        os.setxattr(os.path.join(folder, "out.rom"), "user.note", b"kept")

    def font_attributes_kept(folder):
        got = attributes_of(os.path.join(folder, "out.rom"))
        return None if got == {"user.note": b"kept"} else f"out.rom has the attributes {got}"

    replacing = {"open", "mkstemp", "fchmod", "close", "rename", "fsync"}
    convert = ["convert", "FONT.ROM", "-o", "out.rom", "--to", "rom"]
    subprocess.run([cgfont, "convert", "-o", "pc98.bdf", "--to", "bdf"], cwd=folder,
                   check=True)
    with open(os.path.join(folder, "pc98.bdf"), "rb") as f:
        font_and_bdf = dict(font, **{"pc98.bdf": f.read()})
    return [
        (mode("cgfont-convert-new", cgfont, convert, target="out.rom", uses=replacing), font),
        (mode("cgfont-convert-over", cgfont, convert, target="out.rom", setup=old_font,
              uses=replacing), font),
        (mode("cgfont-convert-two-links", cgfont,
              ["convert", "FONT.ROM", "-o", "first.rom", "--to", "rom"], target="fonts/out.rom",
              setup=chained_font, uses=replacing), font),
        (mode("cgfont-convert-attributes", cgfont, convert, target="out.rom",
              setup=font_with_attributes, intact=font_attributes_kept,
              uses=replacing | {"listxattr", "getxattr", "setxattr"}), font),
        (mode("cgfont-convert-fifo", cgfont,
              ["convert", "FONT.ROM", "-o", "out.fifo", "--to", "rom"], stdout_null=True,
              fifo="out.fifo", setup=lambda folder: os.mkfifo(os.path.join(folder, "out.fifo")),
              intact=fifo_kept("out.fifo"), uses={"open", "close"}), font),
        (mode("cgfont-convert-proc-self-fd", cgfont,
              ["convert", "FONT.ROM", "-o", "/proc/self/fd/1", "--to", "rom"],
              uses={"close"}), font),
        (mode("cgfont-convert-bdf", cgfont,
              ["convert", "--bdf", "pc98.bdf", "--base", "FONT.ROM", "-o", "out.rom", "--to",
               "rom"], target="out.rom", uses=replacing), font_and_bdf),
        (mode("cgfont-convert-text", cgfont,
              ["convert", "FONT.ROM", "-o", "out.ttf", "--to", "ttf", "--text", "page.txt"],
              target="out.ttf", uses=replacing),
         dict(font, **{"page.txt": "PC-98 の漢字\n".encode()})),
        (mode("cgfont-chart-symlink", cgfont,
              ["chart", "FONT.ROM", "--png", "link.png", "--rows", "24"],
              target="pictures/out.png", setup=linked_picture, uses=replacing), font),
    ]


MODES = {"cgdots": cgdots_modes, "cgview": cgview_modes, "cgfont": cgfont_modes}


def main():
    shim, sample, workdir = sys.argv[1:4]
    programs = dict(argument.split("=", 1) for argument in sys.argv[4:])
    order = list(programs)
    programs["workdir"] = workdir
    os.makedirs(workdir, exist_ok=True)
    with open(sample, "rb") as f:
        sample_text = f.read()
    s = sweep(shim, workdir)
    for name in order:
        for m, inputs in MODES[name](programs[name], sample_text, programs):
            s.sweep_mode(m, inputs)
    for failure in s.failures:
        print(f"fault_sweep: {failure}", file=sys.stderr)
    print(f"{s.runs} runs, {s.injected} faults injected, {s.recovered} overcome, "
          f"wrong bytes {s.wrong_bytes}, silent successes {s.silent}, "
          f"files left {s.files_left}, other broken rules {s.broken}")
    sys.exit(1 if s.wrong_bytes or s.silent or s.files_left or s.broken else 0)


if __name__ == "__main__":
    main()
