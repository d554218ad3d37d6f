#!/usr/bin/env python3
"""cgfont's TrueType and WOFF2 fonts as fontTools and FontForge take them.

    truetype_clients.py fonttools CGFONT FONTS_README FOLDER
    truetype_clients.py fontforge CGFONT FOLDER
    truetype_clients.py fontconfig CGFONT FC_QUERY FOLDER

fonttools: the built-in image's TTF and WOFF2 hold every code point of its
BDF with the same advance, outlines of the fewest contours on the dot grid,
clockwise around the ink, with a point only where they turn, and the notices
of fonts/README.md; the TTF a strike at 16 pixels per em of every glyph's
dots, the WOFF2 none. fontforge: its validation finds nothing but the
self-intersections of dots that meet only at a corner. fontconfig: fc-query
finds the TTF of two widths in 1:2 (spacing "dual", which it gives every such
font: it counts the advances, not the marks of fixed pitch), Japanese and
scalable.
"""
import re
import subprocess
import os
import sys

from support import font_clients
from support.font_clients import read_bdf, validation_faults

UNITS_PER_DOT = 64


def convert(cgfont, folder, name, to):
    os.makedirs(folder, exist_ok=True)
    return font_clients.convert(cgfont, os.path.join(folder, name), to)


def components(rows, ink, diagonal):
    """The connected regions of ink (or of paper not joined to the border)."""
    height, width = len(rows), len(rows[0]) if rows else 0
    seen, count = set(), 0
    steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    for y in range(height):
        for x in range(width):
            if (x, y) in seen or (rows[y][x] == "#") != ink:
                continue
            stack, border = [(x, y)], False
            seen.add((x, y))
            while stack:
                cx, cy = stack.pop()
                for dx, dy in steps:
                    nx, ny = cx + dx, cy + dy
                    if not (0 <= nx < width and 0 <= ny < height):
                        border = True
                    elif (nx, ny) not in seen and (rows[ny][nx] == "#") == ink:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            count += ink or not border
    return count


def fewest_contours(rows):
    """Dots that meet at a corner join: their regions by eight neighbours,
    and each hole, by four."""
    return components(rows, True, True) + components(rows, False, False)


def check_outline(name, glyph, glyf_table, rows):
    problems = []
    coordinates, ends, flags = glyph.getCoordinates(glyf_table)
    start, area = 0, 0
    for end in ends:
        contour = list(coordinates[start:end + 1])
        start = end + 1
        for i, (x, y) in enumerate(contour):
            nx, ny = contour[(i + 1) % len(contour)]
            px, py = contour[i - 1]
            if x % UNITS_PER_DOT or y % UNITS_PER_DOT:
                problems.append("%s: (%d, %d) off the dot grid" % (name, x, y))
            if (x != nx) == (y != ny):
                problems.append("%s: (%d, %d) to (%d, %d) not along the grid" % (name, x, y, nx, ny))
            if (px == x == nx) or (py == y == ny):
                problems.append("%s: (%d, %d) where the outline does not turn" % (name, x, y))
            area += x * ny - nx * y
    if any(f & 1 == 0 for f in flags):
        problems.append("%s: a point off the curve" % name)
    dots = sum(row.count("#") for row in rows)
    # Clockwise is a negative area in the shoelace formula; holes add back.
    if -area / 2 != dots * UNITS_PER_DOT ** 2:
        problems.append("%s: contours of area %g dots, not the %d of its dots"
                        % (name, -area / 2 / UNITS_PER_DOT ** 2, dots))
    if len(ends) != fewest_contours(rows):
        problems.append("%s: %d contours, not %d" % (name, len(ends), fewest_contours(rows)))
    return problems


def readme_notices(readme):
    """The lines of the licences quoted in fonts/README.md."""
    lines = [line[2:].strip() for line in open(readme, encoding="utf-8") if line.startswith("> ")]
    lines = [line.replace("\\`", "`") for line in lines if line]
    if len(lines) < 20:
        raise SystemExit("%s: the licences are not quoted there" % readme)
    return lines


def bdf_property(path, name):
    for line in open(path, encoding="utf-8"):
        if line.startswith(name + " "):
            return int(line.split()[1])
    raise SystemExit("%s: no %s" % (path, name))


