#!/usr/bin/env python3
"""Runs CGDOTS.COM and CGDUMP.COM under DOSBox, with CGSTUB.COM answering
interrupt 18h, and checks what CGDOTS.COM prints against the host's cgdots
and what CGDUMP.COM writes against what the stand-in serves.

usage: run_cases.py DOSBOX CGDOTS.COM CGDUMP.COM CGSTUB.COM NEWLINES.COM ERRTO.COM
                    RDONLY.COM FAILDOS.COM FLAGS.COM HOST_CGDOTS FONT_IMAGE

All the cases of a session run in one DOSBox start: a batch file runs each,
keeps its output in a file, its standard error in another (through
ERRTO.COM) and its exit status (through IF ERRORLEVEL) in a third, and the
comparison is made here afterwards. A program that finds the guard after
its output buffer damaged exits with status 3, which no case expects.
NEWLINES.COM writes the worst case for that buffer. Two more starts: one
with the stand-in recording the registers of each call, and one that ends
on a read of the console, which waits for a key for ever: all the output
before it must have been written by then. A last start mounts two floppy
images made with mtools: a full one, and one with read-only files, whose
rule RDONLY.COM makes DOSBox keep as MS-DOS does. One more start tries the
names CGDUMP.COM must refuse, and its failure paths: FAILDOS.COM fails a
chosen DOS call of the dump, or types Ctrl-C at a chosen call, which the
emulator never does. Two more give both programs less than the 64 KiB they
need, the first asking MEM what is free. FLAGS.COM checks the flags the
start-up leaves.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

dosbox, cgdots_com, cgdump_com, cgstub_com, newlines_com, errto_com, rdonly_com, \
    faildos_com, flags_com, host_cgdots, font_image = (os.path.abspath(a) for a in sys.argv[1:12])
for tool in ("mformat", "mcopy", "mattrib", "mdir"):
    if not shutil.which(tool):
        sys.exit(f"run_cases.py: {tool} not found (Debian: mtools)")


def is_one_byte_character(b):
    """Whether the host's cgdots prints b, followed by an "@", as two glyphs:
    a lead byte takes the "@" as its second byte."""
    out = subprocess.run([host_cgdots], input=bytes([b, 0x40]), stdout=subprocess.PIPE,
                         check=True).stdout
    return out.count(b"\n\n") == 2


SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def number_in(path, pattern):
    """The number that pattern's group finds in the file at path, under the
    source tree."""
    path = os.path.join(SOURCE, path)
    found = re.search(pattern, open(path).read())
    if not found:
        sys.exit(f"run_cases.py: {path}: no {pattern}")
    return int(found.group(1), 0)


def output_reserve_limit():
    """The largest reservation of the buffered output, as output.h has it."""
    return number_in("src/platform/output.h", r"output_reserve_limit = (\d+);")


def rom(name):
    """A macro of the dump's layout, font_rom.h."""
    return number_in("src/font/font_rom.h", rf"#define FONT_ROM_{name} (0x[0-9A-Fa-f]+)")


def stub_dump():
    """What CGDUMP.COM writes under the stand-in: the image's one-byte sets
    and its JIS rows up to the stand-in's last, every other cell blank."""
    last_row = number_in("tests/dos/cgstub.S", r"#define STUB_LAST_ROW (0x[0-9A-Fa-f]+)")
    end = rom("KANJI_OFFSET") + (last_row - rom("FIRST_ROW") + 1) * rom("ROW_STRIDE")
    image = open(font_image, "rb").read()
    return image[:end] + bytes(rom("SIZE") - end)


# Characters the stand-in has: every one-byte code (bar Ctrl-Z, which ends
# the data, and CR, which text mode drops), and JIS rows 21h-28h.
ONE_BYTE = bytes(b for b in range(256) if b not in (0x0A, 0x0D, 0x1A)
                 and is_one_byte_character(b))
JIS = "　、。，．・：；？！あいうえおアイウエオΑΒΓαβγАБВабв─│┌┐┘└├┬┤┴┼０１２ＡＢＣ".encode("shift_jis")
LINES = [ONE_BYTE[:80], ONE_BYTE[80:], JIS, b"PC-9801 \x82\xa0\x82\xa2 \xb1\xb2\xb3\t."]

