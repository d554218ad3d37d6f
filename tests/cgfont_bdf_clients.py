#!/usr/bin/env python3
"""cgfont's BDF fonts as other programs take them.

  - bdf2psf (Debian's bdf2psf) makes an 8x16 console font of one, whose 'A'
    and half-width katakana are the image's dots;
  - FontForge (python3-fontforge) opens one and its validation finds nothing
    wrong with any glyph; a glyph drawn anew in FontForge and saved comes
    back through `cgfont convert --bdf` as exactly that cell, as `cgfont diff`
    shows;
  - each East Asian Ambiguous character, as Python's unicodedata says, has
    the width a terminal gives it, with and without --wide-ambiguous.

usage: cgfont_bdf_clients.py CGFONT CELLS_TXT CASE
CASE is one of the functions named test_*, without the prefix. Run by a
Python that has FontForge's module (Debian's /usr/bin/python3).
"""
import random
import sys
import tempfile
import unicodedata

from support.font_clients import convert, read_bdf, run, validation_faults

ANK16_OFFSET = 0x800
KANJI_OFFSET = 0x1800
FIRST_ROW = 0x21
IMAGE_SIZE = 0x46800


def crafted_image():
    """Random bytes, none of them 0: a wrong cell cannot pass for the right one."""
    rng = random.Random(14)
    return bytes(rng.randrange(1, 256) for _ in range(IMAGE_SIZE))


def cell_offset(row, column):
    return KANJI_OFFSET + (row - FIRST_ROW) * 0xC00 + (column - 0x20) * 32


def test_bdf2psf_makes_a_console_font(cgfont, cells, work):
    image = crafted_image()
    with open(f"{work}/crafted.rom", "wb") as f:
        f.write(image)
    run(cgfont, "convert", f"{work}/crafted.rom", "-o", f"{work}/pc98.bdf", "--to", "bdf")
    wanted = {0x41: 0x41, 0xFF71: 0xB1}  # A and the katakana A, from the 8x16 set's cells
    with open(f"{work}/wanted.set", "w") as f:
        for c in wanted:
            f.write(f"U+{c:04X}\n")
    run("bdf2psf", "--fb", f"{work}/pc98.bdf", "/usr/share/bdf2psf/standard.equivalents",
        f"{work}/wanted.set", "256", f"{work}/pc98.psf")
    psf = open(f"{work}/pc98.psf", "rb").read()
    assert psf[:2] == b"\x36\x04", f"not a PSF1 font: {psf[:4]!r}"
    mode, height = psf[2], psf[3]
    assert height == 16 and mode & 2, f"mode {mode}, {height} rows"
    # The glyphs, then each one's Unicode values ended by FFFFh.
    table = psf[4 + 256 * height:]
    position = 0
    found = {}
    for i in range(0, len(table) - 1, 2):
        value = table[i] | table[i + 1] << 8
        if value == 0xFFFF:
            position += 1
        else:
            found[value] = position
    for c, low in wanted.items():
        assert c in found, f"U+{c:04X} is not in the console font"
        glyph = psf[4 + found[c] * height:4 + (found[c] + 1) * height]
        cell = image[ANK16_OFFSET + 16 * low:ANK16_OFFSET + 16 * (low + 1)]
        assert glyph == cell, f"U+{c:04X}: {glyph.hex()} where the cell is {cell.hex()}"


def test_fontforge_validates_every_glyph(cgfont, cells, work):
    import fontforge
    for options in ([], ["--wide-ambiguous"], ["--8x8"]):
        font = fontforge.open(convert(cgfont, f"{work}/pc98.bdf", "bdf", *options))
        faults = {glyph.glyphname: hex(flags)
                  for glyph, flags in validation_faults(font) if flags}
        assert not faults, f"{options}: {len(faults)} glyphs: {list(faults.items())[:5]}"
        assert font.familyname == ("PC98 Wide" if options == ["--wide-ambiguous"] else "PC98")
        font.close()


def test_an_edit_in_fontforge_changes_that_cell(cgfont, cells, work):
    import fontforge
    convert(cgfont, f"{work}/pc98.rom", "rom")
    font = fontforge.open(convert(cgfont, f"{work}/pc98.bdf", "bdf"))
    # 亜 (3021h) drawn anew as a square of 4x4 dots in the cell's top left
    # corner, the em being 16 dots.
    dot = font.em / 16
    pen = font["uni4E9C"].glyphPen()
    pen.moveTo((0, font.ascent))
    pen.lineTo((4 * dot, font.ascent))
    pen.lineTo((4 * dot, font.ascent - 4 * dot))
    pen.lineTo((0, font.ascent - 4 * dot))
    pen.closePath()
    pen = None
    font.selection.select("uni4E9C")
    font.regenBitmaps((16,))
    font.generate(f"{work}/edited.bdf", bitmap_type="bdf")  # FontForge names it edited-16.bdf
    font.close()
    r = run(cgfont, "convert", "--bdf", f"{work}/edited-16.bdf", "-o", f"{work}/edited.rom",
            "--to", "rom")
    assert b"went into no cell" not in r.stderr, r.stderr
    r = run(cgfont, "diff", f"{work}/pc98.rom", f"{work}/edited.rom", status=1)
    lines = r.stdout.decode().splitlines()
    # Nothing else differs, not even a byte that no code serves.
    assert lines[0].startswith("3021h ") and lines[1] == "1 cell differs", lines
    assert all(line.startswith("0 ") for line in lines[2:]), lines
    edited = open(f"{work}/edited.rom", "rb").read()
    cell = edited[cell_offset(0x30, 0x21):cell_offset(0x30, 0x21) + 32]
    assert cell == b"\xF0" * 4 + b"\0" * 28, cell.hex()


def cell_width(code):
    row = code >> 8
    return 8 if row in (0x00, 0x80, 0x29, 0x2A, 0x2B) else 16


def test_ambiguous_characters_take_the_terminals_width(cgfont, cells, work):
    """Under --wide-ambiguous an ambiguous character is 16 dots wide where a
    cell holds it at 16, else 8; without, 8 where a cell holds it at 8."""
    widths = {}
    with open(cells, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, character = line.split()[:2]
            code = int(code, 16)
            if code >> 8 != 0x00:  # the 8x8 set is a font of its own
                widths.setdefault(int(character[2:], 16), set()).add(cell_width(code))
    checked = 0
    for wide in (False, True):
        options = ["--wide-ambiguous"] if wide else []
        glyphs = read_bdf(convert(cgfont, f"{work}/pc98.bdf", "bdf", *options))
        for c, (advance, _) in glyphs.items():
            # A character's other form (U+2014 for U+2015) is held where its
            # code page 932 form is; a private code point is a cell's own.
            if unicodedata.east_asian_width(chr(c)) != "A" or c not in widths:
                continue
            held = widths[c]
            want = (16 if 16 in held else 8) if wide else (8 if 8 in held else 16)
            assert advance == want, f"U+{c:04X} {chr(c)}: {advance} dots, held at {held}, wide {wide}"
            checked += 1
    assert checked > 500, f"only {checked} ambiguous characters"


def main():
    cgfont, cells, case = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        globals()["test_" + case](cgfont, cells, work)
    print(f"{case}: passed")


if __name__ == "__main__":
    main()
