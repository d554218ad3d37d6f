// Runs CGDUMP.COM under DOSBox-X's PC-98 machine and checks the dump it
// writes against the FONT.ROM that DOSBox-X serves the patterns from, cell
// by cell, but for the cells where DOSBox-X answers otherwise
// (differences.js); cgfont diff of the two must list the same cells. Two
// boots: one with the host's image, one with an image of the test's own that
// differs from it in every cell a dump takes from the BIOS, so that a dump
// that merely holds the host's image fails. The first boot also tries the
// refusals: the usage, a read-only file, a wildcard and a device, and a file
// replaced.
//
// usage: node dump_cases.js NODE_DIR CGDUMP.COM ERRTO.COM FONT_IMAGE HOST_CGFONT
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { runCases, runPrograms } = require('./machine.js');
const differences = require('./differences.js').dumps;

const [nodeDir, cgdumpCom, errtoCom, fontImage, hostCgfont] =
  process.argv.slice(2).map((a) => path.resolve(a));

// The numbers of a header's macros, NAME: value.
function macros(header) {
  const text = fs.readFileSync(path.join(__dirname, '..', '..', 'src', 'font', header), 'latin1');
  const found = {};
  for (const [, name, value] of text.matchAll(/#define (\w+) (0x[0-9A-Fa-f]+|\d+)/g))
    found[name] = Number(value);
  return found;
}

const rom = macros('font_rom.h');
const charset = macros('character_set.h');
const isHalfwidthRow = (row) =>
  row >= charset.JIS_FIRST_HALFWIDTH_ROW && row <= charset.JIS_LAST_HALFWIDTH_ROW;
const isJisByte = (b) => b >= charset.JIS_FIRST_BYTE && b <= charset.JIS_LAST_BYTE;

// Every cell of a dump, {code, offset, size}: the 8x8 set (code 00xxh), the
// 8x16 set (80xxh), the 16x16 cells of the JIS rows, columns 20h-7Fh.
function dumpCells() {
  const cells = [];
  for (let c = 0; c < 256; ++c)
    cells.push({ code: c, offset: rom.FONT_ROM_ANK8_OFFSET + 8 * c, size: 8 });
  for (let c = 0; c < 256; ++c)
    cells.push({ code: 0x8000 | c, offset: rom.FONT_ROM_ANK16_OFFSET + 16 * c, size: 16 });
  for (let row = rom.FONT_ROM_FIRST_ROW; row <= rom.FONT_ROM_LAST_ROW; ++row) {
    for (let column = rom.FONT_ROM_FIRST_COLUMN; column < rom.FONT_ROM_FIRST_COLUMN + 0x60;
         ++column) {
      cells.push({
        code: row << 8 | column,
        offset: rom.FONT_ROM_KANJI_OFFSET + (row - rom.FONT_ROM_FIRST_ROW) * rom.FONT_ROM_ROW_STRIDE +
                (column - rom.FONT_ROM_FIRST_COLUMN) * rom.FONT_ROM_CELL_SIZE,
        size: rom.FONT_ROM_CELL_SIZE,
      });
    }
  }
  return cells;
}

const cells = dumpCells();
const hex = (code) => code.toString(16).toUpperCase().padStart(4, '0') + 'h';

// The host's image with every byte a dump takes from the BIOS inverted: all
// of both one-byte sets, and the cells of columns 21h-7Eh, of the half-width
// rows their left halves (a dump holds their right halves blank).
function ownImage(image) {
  const own = Buffer.from(image);
  for (const { code, offset, size } of cells) {
    const row = code >> 8;
    if (row >= rom.FONT_ROM_FIRST_ROW && !isJisByte(code & 0xFF))
      continue;
    const inverted = row >= rom.FONT_ROM_FIRST_ROW && isHalfwidthRow(row) ? size / 2 : size;
    for (let i = offset; i < offset + inverted; ++i)
      own[i] ^= 0xFF;
  }
  return own;
}

// The cells where dump and image differ, as failure lines for those that no
// entry allows; counts tells how many each entry allowed.
function compareDump(dump, image, counts, differing) {
  if (dump.length !== rom.FONT_ROM_SIZE)
    return [`the dump is ${dump.length} bytes, not ${rom.FONT_ROM_SIZE}`];
  const failures = [];
  for (const { code, offset, size } of cells) {
    const got = dump.subarray(offset, offset + size);
    const expected = image.subarray(offset, offset + size);
    if (got.equals(expected))
      continue;
    differing.add(code);
    const entry = differences.find((d) => d.covers(code));
    if (entry && entry.allows(got, expected)) {
      counts.set(entry, (counts.get(entry) || 0) + 1);
      continue;
    }
    if (failures.length < 10)
      failures.push(`cell ${hex(code)}${entry ? ` (not as "${entry.name}" allows)` : ''}:\n` +
                    `    dump:  ${got.toString('hex')}\n    image: ${expected.toString('hex')}`);
  }
  return failures;
}

// What cgfont diff says of the two files: the codes it lists, in a set, and
// its status.
function cgfontDiff(dir, dump, image) {
  fs.writeFileSync(path.join(dir, 'dump.rom'), dump);
  fs.writeFileSync(path.join(dir, 'image.rom'), image);
  const r = spawnSync(hostCgfont, ['diff', 'dump.rom', 'image.rom'], { cwd: dir,
                                                                       maxBuffer: 1 << 26 });
  if (r.error)
    throw new Error(`${hostCgfont}: ${r.error.message}`);
  const codes = new Set();
  for (const line of r.stdout.toString('utf8').split('\n')) {
    const found = /^([0-9A-F]{4})h /.exec(line);
    if (found)
      codes.add(parseInt(found[1], 16));
  }
  return { codes, status: r.status };
}

// Failure lines where cgfont diff does not list exactly the cells that
// differ, or exits otherwise than cmp would.
function compareWithCgfont(dir, dump, image, differing) {
  const { codes, status } = cgfontDiff(dir, dump, image);
  const failures = [];
  const onlyCgfont = [...codes].filter((c) => !differing.has(c));
  const onlyBytes = [...differing].filter((c) => !codes.has(c));
  if (onlyCgfont.length)
    failures.push(`cgfont diff lists cells that do not differ: ${onlyCgfont.map(hex).join(' ')}`);
  if (onlyBytes.length)
    failures.push(`cgfont diff leaves out cells that differ: ${onlyBytes.slice(0, 20).map(hex)
                  .join(' ')}${onlyBytes.length > 20 ? ' ...' : ''}`);
  if (status !== (differing.size ? 1 : 0))
    failures.push(`cgfont diff exits ${status} for ${differing.size} cells that differ`);
  return failures;
}

const marks = 2 + rom.FONT_ROM_LAST_ROW - rom.FONT_ROM_FIRST_ROW + 1;
const latin1 = (b) => b.toString('latin1');

// Failure lines for a run that should have written a whole dump.
function checkDumpRun(run) {
  const failures = [];
  if (run.status !== 0)
    failures.push(`exit status ${run.status}, not 0`);
  const text = latin1(run.stderr);
  // A mark a part, on lines of their own.
  if (!/^(\.+\r\n)+$/.test(text) || text.split('.').length - 1 !== marks)
    failures.push(`standard error ${JSON.stringify(text)}: not ${marks} marks on their own lines`);
  if (run.stdout.length)
    failures.push(`standard output ${JSON.stringify(latin1(run.stdout))}`);
  return failures;
}

// Failure lines for a run that should have failed with status and message.
function checkRefusal(run, status, message) {
  const failures = [];
  if (run.status !== status)
    failures.push(`exit status ${run.status}, not ${status}`);
  if (latin1(run.stderr) !== message)
    failures.push(`standard error ${JSON.stringify(latin1(run.stderr))}, ` +
                  `not ${JSON.stringify(message)}`);
  return failures;
}

function report(name, failures, note = '') {
  console.log(`${failures.length ? 'FAIL' : 'ok'} ${name}${note ? ` (${note})` : ''}`);
  for (const failure of failures)
    console.log(`  ${failure}`);
  return failures.length ? 1 : 0;
}

// The dump against the image and cgfont diff's word on it; returns the
// number of failed cases.
function checkDump(dir, name, dump, image) {
  const counts = new Map();
  const differing = new Set();
  const failures = [...compareDump(dump, image, counts, differing),
                    ...compareWithCgfont(dir, dump, image, differing)];
  const allowed = [...counts].map(([entry, n]) => `${n} as "${entry.name}" allows`);
  return report(name, failures, `${differing.size} cells differ` +
                `${allowed.length ? `; ${allowed.join(', ')}` : ''}`);
}

const usage = 'usage: CGDUMP FILE\r\n';

async function main() {
  const image = fs.readFileSync(fontImage);
  const own = ownImage(image);
  const errto = fs.readFileSync(errtoCom);
  const cgdump = fs.readFileSync(cgdumpCom);
  const old = Buffer.from('an earlier file\r\n');
  const readOnly = Buffer.from('a read-only file\r\n');
  const started = Date.now();
  const [builtIn, ofOwn] = await Promise.all([
    runPrograms({
      nodeDir, errto,
      files: { 'CGDUMP.COM': cgdump, 'FONT.ROM': image, 'OLD.ROM': old, 'RO.ROM': readOnly },
      setup: ['ATTRIB +R RO.ROM'],
      runs: [
        { program: 'CGDUMP.COM', args: 'DUMP.ROM' },
        { program: 'CGDUMP.COM', args: 'OLD.ROM' },
        { program: 'CGDUMP.COM' },
        { program: 'CGDUMP.COM', args: 'A.ROM B.ROM' },
        { program: 'CGDUMP.COM', args: 'RO.ROM' },
        { program: 'CGDUMP.COM', args: '*.ROM' },
        { program: 'CGDUMP.COM', args: 'NUL' },
      ],
      timeoutSeconds: 120,
    }),
    runPrograms({
      nodeDir, errto,
      files: { 'CGDUMP.COM': cgdump, 'FONT.ROM': own },
      runs: [{ program: 'CGDUMP.COM', args: 'DUMP.ROM' }],
      timeoutSeconds: 120,
    }),
  ]);
  console.log(`two boots, eight runs: ${((Date.now() - started) / 1000).toFixed(1)} s`);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cgdots-pc98-dump-'));
  try {
    let failed = 0;
    const dump = builtIn.files['DUMP.ROM'] || Buffer.alloc(0);
    const ownDump = ofOwn.files['DUMP.ROM'] || Buffer.alloc(0);
    failed += report('a dump is written', checkDumpRun(builtIn.runs[0]));
    failed += checkDump(dir, "the dump of the host's image", dump, image);
    failed += report('a dump of an image of its own is written', checkDumpRun(ofOwn.runs[0]));
    failed += checkDump(dir, 'the dump of an image that differs in every cell', ownDump, own);
    const ank8 = (d) => d.subarray(rom.FONT_ROM_ANK8_OFFSET, rom.FONT_ROM_ANK16_OFFSET);
    failed += report("DOSBox-X's own 8x8 set, whatever FONT.ROM holds",
                     ank8(dump).equals(ank8(ownDump)) ? [] : ['the 8x8 sets of the dumps differ']);

    const replaced = builtIn.files['OLD.ROM'];
    failed += report('an earlier file replaced', [
      ...checkDumpRun(builtIn.runs[1]),
      ...(replaced && replaced.equals(dump) ? [] : ['OLD.ROM is not the dump']),
    ]);
    failed += report('no argument', checkRefusal(builtIn.runs[2], 2, usage));
    failed += report('two arguments', checkRefusal(builtIn.runs[3], 2, usage));
    const kept = builtIn.files['RO.ROM'];
    failed += report('a read-only file', [
      ...checkRefusal(builtIn.runs[4], 1, 'cgdump: RO.ROM: Permission denied\r\n'),
      ...(kept && kept.equals(readOnly) ? [] : ['RO.ROM is not as it was']),
    ]);
    failed += report('a wildcard', checkRefusal(builtIn.runs[5], 1,
                                                'cgdump: *.ROM: a wildcard names no one file\r\n'));
    failed += report('a device', checkRefusal(builtIn.runs[6], 1,
                                              'cgdump: NUL: a device, not a file\r\n'));
    // Nothing but the files given and the dumps: no temporary file, and no
    // file named by a wildcard.
    const left = Object.keys(builtIn.files).sort().join(' ');
    const expected = 'CGDUMP.COM DUMP.ROM ERRTO.COM FONT.ROM OLD.ROM RO.ROM RUN.BAT';
    failed += report('no other file left', left === expected ? [] : [`the files are ${left}`]);
    return failed ? 1 : 0;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

runCases('dump_cases.js', main);