INPUTS = {
    "CRLF.TXT": b"".join(line + b"\r\n" for line in LINES),
    "LF.TXT": b"".join(line + b"\n" for line in LINES),
    "CTRLZ.TXT": b"AB\x82\xa0\nCD\x1aEF\x82\xa2\n",
    "LONG.TXT": b"a" + b"\x82\xa0" * 300 + b"\n",  # pairs straddle the chunks
    # (not NUL.TXT: NUL is the name of a DOS device, whatever follows it)
    "ZERO.TXT": b"x\x00y\x82\x00z\n",
    "CODES.TXT": b"A\x82\xa0\x88\x9f",
}
# More files than a program may hold open at once: each must be closed.
MANY = [chr(ord("A") + i) for i in range(20)]
INPUTS.update((name, f"{name}\x82\xa0\n".encode()) for name in MANY)

# name, command-line arguments, standard input
CASES = [
    ("CRLF", "CRLF.TXT", None),
    ("LF", "LF.TXT", None),
    ("CTRLZ", "CTRLZ.TXT LF.TXT", None),
    ("LONG", "LONG.TXT", None),
    ("ZERO", "ZERO.TXT", None),
    ("MULTI", "CRLF.TXT LONG.TXT CRLF.TXT", None),
    ("TAB", "CRLF.TXT\tLONG.TXT", None),
    ("MISSING", "LF.TXT NOSUCH.TXT LONG.TXT", None),
    ("MANY", " ".join(MANY), None),
    ("STDIN", None, "CRLF.TXT"),
]


def batch(lines):
    return "".join(line + "\r\n" for line in lines).encode()


