// Runs CGDOTS.COM under DOSBox-X's PC-98 machine, whose own BIOS answers
// interrupt 18h from FONT.ROM, and checks what it prints against the host's
// cgdots with the same font image: byte for byte once CR LF is LF, but for
// the cells where DOSBox-X answers otherwise (differences.js). All the cases
// run in one boot.
//
// usage: node run_cases.js NODE_DIR CGDOTS.COM ERRTO.COM FONT_IMAGE HOST_CGDOTS SAMPLE
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { runCases, runPrograms } = require('./machine.js');
const differences = require('./differences.js').glyphs;

const [nodeDir, cgdotsCom, errtoCom, fontImage, hostCgdots, sample] =
  process.argv.slice(2).map((a) => path.resolve(a));

function shiftJis(row, cell) {
  const lead = ((row + 1) >> 1) + (row < 0x5F ? 0x70 : 0xB0);
  const second = row % 2 ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
  return [lead, second];
}

// Every cell of the JIS rows, as Shift_JIS pairs.
function cellsOfRows(first, last) {
  const bytes = [];
  for (let row = first; row <= last; ++row)
    for (let cell = 0x21; cell <= 0x7E; ++cell)
      bytes.push(...shiftJis(row, cell));
  return Buffer.from(bytes);
}

// The 6879 characters of JIS X 0208, row by row: the cells of rows 1-8 and
// 16-84 that Node's Shift_JIS decoder knows.
function jisX0208() {
  const decoder = new TextDecoder('shift_jis');
  const bytes = [];
  for (let row = 0x21; row <= 0x74; ++row) {
    if (row > 0x28 && row < 0x30)
      continue;
    for (let cell = 0x21; cell <= 0x7E; ++cell) {
      const pair = shiftJis(row, cell);
      if (decoder.decode(Uint8Array.from(pair)) !== '\uFFFD')
        bytes.push(...pair);
    }
  }
  if (bytes.length !== 2 * 6879)
    throw new Error(`JIS X 0208 has 6879 characters, the decoder gave ${bytes.length / 2}`);
  return Buffer.from(bytes);
}

// Row 13 of NEC's, Shift_JIS 8740h-879Ch.
function necRow13() {
  const bytes = [];
  for (let second = 0x40; second <= 0x9C; ++second)
    if (second !== 0x7F)
      bytes.push(0x87, second);
  return Buffer.from(bytes);
}

function sampleLine(n) {
  const text = fs.readFileSync(sample);
  let start = 0;
  for (let i = 0; i < n; ++i)
    start = text.indexOf(0x0A, start) + 1;
  return text.subarray(start, text.indexOf(0x0A, start) + 1);
}

// The character codes of text as MS-DOS reads it (CR dropped, Ctrl-Z the
// end): which cell each glyph is of.
function codesOf(text) {
  const codes = [];
  const bytes = [...text.subarray(0, text.includes(0x1A) ? text.indexOf(0x1A) : text.length)]
    .filter((b) => b !== 0x0D);
  for (let i = 0; i < bytes.length; ++i) {
    const lead = bytes[i];
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) {
      codes.push(lead);
      continue;
    }
    const second = bytes[++i];
    let row = (lead - (lead < 0xA0 ? 0x70 : 0xB0)) * 2;
    let cell;
    if (second >= 0x9F) {
      cell = second - 0x7E;
    } else {
      --row;
      cell = second - 0x1F - (second >= 0x80 ? 1 : 0);
    }
    const good = second >= 0x40 && second <= 0xFC && second !== 0x7F && row <= 0x7E;
    codes.push(good ? row << 8 | cell : 0);
  }
  return codes;
}

const inputs = {
  'JIS.TXT': jisX0208(),
  'ROW13.TXT': necRow13(),
  'HALF.TXT': cellsOfRows(0x29, 0x2C),
  'IBM.TXT': cellsOfRows(0x79, 0x7C),
  'ROWS7D.TXT': cellsOfRows(0x7D, 0x7E),
  'SAMHALF.TXT': sampleLine(1),
  'SAMKANJI.TXT': sampleLine(2),
  'BYTES.TXT': Buffer.from([0x80, 0xFD, 0xFE, 0xFF]),
};

// name, arguments, standard input
const cases = [
  ['all of JIS X 0208', 'JIS.TXT'],
  ["NEC's row 13", 'ROW13.TXT'],
  ['rows 29h-2Ch', 'HALF.TXT'],
  ['rows 79h-7Ch', 'IBM.TXT'],
  ['rows 7Dh-7Eh, which a dump does not hold', 'ROWS7D.TXT'],
  ["the sample's half-width line", 'SAMHALF.TXT'],
  ["the sample's kanji line", 'SAMKANJI.TXT'],
  ['the one-byte codes DOSBox-X does not answer', 'BYTES.TXT'],
  ['two files', 'SAMHALF.TXT SAMKANJI.TXT'],
  ['a missing file between two', 'SAMHALF.TXT NOSUCH.TXT SAMKANJI.TXT'],
  ['standard input from a file', '', 'SAMKANJI.TXT'],
];