def fonttools(cgfont, readme, folder):
    from fontTools.ttLib import TTFont
    bdf_path = convert(cgfont, folder, "pc98.bdf", "bdf")
    bdf = read_bdf(bdf_path)
    ascent = bdf_property(bdf_path, "FONT_ASCENT") * UNITS_PER_DOT
    descent = bdf_property(bdf_path, "FONT_DESCENT") * UNITS_PER_DOT
    problems = []
    for name, to in (("pc98.ttf", "ttf"), ("pc98.woff2", "woff2")):
        font = TTFont(convert(cgfont, folder, name, to))
        if to == "woff2" and font.flavor != "woff2":
            problems.append("%s: read as %s" % (name, font.flavor))
        cmap = font.getBestCmap()
        bmp = font["cmap"].getcmap(3, 1).cmap
        full = font["cmap"].getcmap(3, 10).cmap
        if bmp != {c: g for c, g in full.items() if c < 0x10000}:
            problems.append("%s: the format-4 subtable differs from the format-12" % name)
        if set(cmap) != set(bdf):
            problems.append("%s: code points %s not in the BDF, %s missing"
                            % (name, sorted(set(cmap) - set(bdf))[:5],
                               sorted(set(bdf) - set(cmap))[:5]))
        glyf = font["glyf"]
        for code, (width, rows) in sorted(bdf.items()):
            glyph_name = cmap.get(code)
            if glyph_name is None:
                continue
            expected_name = ("uni%04X" if code < 0x10000 else "u%05X") % code
            # A glyph reached from several code points is named by its first.
            named = int(glyph_name[3:] if glyph_name.startswith("uni") else glyph_name[1:], 16)
            if glyph_name != expected_name and cmap.get(named) != glyph_name:
                problems.append("%s: U+%04X named %s" % (name, code, glyph_name))
            advance = font["hmtx"][glyph_name][0]
            if advance != width * UNITS_PER_DOT:
                problems.append("%s: U+%04X %d units wide, not %d dots" % (name, code, advance, width))
            problems += check_outline("%s U+%04X" % (name, code), glyf[glyph_name], glyf, rows)
        names = font["name"]
        if names.getDebugName(1) != "cgdots PC-98":
            problems.append("%s: family %r" % (name, names.getDebugName(1)))
        licence, copyright = names.getDebugName(13) or "", names.getDebugName(0) or ""
        for line in readme_notices(readme):
            if line not in licence:
                problems.append("%s: the licence record lacks %r" % (name, line))
        if "Num Kadoma" not in copyright or "/efont/" not in copyright:
            problems.append("%s: copyright %r" % (name, copyright))
        os2 = font["OS/2"]
        if not os2.ulCodePageRange1 & 1 << 17 or not os2.ulCodePageRange1 & 1:
            problems.append("%s: code pages %#x lack JIS or Latin 1" % (name, os2.ulCodePageRange1))
        for bit in (0, 43, 48, 49, 50, 59, 68):  # ASCII, box drawing, CJK, kana, kanji, half-width
            if not os2.getUnicodeRanges() >= {bit}:
                problems.append("%s: Unicode range bit %d not set" % (name, bit))
        hhea, os2 = font["hhea"], font["OS/2"]
        metrics = (hhea.ascent, hhea.descent, os2.sTypoAscender, os2.sTypoDescender,
                   os2.usWinAscent, os2.usWinDescent, hhea.lineGap, os2.sTypoLineGap)
        if metrics != (ascent, -descent, ascent, -descent, ascent, descent, 0, 0):
            problems.append("%s: ascent, descent and line gap %s, not the BDF's %d and %d"
                            % (name, metrics, ascent, descent))
        if font["head"].unitsPerEm != 16 * UNITS_PER_DOT:
            problems.append("%s: %d units per em" % (name, font["head"].unitsPerEm))
        if to == "ttf":
            problems += check_strike(name, font, bdf)
        elif "EBLC" in font or "EBDT" in font:
            problems.append("%s: a strike, which browsers drop" % name)
    return problems


