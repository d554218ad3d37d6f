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
  - never a signal, a hang or a sanitizer's report.
Prints one line of figures; the status is 1 if any run broke a rule.

usage: fault_sweep.py SHIM SAMPLE WORKDIR PROGRAM=PATH ...
PROGRAM is one that MODES knows how to run; SAMPLE is Shift_JIS text.
"""
import os
import re
import shutil
import subprocess
import sys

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
}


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
                 target=None, setup=None, env=None, parts=None, uses=()):
        self.name, self.program, self.args = name, program, args
        # The inputs whose outputs make the whole, when a failed one is passed over.
        self.parts = parts or []
        # The kinds of call it surely makes: a fault of each must be injected,
        # else the shim does not reach the program.
        self.uses = {"read", "write"} | set(uses)
        self.stdin, self.stdout_null = stdin, stdout_null
        self.target, self.setup, self.env = target, setup, env or {}
        self.said = ""  # what a whole run writes on standard error, from its reference run


def run(m, folder, extra_env):
    env = dict(os.environ, **m.env, **extra_env)
    stdin = subprocess.PIPE
    if isinstance(m.stdin, str):
        stdin = open(os.path.join(folder, m.stdin), "rb")
    elif m.stdin is None:
        stdin = subprocess.DEVNULL
    stdout = subprocess.DEVNULL if m.stdout_null else subprocess.PIPE
    p = subprocess.Popen([m.program] + m.args, cwd=folder, env=env, stdin=stdin,
                         stdout=stdout, stderr=subprocess.PIPE)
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
    return p.returncode, out or b"", err.decode("utf-8", "replace"), hung


def target_state(m, folder):
    if not m.target:
        return None
    path = os.path.join(folder, m.target)
    if not os.path.lexists(path):
        return None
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
        # What a whole run says (cgfont's count of the cells a BDF font gave).
        m.said = err
        parts = [subprocess.run([m.program, name], cwd=folder, capture_output=True,
                                check=True).stdout for name in m.parts]
        return out, parts or [out], target_state(m, folder)

    def fail(self, what):
        if len(self.failures) < 30:
            self.failures.append(what)

    def check(self, m, fault, whole, parts, picture, before, folder, names, result):
        status, out, err, hung = result
        program = os.path.basename(m.program)
        where = f"{m.name}, {fault}"
        after = target_state(m, folder)
        extra = sorted(names_in(folder) - names - {m.target})
        if hung or status < 0 or "Sanitizer" in err or "runtime error" in err:
            self.broken += 1
            self.fail(f"{where}: {'a hang' if hung else f'status {status}'}: {err.strip()}")
            return
        if extra:
            self.files_left += 1
            self.fail(f"{where}: left {extra}")
        whole_out = m.stdout_null or out == whole
        if status == 0:
            if not whole_out or after != picture:
                self.silent += 1
                self.fail(f"{where}: status 0 with {len(out)} of {len(whole)} bytes")
            elif err != m.said:
                self.broken += 1
                self.fail(f"{where}: status 0 with a message: {err.strip()}")
            elif fault.split(":")[2] not in TRANSIENT | {"none"}:
                self.recovered += 1
            return
        if fault.split(":")[2] in TRANSIENT:
            self.broken += 1
            self.fail(f"{where}: a transient fault ends the run: {err.strip()}")
        if not m.stdout_null and not is_prefixes(out, parts):
            self.wrong_bytes += 1
            self.fail(f"{where}: standard output is not a prefix of the whole")
        if not re.fullmatch(rf"({re.escape(program)}: [^\n]+: [^\n]+\n)+", err):
            self.broken += 1
            self.fail(f"{where}: status {status} with the message {err!r}")
        if after != before:
            self.files_left += 1
            self.fail(f"{where}: {m.target} changed")

    def sweep_mode(self, m, inputs):
        whole, parts, picture = self.reference(m, inputs)
        log = os.path.join(self.workdir, "injected")
        for kind, errors in ERRORS.items():
            kind_before = self.injected
            for error in errors:
                n = 1
                while True:
                    folder = self.fresh_folder(m, inputs)
                    before = target_state(m, folder)
                    names = names_in(folder)
                    if os.path.exists(log):
                        os.unlink(log)
                    fault = f"{kind}:{n}:{error}"
                    result = run(m, folder, {
                        "LD_PRELOAD": self.shim, "CGDOTS_FAULT": fault,
                        "CGDOTS_FAULT_LOG": log,
                        "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "")
                        + ":verify_asan_link_order=0"})
                    self.runs += 1
                    if not os.path.exists(log):
                        # N passed the last call: this run had no fault.
                        self.check(m, f"{kind}:{n}:none", whole, parts, picture, before,
                                   folder, names, result)
                        break
                    self.injected += 1
                    self.check(m, fault, whole, parts, picture, before, folder, names,
                               result)
                    n += 1
            if kind in m.uses and self.injected == kind_before:
                self.broken += 1
                self.fail(f"{m.name}: no fault of {kind} was injected")


def old_picture(folder):
    with open(os.path.join(folder, "out.png"), "wb") as f:
        f.write(b"the picture before\n")


def linked_picture(folder):
    os.makedirs(os.path.join(folder, "pictures"))
    with open(os.path.join(folder, "pictures", "out.png"), "wb") as f:
        f.write(b"the picture before\n")
    os.symlink("pictures/out.png", os.path.join(folder, "link.png"))


# The ways each program is run, as (mode, the files its folder starts with).
# A program that writes files (as cgview --png does, through output_file.h)
# gives its target, and a setup for a target that is there before.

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
    replacing = {"open", "mkstemp", "fchmod", "close", "rename"}
    return [
        (mode("cgview-terminal", cgview, [], stdin=glyphs, env={"COLUMNS": "80"}), {}),
        (mode("cgview-png-new", cgview, ["--png", "out.png", "glyphs.txt"], target="out.png",
              uses=replacing), glyph_input),
        (mode("cgview-png-over", cgview, ["--png", "out.png", "glyphs.txt"], target="out.png",
              setup=old_picture, uses=replacing), glyph_input),
        (mode("cgview-png-symlink", cgview, ["--png", "link.png", "glyphs.txt"],
              target="pictures/out.png", setup=linked_picture, uses=replacing), glyph_input),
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

    replacing = {"open", "mkstemp", "fchmod", "close", "rename"}
    convert = ["convert", "FONT.ROM", "-o", "out.rom", "--to", "rom"]
    subprocess.run([cgfont, "convert", "-o", "pc98.bdf", "--to", "bdf"], cwd=folder,
                   check=True)
    with open(os.path.join(folder, "pc98.bdf"), "rb") as f:
        font_and_bdf = dict(font, **{"pc98.bdf": f.read()})
    return [
        (mode("cgfont-convert-new", cgfont, convert, target="out.rom", uses=replacing), font),
        (mode("cgfont-convert-over", cgfont, convert, target="out.rom", setup=old_font,
              uses=replacing), font),
        (mode("cgfont-convert-bdf", cgfont,
              ["convert", "--bdf", "pc98.bdf", "--base", "FONT.ROM", "-o", "out.rom", "--to",
               "rom"], target="out.rom", uses=replacing), font_and_bdf),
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
