// Dumps the font that DOSBox-X's PC-98 BIOS serves when it is given no
// FONT.ROM (its own, in the order of 1983, with ink in cells that the 1978
// ROM leaves blank), with CGDUMP.COM, and takes it through the host's
// cgfont as a user would: the BDF font of the dump holds JIS X 0208-1983's
// additions at their characters, and read back without the dump gives
// every cell of it, nothing left over.
//
// usage: node font_cases.js NODE_DIR CGDUMP.COM ERRTO.COM HOST_CGFONT
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { runCases, runPrograms } = require('./machine.js');

const [nodeDir, cgdumpCom, errtoCom, hostCgfont] =
  process.argv.slice(2).map((a) => path.resolve(a));

// Where JIS cell (row, column) lies in a dump (fonts/README.md): its 16
// left-half bytes, then its 16 right-half bytes.
const cellOffset = (row, column) => 0x1800 + (row - 0x21) * 0xC00 + (column - 0x20) * 32;

function cgfont(dir, ...args) {
  const r = spawnSync(hostCgfont, args, { cwd: dir, maxBuffer: 1 << 26 });
  if (r.error)
    throw new Error(`${hostCgfont}: ${r.error.message}`);
  return { status: r.status, stdout: r.stdout.toString('utf8'), stderr: r.stderr.toString('utf8') };
}

// The rows of the BDF glyph at code point c, as 16-bit numbers from the top
// of a 16-row cell whose baseline is 2 rows up; null where there is none.
function bdfGlyph(text, c) {
  const at = text.indexOf(`\nENCODING ${c}\n`);
  if (at < 0)
    return null;
  const glyph = text.slice(at, text.indexOf('ENDCHAR', at));
  const [width, height, , y] = /\nBBX (-?\d+) (-?\d+) (-?\d+) (-?\d+)/.exec(glyph).slice(1)
    .map(Number);
  const bitmap = glyph.slice(glyph.indexOf('BITMAP\n') + 7).trim().split('\n');
  const rows = new Array(16).fill(0);
  const top = 14 - (y + height);
  bitmap.forEach((hex, i) => {
    rows[top + i] = width > 8 ? parseInt(hex, 16) : parseInt(hex, 16) << 8;
  });
  return rows;
}

function cellRows(dump, row, column) {
  const at = cellOffset(row, column);
  return Array.from({ length: 16 }, (_, y) => dump[at + y] << 8 | dump[at + 16 + y]);
}

function report(name, failures) {
  console.log(`${failures.length ? 'FAIL' : 'ok'} ${name}`);
  for (const failure of failures)
    console.log(`  ${failure}`);
  return failures.length ? 1 : 0;
}

async function main() {
  const booted = await runPrograms({
    nodeDir,
    errto: fs.readFileSync(errtoCom),
    files: { 'CGDUMP.COM': fs.readFileSync(cgdumpCom) },
    runs: [{ program: 'CGDUMP.COM', args: 'DUMP.ROM' }],
    timeoutSeconds: 120,
  });
  const dump = booted.files['DUMP.ROM'];
  if (booted.runs[0].status !== 0 || !dump)
    return report('the emulator\'s own font is dumped', [`status ${booted.runs[0].status}`]);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cgdots-pc98-font-'));
  try {
    let failed = 0;
    fs.writeFileSync(path.join(dir, 'DUMP.ROM'), dump);
    const made = cgfont(dir, 'convert', 'DUMP.ROM', '-o', 'dump.bdf', '--to', 'bdf');
    failed += report('the dump to a BDF font', made.status === 0 && made.stderr === '' ? [] :
      [`status ${made.status}: ${made.stderr}`]);
    const bdf = fs.readFileSync(path.join(dir, 'dump.bdf'), 'latin1');

    // ∀ 224Fh, ⇒ 224Dh and ♪ 2276h, which the 1978 table left out of every
    // font: the dump draws them, and the font has them at their characters.
    const additions = [[0x2200, 0x22, 0x4F], [0x21D2, 0x22, 0x4D], [0x266A, 0x22, 0x76]];
    const missing = [];
    for (const [c, row, column] of additions) {
      const want = cellRows(dump, row, column);
      const got = bdfGlyph(bdf, c);
      if (want.every((r) => r === 0))
        missing.push(`the dump leaves ${row.toString(16)}${column.toString(16)}h blank`);
      else if (!got || got.some((r, y) => r !== want[y]))
        missing.push(`U+${c.toString(16).toUpperCase()}: ${got ? 'other dots' : 'no glyph'}`);
    }
    failed += report('JIS X 0208-1983\'s additions at their characters', missing);

    // Back without the dump: every cell, and no glyph left over.
    const back = cgfont(dir, 'convert', '--bdf', 'dump.bdf', '-o', 'back.rom', '--to', 'rom');
    failed += report('the BDF font read back without --base', back.status === 0 &&
      !back.stderr.includes('went into no cell') ? [] : [`status ${back.status}: ${back.stderr}`]);
    const diff = cgfont(dir, 'diff', 'DUMP.ROM', 'back.rom');
    failed += report('gives every cell of the dump', diff.status === 0 ? [] :
      diff.stdout.split('\n').slice(0, 10));
    return failed ? 1 : 0;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

runCases('font_cases.js', main);