def check_strike(name, font, bdf):
    """One strike at 16 pixels per em, one bit per pixel, of every glyph:
    each code point's the rows of its BDF glyph."""
    strikes = font["EBLC"].strikes
    if len(strikes) != 1:
        return ["%s: %d strikes" % (name, len(strikes))]
    size = strikes[0].bitmapSizeTable
    if (size.ppemX, size.ppemY, size.bitDepth) != (16, 16, 1):
        return ["%s: a strike of %dx%d pixels per em, %d bits per pixel"
                % (name, size.ppemX, size.ppemY, size.bitDepth)]
    bitmaps = font["EBDT"].strikeData[0]
    # Images of format 5 leave their metrics to the index subtable that
    # locates them.
    metrics_of = {glyph: table.metrics for table in strikes[0].indexSubTables
                  for glyph in table.names}
    order = font.getGlyphOrder()
    problems = []
    if sorted(bitmaps) != sorted(order):
        problems.append("%s: the strike holds %d glyphs of %d" % (name, len(bitmaps), len(order)))
    cmap = font.getBestCmap()
    for code, (width, rows) in sorted(bdf.items()):
        glyph = cmap.get(code)
        if glyph not in bitmaps:
            continue
        metrics = metrics_of[glyph]
        if (metrics.width, metrics.height, metrics.horiAdvance) != (width, 16, width):
            problems.append("%s: U+%04X in the strike %dx%d, %d wide" % (
                name, code, metrics.width, metrics.height, metrics.horiAdvance))
            continue
        bitmap = bitmaps[glyph]
        bitmap.ensureDecompiled()
        image = bitmap.imageData  # format 5: the rows' bits with no padding between
        drawn = ["".join("#" if image[(y * width + x) // 8] >> (7 - (y * width + x) % 8) & 1
                         else "." for x in range(width)) for y in range(16)]
        # A glyph shorter than the cell (the 8x8 set's) stands at its top.
        if drawn != list(rows) + ["." * width] * (16 - len(rows)):
            problems.append("%s: U+%04X in the strike is not its dots" % (name, code))
    return problems


def corner_touch(rows):
    """Two dots meet only at a corner somewhere in the glyph."""
    for y in range(len(rows) - 1):
        for x in range(len(rows[0]) - 1):
            square = rows[y][x] + rows[y][x + 1] + rows[y + 1][x] + rows[y + 1][x + 1]
            if square in ("#..#", ".##."):
                return True
    return False


def fontforge(cgfont, folder):
    import fontforge as ff
    bdf = read_bdf(convert(cgfont, folder, "pc98.bdf", "bdf"))
    font = ff.open(convert(cgfont, folder, "pc98.ttf", "ttf"))
    problems = []
    self_intersecting = 4
    for glyph, faults in validation_faults(font):
        if glyph.unicode < 0:
            continue
        touches = corner_touch(bdf[glyph.unicode][1])
        if faults not in (0, self_intersecting) or (faults == self_intersecting) != touches:
            problems.append("%s: validation %#x%s" % (glyph.glyphname, faults,
                                                      " with dots that meet at a corner" if touches else ""))
    return problems


def fontconfig(cgfont, fc_query, folder):
    font = convert(cgfont, folder, "pc98.ttf", "ttf")
    fields = {}
    for line in subprocess.run([fc_query, font], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        key, _, value = line.strip().partition(": ")
        fields[key] = re.sub(r"(\([a-z]\))+$", "", value)  # less its types: (i)(s)
    expected = {"family": '"cgdots PC-98"', "style": '"Regular"', "spacing": "90",
                "scalable": "True", "outline": "True", "fontformat": '"TrueType"',
                "postscriptname": '"cgdotsPC-98-Regular"'}
    problems = ["fc-query: %s: %s, not %s" % (key, fields.get(key), value)
                for key, value in expected.items() if fields.get(key) != value]
    if "ja" not in fields.get("lang", "").split("|"):
        problems.append("fc-query: not Japanese, but %s" % fields.get("lang"))
    return problems


def main():
    mode = sys.argv[1]
    run = {"fonttools": fonttools, "fontforge": fontforge, "fontconfig": fontconfig}[mode]
    problems = run(*sys.argv[2:])
    for line in problems[:40]:
        print(line)
    if problems:
        print("%d problems" % len(problems))
        sys.exit(1)
    print("%s: the fonts are as they should be" % mode)


if __name__ == "__main__":
    main()
