#!/usr/bin/env python3
"""Runs each program under every limit on its address space (ulimit -v).

For each program and way of running it, the limit goes down in steps from
a little over the least under which the run is whole until the dynamic
loader cannot map the program, below which nothing of it runs. Each run must either be whole (the
status, standard output and standard error of a run without a limit) or
fail as the program's other failures do: messages `PROGRAM: ...` on standard
error and a failure status, never a signal such as the abort of an
allocation that nothing caught, and no temporary file left behind.
Prints one line of figures; the status is 1 if any run broke a rule.

usage: memory_limits.py SAMPLE WORKDIR PROGRAM=PATH ...
"""
import os
import resource
import shutil
import struct
import subprocess
import sys

STEP = 32 * 1024  # bytes between two limits
HIGHEST = 256 << 20  # a limit under which every run is whole
ABOVE = 1 << 20  # how far over the least whole run's limit the steps begin
# What the dynamic loader says when it cannot map the program or its libraries,
# or set up the first thread's storage, before any of the program runs. Its
# bare "out of memory" comes first in some builds (the Debug one's cgdots).
LOADER_FAILED = (b"error while loading shared libraries",
                 b"cannot allocate TLS data structures for initial thread")
LOADER_OUT_OF_MEMORY = b"out of memory\n"


def run(argv, limit, work, env):
    def set_limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    return subprocess.run(argv, cwd=work, env=env, preexec_fn=set_limit,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)


def temporaries_left(work):
    """The temporary files of the programs' output left in work, removed."""
    left = [n for n in os.listdir(work) if n.startswith((".cgfont-", ".cgview-"))]
    for n in left:
        os.unlink(os.path.join(work, n))
    return left


def compression_out_of_memory(cgfont, work, env):
    """The WOFF2 conversion where memory runs out inside the compressor, which
    has its own way of ending the program: under a limit a little over the
    least that the TrueType font takes, and far under what WOFF2 needs. Each
    conversion of the whole font takes a large part of a second, so this one
    case stands for the steps the other modes take."""
    ttf = [cgfont, "convert", "-o", "f.ttf", "--to", "ttf"]
    low, high = 0, HIGHEST
    while high - low > STEP:
        middle = (low + high) // 2
        if run(ttf, middle, work, env).returncode == 0:
            high = middle
        else:
            low = middle
    r = run([cgfont, "convert", "-o", "f.woff2", "--to", "woff2"], high + (4 << 20), work, env)
    if r.returncode == 0:
        print(f"cgfont convert --to woff2: whole under {(high >> 10) + 4096} kB: "
              "the case no longer reaches the compressor")
        return 1
    if r.returncode != 2 or r.stderr != b"cgfont: out of memory\n" or temporaries_left(work):
        print(f"cgfont convert --to woff2: status {r.returncode}, standard error {r.stderr!r}")
        return 1
    print("cgfont convert --to woff2: out of memory inside the compressor reported")
    return 0


def fontx2_files(work):
    """A one-byte file of 256 patterns and a two-byte file of one block."""
    with open(os.path.join(work, "HALF.FNT"), "wb") as f:
        f.write(b"FONTX2TESTFONT\x08\x10\x00" + bytes(range(256)) * 16)
    with open(os.path.join(work, "FULL.FNT"), "wb") as f:
        f.write(b"FONTX2TESTFONT\x10\x10\x01\x01" + struct.pack("<HH", 0x8140, 0x84BE)
                + b"\x5a" * 32 * (0x84BE - 0x8140 + 1))


def modes(programs, sample):
    """(name, argv, environment settings) of each way of running."""
    found = []
    if "cgdots" in programs:
        cgdots = programs["cgdots"]
        found += [("cgdots", [cgdots, sample], {}),
                  ("cgdots with a bitmap", [cgdots, sample], {"CGDOTS_FONT_IMAGE": "font.bmp"})]
    if "cgview" in programs:
        cgview = programs["cgview"]
        found += [("cgview --png", [cgview, "--png", "out.png", "dots"], {}),
                  ("cgview", [cgview, "dots"], {})]
    if "cgfont" in programs:
        cgfont = programs["cgfont"]
        found += [("cgfont chart", [cgfont, "chart", "--png", "chart.png"], {}),
                  ("cgfont diff", [cgfont, "diff", "font.rom", "font.bmp", "--png", "d.png"], {}),
                  ("cgfont convert --to bdf", [cgfont, "convert", "-o", "f.bdf", "--to", "bdf"],
                   {}),
                  ("cgfont convert --fontx2",
                   [cgfont, "convert", "--fontx2", "HALF.FNT", "FULL.FNT", "-o", "x.rom", "--to",
                    "rom"], {})]
    return found


def main():
    sample, work = sys.argv[1], sys.argv[2]
    programs = dict(arg.split("=", 1) for arg in sys.argv[3:])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, CGDOTS_FONT_IMAGE="")
    with open(os.path.join(work, "dots"), "wb") as f:
        f.write(subprocess.run([programs["cgdots"], sample], check=True,
                               capture_output=True, env=env).stdout)
    if "cgfont" in programs:
        for to in ("rom", "bmp"):
            subprocess.run([programs["cgfont"], "convert", "-o", "font." + to, "--to", to],
                           cwd=work, check=True, capture_output=True)
        fontx2_files(work)
    runs = broken = 0
    for name, argv, settings in modes(programs, sample):
        program = os.path.basename(argv[0])
        mode_env = dict(env, **settings)
        whole = run(argv, HIGHEST, work, mode_env)
        if whole.returncode < 0 or whole.returncode > 1:
            print(f"{name}: status {whole.returncode} without a tight limit: {whole.stderr!r}")
            broken += 1
            continue
        def is_whole(r):
            return (r.returncode, r.stdout, r.stderr) == (whole.returncode, whole.stdout,
                                                          whole.stderr)

        # The least limit of a whole run, to a step.
        low, high = 0, HIGHEST
        while high - low > STEP:
            middle = (low + high) // 2
            runs += 1
            if is_whole(run(argv, middle, work, mode_env)):
                high = middle
            else:
                low = middle
        failures = 0
        limit = high + ABOVE
        while True:
            limit -= STEP
            r = run(argv, limit, work, mode_env)
            runs += 1
            if r.returncode == 127 and (r.stderr == LOADER_OUT_OF_MEMORY
                                        or any(text in r.stderr for text in LOADER_FAILED)):
                break
            if is_whole(r):
                continue
            failures += 1
            left = temporaries_left(work)
            if left:
                print(f"{name}: under {limit // 1024} kB: left {left}")
                broken += 1
                break
            lines = r.stderr.decode(errors="replace").splitlines()
            if (r.returncode <= 0 or r.returncode == whole.returncode or not lines
                    or not all(line.startswith(program + ": ") for line in lines)):
                print(f"{name}: under {limit // 1024} kB: status {r.returncode}, "
                      f"standard error {r.stderr[:200]!r}")
                broken += 1
                break
        print(f"{name}: {failures} failing runs reported, down to {limit // 1024} kB")
    if "cgfont" in programs:
        broken += compression_out_of_memory(programs["cgfont"], work, env)
    print(f"memory limits: {runs} runs, {broken} broken")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