function hostRun(dir, args, stdin) {
  const r = spawnSync(hostCgdots, args ? args.split(' ') : [], {
    cwd: dir,
    input: stdin ? inputs[stdin] : Buffer.alloc(0),
    maxBuffer: 1 << 30,
  });
  if (r.error)
    throw new Error(`${hostCgdots}: ${r.error.message}`);
  return { stdout: r.stdout, stderr: r.stderr, status: r.status };
}

// The glyphs of a text, each its digit rows, or null where it is not all
// glyphs (each its rows, then an empty line).
function glyphsOf(text) {
  const lines = text.split('\n');
  if (lines.pop() !== '')
    return null;
  const glyphs = [];
  let rows = [];
  for (const line of lines) {
    if (line === '') {
      glyphs.push(rows);
      rows = [];
    } else {
      rows.push(line);
    }
  }
  return rows.length ? null : glyphs;
}

// CR LF as LF, or null where a line does not end in CR LF.
function unixText(bytes) {
  const text = bytes.toString('latin1');
  return /\r(?!\n)|(?<!\r)\n/.test(text) ? null : text.replace(/\r\n/g, '\n');
}

function show(glyph) {
  return glyph.length ? glyph.join(' ') : '(no rows)';
}

// What differs between DOSBox-X's run and the host's, as failure lines;
// counts tells how many glyphs each entry of differences.js allowed.
function compare(dosbox, host, codes, counts) {
  const failures = [];
  if (unixText(dosbox.stderr) !== host.stderr.toString('latin1'))
    failures.push(`standard error ${JSON.stringify(dosbox.stderr.toString('latin1'))}, ` +
                  `the host's ${JSON.stringify(host.stderr.toString('latin1'))}`);
  if (dosbox.status !== host.status)
    failures.push(`exit status ${dosbox.status}, the host's ${host.status}`);
  const text = unixText(dosbox.stdout);
  const hostText = host.stdout.toString('latin1');
  if (text === null)
    return [...failures, 'the output has a line that does not end in CR LF'];
  if (text === hostText)
    return failures;
  const got = glyphsOf(text);
  const expected = glyphsOf(hostText);
  if (got === null)
    return [...failures, 'the output is not a sequence of glyphs'];
  if (expected.length !== codes.length)
    return [...failures, `the host printed ${expected.length} glyphs of ${codes.length} characters`];
  if (got.length !== expected.length)
    failures.push(`${got.length} glyphs, the host's ${expected.length}`);
  let shown = 0;
  for (let i = 0; i < Math.min(got.length, expected.length); ++i) {
    if (got[i].join('\n') === expected[i].join('\n'))
      continue;
    const code = codes[i];
    const entry = differences.find((d) => d.covers(code));
    if (entry && entry.allows(got[i], expected[i])) {
      counts.set(entry, (counts.get(entry) || 0) + 1);
      continue;
    }
    if (shown++ < 10)
      failures.push(`glyph ${i}, code ${code.toString(16).padStart(4, '0')}h` +
                    `${entry ? ` (not as "${entry.name}" allows)` : ''}:\n` +
                    `    DOSBox-X: ${show(got[i])}\n    host:     ${show(expected[i])}`);
  }
  if (shown > 10)
    failures.push(`... ${shown} glyphs differ`);
  return failures;
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cgdots-pc98-host-'));
  try {
    for (const [name, contents] of Object.entries(inputs))
      fs.writeFileSync(path.join(dir, name), contents);
    const { runs } = await runPrograms({
      nodeDir,
      errto: fs.readFileSync(errtoCom),
      files: { ...inputs, 'CGDOTS.COM': fs.readFileSync(cgdotsCom),
               'FONT.ROM': fs.readFileSync(fontImage) },
      runs: cases.map(([, args, stdin]) => ({ program: 'CGDOTS.COM', args, stdin })),
      timeoutSeconds: 240,
    });
    let failed = 0;
    cases.forEach(([name, args, stdin], i) => {
      const files = [...(args ? args.split(' ') : []), ...(stdin ? [stdin] : [])];
      const codes = files.filter((f) => f in inputs).flatMap((f) => codesOf(inputs[f]));
      const counts = new Map();
      const failures = compare(runs[i], hostRun(dir, args, stdin), codes, counts);
      const allowed = [...counts].map(([entry, n]) => `${n} as "${entry.name}" allows`);
      const note = `${codes.length} glyphs${allowed.length ? `; ${allowed.join(', ')}` : ''}`;
      console.log(`${failures.length ? 'FAIL' : 'ok'} ${name} (${note})`);
      for (const failure of failures)
        console.log(`  ${failure}`);
      failed += failures.length ? 1 : 0;
    });
    if (failed) {
      console.log(`${failed} of ${cases.length} cases differ from the host beyond what ` +
                  'differences.js allows:');
      for (const entry of differences)
        console.log(`  ${entry.name}: ${entry.why}`);
    }
    return failed ? 1 : 0;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

runCases('run_cases.js', main);
