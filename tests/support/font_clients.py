"""What the scripts that hand cgfont's fonts to other programs share: running
cgfont, reading the BDF font it writes, and FontForge's validation."""
import subprocess


def run(*args, status=0):
    """Runs a program and raises where it exits with another status."""
    r = subprocess.run(args, capture_output=True)
    if r.returncode != status:
        raise AssertionError(f"{args}: status {r.returncode}: {r.stderr.decode(errors='replace')}")
    return r


def convert(cgfont, path, to, *options):
    """Writes the built-in image's font to path in the format to."""
    run(cgfont, "convert", "-o", path, "--to", to, *options)
    return path


def read_bdf(path):
    """Code point -> (advance, rows of '#' and '.' as wide as the advance), as written."""
    glyphs, code, width, rows, in_bitmap = {}, None, 0, [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "ENCODING":
                code = int(words[1])
            elif words[0] == "DWIDTH":
                width = int(words[1])
            elif words[0] == "BITMAP":
                in_bitmap, rows = True, []
            elif words[0] == "ENDCHAR":
                bits = len(rows[0]) * 4 if rows else 8
                glyphs[code] = (width, [format(int(r, 16), "0%db" % bits)[:width]
                                        .replace("1", "#").replace("0", ".") for r in rows])
                in_bitmap = False
            elif in_bitmap:
                rows.append(words[0])
    return glyphs


def validation_faults(font):
    """Each glyph with what FontForge's validation finds wrong with it (0 for nothing)."""
    return [(glyph, glyph.validate(True)) for glyph in font.glyphs()]