def run_session(work, commands, waits_on=None):
    """Runs the batch lines in one DOSBox start. With waits_on, the last
    command is one that waits for the console for ever: once the file
    waits_on has stopped growing, DOSBox is asked to end, and its files are
    closed as it does."""
    with open(os.path.join(work, "RUN.BAT"), "wb") as f:
        f.write(batch(commands))
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(f"""[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "{work}"
c:
call RUN.BAT
exit
""")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               HOME=work)
    if not waits_on:
        status = subprocess.run(["timeout", "300", dosbox, "-conf", conf], env=env, cwd=work,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        if status:
            sys.exit(f"run_cases.py: DOSBox ended with status {status} (124: it ran past its "
                     "300 s): a program of the session hung or brought it down")
        return
    process = subprocess.Popen([dosbox, "-conf", conf], env=env, cwd=work,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        path = os.path.join(work, waits_on)
        size, since = -1, time.monotonic()
        deadline = since + 300
        while time.monotonic() < deadline:
            time.sleep(0.5)
            now = os.path.getsize(path) if os.path.exists(path) else -1
            if now != size:
                size, since = now, time.monotonic()
            elif size > 0 and time.monotonic() - since >= 5:
                break
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


STATUSES = (4, 3, 2, 1)  # 4: ERRTO could not run the program


def status_lines(label, name):
    """Keeps the exit status, 0 to 4, of the command before in NAME.ST."""
    lines = [f"IF ERRORLEVEL {s} GOTO {label}S{s}" for s in STATUSES]
    lines += [f"ECHO 0 > {name}.ST", f"GOTO {label}E"]
    for s in STATUSES:
        lines += [f":{label}S{s}", f"ECHO {s} > {name}.ST", f"GOTO {label}E"]
    return lines + [f":{label}E"]


def read(work, name):
    with open(os.path.join(work, name), "rb") as f:
        return f.read()


def host_output(work, args, stdin_name):
    stdin = open(os.path.join(work, stdin_name), "rb") if stdin_name else subprocess.DEVNULL
    r = subprocess.run([host_cgdots] + (args.split() if args else []), cwd=work, stdin=stdin,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return r.stdout.replace(b"\n", b"\r\n"), r.stderr.replace(b"\n", b"\r\n"), r.returncode


def decode_registers(glyph_rows):
    """The bytes a recording stand-in put in a 16x16 record, from its rows."""
    data = []
    for row in glyph_rows:
        upper = sum(1 << (15 - i) for i, d in enumerate(row) if d in "13")
        lower = sum(1 << (15 - i) for i, d in enumerate(row) if d in "23")
        data += [upper >> 8, upper & 0xFF, lower >> 8, lower & 0xFF]
    return data


MARKS = re.compile(rb"(\.+\r\n)+")


def check_run(work, name, status, error, no_output=True):
    """Failure lines where run name did not end with status and standard
    error that matches error (a pattern) or is error (bytes), or, with
    no_output, wrote to its standard output in NAME.OUT."""
    failures = []
    got_status = int(read(work, name + ".ST").strip() or b"-1")
    got_error = read(work, name + ".ERR")
    if got_status != status:
        failures.append(f"{name}: exit status {got_status}, not {status}")
    if (error.fullmatch(got_error) is None) if isinstance(error, re.Pattern) else got_error != error:
        failures.append(f"{name}: standard error {got_error!r}")
    if no_output and os.path.exists(os.path.join(work, name + ".OUT")) and \
            read(work, name + ".OUT"):
        failures.append(f"{name}: standard output {read(work, name + '.OUT')!r}")
    return failures


def floppy(path, size, files, read_only=()):
    """A floppy image of size KiB, FAT as DOS formats it, with files
    ({NAME: bytes}), those named in read_only with the read-only attribute."""
    subprocess.run(["mformat", "-C", "-i", path, "-f", str(size), "::"], check=True)
    for name, data in files.items():
        subprocess.run(["mcopy", "-i", path, "-", f"::{name}"], input=data, check=True)
    for name in read_only:
        subprocess.run(["mattrib", "-i", path, "+r", f"::{name}"], check=True)


def free_bytes(path):
    """The room left on a floppy image, as mdir says."""
    listing = subprocess.run(["mdir", "-i", path, "::"], stdout=subprocess.PIPE,
                             check=True).stdout.decode()
    return int(re.search(r"([\d ]+) bytes free", listing).group(1).replace(" ", ""))


def floppy_files(path):
    """The files of a floppy image, {NAME: bytes}."""
    names = subprocess.run(["mdir", "-i", path, "-b", "::"], stdout=subprocess.PIPE,
                           check=True).stdout.decode().split()
    return {name[3:]: subprocess.run(["mcopy", "-i", path, f"::{name[3:]}", "-"],
                                     stdout=subprocess.PIPE, check=True).stdout
            for name in names}


def disk_cases(work):
    """A dump onto a full floppy and onto a read-only file, and CGDOTS.COM's
    output onto the full floppy and its input from a read-only file. A dump
    that fails leaves the earlier file as it was and no file of its own."""
    old = b"an earlier dump\r\n"
    # All but one cluster (1 KiB) taken: less room than a dump or a listing.
    floppy(os.path.join(work, "FULL.IMG"), 360, {"OLD.ROM": old})
    full = {"OLD.ROM": old, "FILLER": b"\xe5" * (free_bytes(os.path.join(work, "FULL.IMG")) - 1024)}
    subprocess.run(["mcopy", "-i", os.path.join(work, "FULL.IMG"), "-", "::FILLER"],
                   input=full["FILLER"], check=True)
    read_only = {"OLD.ROM": old, "RO.TXT": INPUTS["CRLF.TXT"]}
    floppy(os.path.join(work, "RO.IMG"), 1440, read_only, read_only.keys())
    runs = [
        ("FULLDUMP", "CGDUMP.COM A:\\OLD.ROM"),
        ("FULLOUT", "CGDOTS.COM LONG.TXT > A:\\OUT.TXT"),
        ("RODUMP", "CGDUMP.COM B:\\OLD.ROM"),
        ("ROINPUT", "CGDOTS.COM B:\\RO.TXT"),
    ]
    commands = ["CGSTUB", "RDONLY", "imgmount a FULL.IMG -t floppy",
                "imgmount b RO.IMG -t floppy"]
    for number, (name, command) in enumerate(runs):
        redirect = "" if ">" in command else f" > {name}.OUT"
        commands.append(f"ERRTO {name}.ERR {command}{redirect}")
        commands += status_lines(f"F{number}", name)
    run_session(work, commands)
    # Each failure on a line of its own, after any marks.
    before = rb"(\.*\r\n)?"
    failures = check_run(work, "FULLDUMP", 1,
                         re.compile(before + rb"cgdump: A:\\OLD.ROM: No space left on device\r\n"))
    failures += check_run(work, "FULLOUT", 1,
                          b"cgdots: standard output: No space left on device\r\n")
    failures += check_run(work, "RODUMP", 1, b"cgdump: B:\\OLD.ROM: Permission denied\r\n")
    expected, _, _ = host_output(work, "CRLF.TXT", None)
    if read(work, "ROINPUT.OUT") != expected:
        failures.append(f"ROINPUT: the output differs from the host's "
                        f"({len(read(work, 'ROINPUT.OUT'))} bytes, the host {len(expected)})")
    failures += check_run(work, "ROINPUT", 0, b"", no_output=False)
    # The full floppy holds what it held and the start of the listing.
    on_full = floppy_files(os.path.join(work, "FULL.IMG"))
    out = on_full.pop("OUT.TXT", None)
    if on_full != full:
        failures.append(f"FULLDUMP: the full floppy holds {sorted(on_full)}, its files changed")
    if out is None or not host_output(work, "LONG.TXT", None)[0].startswith(out):
        failures.append("FULLOUT: A:\\OUT.TXT is not the start of the output")
    if floppy_files(os.path.join(work, "RO.IMG")) != read_only:
        failures.append("RODUMP: the read-only floppy's files changed")
    for name, _ in runs:
        print(f"{'FAIL' if any(f.startswith(name + ':') for f in failures) else 'ok'} {name}")
    return failures


# CGDUMP.COM's refusals of a name before the dump begins: name, argument,
# reason. SUB is a folder; EMMXXXX0 is the device of DOSBox's expanded
# memory, which no list of names holds.
NAME_REFUSALS = [
    ("STAR", "*.ROM", "a wildcard names no one file"),
    ("QMARK", "?.ROM", "a wildcard names no one file"),
    ("LONGNAME", "LONGNAME1.ROM", "not an MS-DOS file name (longer than 8 characters, a dot "
                                  "and 3 more)"),
    # (the cases' names are those of files: not NUL or CON)
    ("NULNAME", "NUL", "a device, not a file"),
    ("NULEXT", "nul.rom", "a device, not a file"),
    ("CONNAME", "CON", "a device, not a file"),
    ("COMPORT", "COM1", "a device, not a file"),
    ("PRINTER", "LPT1.ROM", "a device, not a file"),
    ("EMS", "EMMXXXX0", "a device, not a file"),
    ("FOLDER", "SUB", "Permission denied"),
    ("FOLDERBS", "SUB\\", "names a folder, not a file"),
]

# CGDUMP.COM with a DOS call failed (FAILDOS.COM): name, the function, which
# call of it, the error (CC: Ctrl-C typed at that call), the marks before
# the message, the message. Each target is an earlier file, which the dump
# opens and closes once to see whether it is a device, and which must be
# left as it was. The 40h calls alternate: a part into the file, then its
# mark on standard error.
DUMP_PARTS = 94
FAULTS = [
    ("CREATE", 0x5A, 1, 0x04, 0, "Too many open files"),
    ("WRITE", 0x40, 3, 0x1D, 1, "Input/output error"),
    ("CLOSE", 0x3E, 2, 0x06, DUMP_PARTS, "Bad file descriptor"),
    ("DELETE", 0x41, 1, 0x05, DUMP_PARTS, "Permission denied"),
    ("STOPNEW", 0x5A, 1, 0xCC, 0, "stopped by Ctrl-C"),
    ("STOP", 0x40, 6, 0xCC, 3, "stopped by Ctrl-C"),
    ("STOPLAST", 0x40, 2 * DUMP_PARTS, 0xCC, DUMP_PARTS, "stopped by Ctrl-C"),
]

# Ctrl-C typed once the last part is written (name, the function, which
# call of it): the dump goes on to its end, so that the deletion of the
# earlier file and the rename are never cut apart.
LATE_BREAKS = [("LATECLOS", 0x3E, 2), ("LATEDEL", 0x41, 1), ("LATEREN", 0x56, 1)]


def marks(count):
    """The progress marks of count parts, on lines of their own."""
    text = b""
    for line in range(0, count, DUMP_PARTS // 2):
        text += b"." * min(DUMP_PARTS // 2, count - line) + b"\r\n"
    return text


def memory_cases(work):
    """CGDOTS.COM and CGDUMP.COM given a block of about 32 KiB, which holds
    either file but not the segment they are laid out for: each refuses with
    its one line and a failure's status, and writes nothing. LOADFIX takes
    the memory that ERRTO.COM, which keeps 64 KiB for itself, would
    otherwise pass on."""
    run_session(work, ["MEM > MEM.TXT"])
    found = re.search(rb"(\d+) Kb free conventional memory", read(work, "MEM.TXT"))
    if not found:
        return [f"memory: no free conventional memory in MEM's report {read(work, 'MEM.TXT')!r}"]
    taken = int(found.group(1)) - 64 - 32
    runs = [("LOWDOTS", "CGDOTS.COM LF.TXT"), ("LOWDUMP", "CGDUMP.COM LOW.ROM")]
    commands = [f"LOADFIX -{taken}"]
    for number, (name, command) in enumerate(runs):
        commands.append(f"ERRTO {name}.ERR {command} > {name}.OUT")
        commands += status_lines(f"M{number}", name)
    run_session(work, commands)
    failures = []
    for name, command in runs:
        program = command.split(".")[0].lower()
        if not os.path.exists(os.path.join(work, name + ".ST")):
            return [f"{name}: the session ended before the status was kept: the program, "
                    "given too little memory, brought DOS down"]
        failures += check_run(work, name, 1,
                              f"{program}: this program needs 64 KiB of memory\r\n".encode())
    if os.path.exists(os.path.join(work, "LOW.ROM")):
        failures.append("LOWDUMP: LOW.ROM was made")
    print(f"{'FAIL' if failures else 'ok'} too little memory")
    return failures


def dump_refusal_cases():
    """The names CGDUMP.COM refuses, the failure paths of a dump, and the
    flags the start-up leaves, in a folder of their own: no file but the
    cases' own may be left in it."""
    failures = []
    work = tempfile.mkdtemp(prefix="cgdots-dos-dump-")
    try:
        for name, path in (("CGDUMP.COM", cgdump_com), ("CGSTUB.COM", cgstub_com),
                           ("ERRTO.COM", errto_com), ("FAILDOS.COM", faildos_com),
                           ("FLAGS.COM", flags_com)):
            shutil.copy(path, os.path.join(work, name))
        os.mkdir(os.path.join(work, "SUB"))
        old = b"an earlier dump\r\n"
        targets = {f"{name}.ROM": old for name, *_ in FAULTS + LATE_BREAKS + [("RENAME",)]}
        for name, data in targets.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        before = set(os.listdir(work))
        commands = ["CGSTUB"]
        runs = [(name, f"CGDUMP.COM {argument}") for name, argument, _ in NAME_REFUSALS]
        runs += [(name, f"FAILDOS.COM {function:02X} {count:02X} {error:02X} CGDUMP.COM {name}.ROM")
                 for name, function, count, error, _, _ in FAULTS]
        runs += [(name, f"FAILDOS.COM {function:02X} {count:02X} CC CGDUMP.COM {name}.ROM")
                 for name, function, count in LATE_BREAKS]
        runs += [("RENAME", "FAILDOS.COM 56 01 05 CGDUMP.COM RENAME.ROM"), ("FLAGS", "FLAGS.COM")]
        for number, (name, command) in enumerate(runs):
            commands.append(f"ERRTO {name}.ERR {command} > {name}.OUT")
            commands += status_lines(f"R{number}", name)
        run_session(work, commands)
        made = {f"{name}.{kind}" for name, _ in runs for kind in ("ERR", "ST", "OUT")}
        made |= {"RUN.BAT", "dosbox.conf"}

        for name, argument, reason in NAME_REFUSALS:
            found = check_run(work, name, 1, f"cgdump: {argument}: {reason}\r\n".encode())
            failures += found
            print(f"{'FAIL' if found else 'ok'} {name}: {argument} refused")
        for name, _, _, _, count, reason in FAULTS:
            found = check_run(work, name, 1,
                              marks(count) + f"cgdump: {name}.ROM: {reason}\r\n".encode())
            if read(work, f"{name}.ROM") != old:
                found.append(f"{name}: {name}.ROM is not as it was")
            failures += found
            print(f"{'FAIL' if found else 'ok'} {name}")

        for name, _, _ in LATE_BREAKS:
            found = check_run(work, name, 0, marks(DUMP_PARTS))
            target = os.path.join(work, f"{name}.ROM")
            if not os.path.exists(target) or read(work, f"{name}.ROM") != stub_dump():
                found.append(f"{name}: {name}.ROM is not the dump")
            failures += found
            print(f"{'FAIL' if found else 'ok'} {name}: Ctrl-C after the last part is not taken")

        # Once the old file is deleted, a rename that fails leaves the dump
        # under its temporary name, which the second line gives.
        error = read(work, "RENAME.ERR")
        left = re.fullmatch(re.escape(marks(DUMP_PARTS)) +
                            rb"cgdump: RENAME.ROM: Permission denied\r\n"
                            rb"cgdump: \.\\([0-9A-Z_]{1,8}): the dump is left under this name\r\n",
                            error)
        found = check_run(work, "RENAME", 1, re.compile(re.escape(error)))
        if not left:
            found.append(f"RENAME: standard error {error!r}")
        elif not os.path.exists(os.path.join(work, left.group(1).decode())):
            found.append(f"RENAME: no file {left.group(1).decode()}")
        elif read(work, left.group(1).decode()) != stub_dump():
            found.append(f"RENAME: {left.group(1).decode()} is not the dump")
        else:
            made.add(left.group(1).decode())
        if os.path.exists(os.path.join(work, "RENAME.ROM")):
            found.append("RENAME: RENAME.ROM was not deleted")
        targets.pop("RENAME.ROM")
        failures += found
        print(f"{'FAIL' if found else 'ok'} RENAME")

        found = check_run(work, "FLAGS", 0, b"")
        failures += found
        print(f"{'FAIL' if found else 'ok'} FLAGS: the start-up leaves the flags as it found them")

        # Neither a file named by a refused name nor a temporary file.
        others = set(os.listdir(work)) - before - made
        before.discard("RENAME.ROM")
        if others or not before <= set(os.listdir(work)):
            failures.append(f"the dump cases leave {sorted(others)}, and of the files before "
                            f"{sorted(before - set(os.listdir(work)))} are gone")
        print(f"{'FAIL' if others else 'ok'} no other file left")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return failures


def main():
    failures = []
    work = tempfile.mkdtemp(prefix="cgdots-dos-")
    try:
        for name, data in INPUTS.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        shutil.copy(cgdots_com, os.path.join(work, "CGDOTS.COM"))
        shutil.copy(cgdump_com, os.path.join(work, "CGDUMP.COM"))
        shutil.copy(rdonly_com, os.path.join(work, "RDONLY.COM"))
        shutil.copy(cgstub_com, os.path.join(work, "CGSTUB.COM"))
        shutil.copy(newlines_com, os.path.join(work, "NEWLINES.COM"))
        shutil.copy(errto_com, os.path.join(work, "ERRTO.COM"))

        commands = ["CGSTUB"]
        for number, (name, args, stdin_name) in enumerate(CASES):
            redirect = f" < {stdin_name}" if stdin_name else ""
            commands.append(f"ERRTO {name}.ERR CGDOTS.COM {args or ''}{redirect} > {name}.OUT")
            commands += status_lines(f"C{number}", name)
        commands.append("ERRTO NEWLINES.ERR NEWLINES.COM > NEWLINES.OUT")
        commands += status_lines("N", "NEWLINES")
        commands.append("ERRTO DUMP.ERR CGDUMP.COM STUB.ROM > DUMP.OUT")
        commands += status_lines("D", "DUMP")
        run_session(work, commands)
        for name, args, stdin_name in CASES:
            expected, expected_error, expected_status = host_output(work, args, stdin_name)
            got = read(work, name + ".OUT")
            error = read(work, name + ".ERR")
            status = int(read(work, name + ".ST").strip() or b"-1")
            good = True
            if got != expected:
                failures.append(f"{name}: the output differs from the host's "
                                f"({len(got)} bytes, the host {len(expected)})")
                good = False
            if error != expected_error:
                failures.append(f"{name}: standard error {error!r}, the host {expected_error!r}")
                good = False
            if status != expected_status:
                failures.append(f"{name}: exit status {status}, the host {expected_status}")
                good = False
            print(f"{'ok' if good else 'FAIL'} {name}")

        # Every reservation, of 1 to output_reserve_limit (output.h) bytes, filled
        # with LFs, all of which become CR LF.
        expected = b"".join(b"x" + b"\r\n" * size
                            for size in range(1, output_reserve_limit() + 1))
        got = read(work, "NEWLINES.OUT")
        error = read(work, "NEWLINES.ERR")
        status = int(read(work, "NEWLINES.ST").strip() or b"-1")
        if got != expected:
            failures.append(f"NEWLINES: {len(got)} bytes, not the {len(expected)} expected")
        if error:
            failures.append(f"NEWLINES: standard error {error!r}")
        if status != 0:
            failures.append(f"NEWLINES: exit status {status}, not 0")
        good = got == expected and not error and status == 0
        print(f"{'ok' if good else 'FAIL'} NEWLINES")

        # The dump is what the stand-in serves, its 8x8 set among it.
        failures += check_run(work, "DUMP", 0, MARKS)
        dump = read(work, "STUB.ROM") if os.path.exists(os.path.join(work, "STUB.ROM")) else b""
        if dump != stub_dump():
            differ = next((i for i, (a, b) in enumerate(zip(dump, stub_dump())) if a != b),
                          min(len(dump), rom("SIZE")))
            failures.append(f"DUMP: STUB.ROM ({len(dump)} bytes) is not what the stand-in "
                            f"serves, from byte {differ:X}h on")
        print(f"{'ok' if dump == stub_dump() else 'FAIL'} DUMP")

        failures += disk_cases(work)
        failures += memory_cases(work)
        failures += dump_refusal_cases()

        # The console is a device, and a read of it waits for a key: all that
        # came before has been written out by then.
        run_session(work, ["CGSTUB", "CGDOTS LF.TXT CON > WAIT.OUT"], waits_on="WAIT.OUT")
        expected, _, _ = host_output(work, "LF.TXT", None)
        got = read(work, "WAIT.OUT")
        if got != expected:
            failures.append(f"WAIT: {len(got)} bytes written before the wait for the console, "
                            f"not {len(expected)}")
        print(f"{'ok' if got == expected else 'FAIL'} WAIT")

        # A second start, with the stand-in recording the registers.
        run_session(work, ["CGSTUB R", "CGDOTS CODES.TXT > REGS.OUT"])
        text = read(work, "REGS.OUT").decode().replace("\r\n", "\n")
        glyphs = [g.split("\n") for g in text.split("\n\n") if g]
        codes = [0x0041, 0x2422, 0x3021]
        if len(glyphs) != len(codes):
            failures.append(f"registers: {len(glyphs)} glyphs, not {len(codes)}")
        for code, rows in zip(codes, glyphs):
            r = decode_registers(rows)
            ah, al, dx, bx, ds, ss = r[0], r[1], r[2] << 8 | r[3], r[4] << 8 | r[5], \
                r[8] << 8 | r[9], r[10] << 8 | r[11]
            good = ah == 0x14 and al == code & 0xFF and dx == code and bx == ds == ss
            if not good:
                failures.append(f"registers for {code:04X}h: AH {ah:02X}h AL {al:02X}h "
                                f"DX {dx:04X}h BX {bx:04X}h DS {ds:04X}h SS {ss:04X}h")
            print(f"{'ok' if good else 'FAIL'} registers for {code:04X}h")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
