// The figures of bench/run_dos: runs each page five times to NUL, and TYPE
// of the same page as often, between readings of TICKS.COM's count of
// milliseconds, at a fixed 3,000 cycles per millisecond, and prints the
// cycles per character as Markdown.
//
// usage: node run_dos.js NODE_DIR CGDOTS.COM TICKS.COM JAPANESE.TXT ASCII.TXT
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { runBatch, runCases } = require('../tests/pc98/machine.js');

const [nodeDir, cgdotsCom, ticksCom, japanese, ascii] =
  process.argv.slice(2).map((a) => path.resolve(a));

const cyclesPerMs = 3000;
const runs = 5;
// Cycles per character at most, by the page.
const bounds = { 'KANJI.TXT': 600, 'JAPANESE.TXT': 500, 'ASCII.TXT': 250 };

// 2,000 distinct kanji, JIS rows 30h-45h, 40 to a line: no glyph twice.
function kanjiPage() {
  const bytes = [];
  let n = 0;
  for (let row = 0x30; n < 2000; ++row) {
    for (let cell = 0x21; cell <= 0x7E && n < 2000; ++cell, ++n) {
      const lead = ((row + 1) >> 1) + (row < 0x5F ? 0x70 : 0xB0);
      const second = row % 2 ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
      bytes.push(lead, second);
      if (n % 40 === 39)
        bytes.push(0x0D, 0x0A);
    }
  }
  return Buffer.from(bytes);
}

// The characters of a page as MS-DOS reads it: CR dropped, a lead byte and
// the byte after it one character.
function characters(text) {
  let n = 0;
  for (let i = 0; i < text.length; ++i) {
    const b = text[i];
    if (b === 0x0D)
      continue;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
      ++i;
    ++n;
  }
  return n;
}

async function main() {
  const pages = { 'KANJI.TXT': kanjiPage(), 'JAPANESE.TXT': fs.readFileSync(japanese),
                  'ASCII.TXT': fs.readFileSync(ascii) };
  const empty = 'EMPTY.TXT';
  const commands = { 'CGDOTS.COM': (page) => `CGDOTS.COM ${page} > NUL`,
                     TYPE: (page) => `TYPE ${page} > NUL` };
  const lines = [];
  const results = [];
  for (const page of Object.keys(pages)) {
    for (const [name, command] of Object.entries(commands)) {
      const file = `T${results.length}.OUT`;
      lines.push('TICKS.COM START', ...Array(runs).fill(command(page)), `TICKS.COM > ${file}`);
      results.push({ page, name, file });
    }
  }
  // What a run costs whatever its input: DOS's loading of the program, its
  // start-up and its end.
  lines.push('TICKS.COM START', ...Array(runs).fill(commands['CGDOTS.COM'](empty)),
             'TICKS.COM > EMPTY.OUT');
  // The counter's check: 3,000,000 LOOP instructions, about 3,000,000 cycles.
  lines.push('TICKS.COM START', 'TICKS.COM SPIN', 'TICKS.COM > SPIN.OUT');
  const after = await runBatch({
    nodeDir,
    files: { ...pages, [empty]: Buffer.alloc(0), 'CGDOTS.COM': fs.readFileSync(cgdotsCom),
             'TICKS.COM': fs.readFileSync(ticksCom) },
    lines, timeoutSeconds: 1800, cycles: `fixed ${cyclesPerMs}`,
  });
  const count = (file) => {
    const text = (after[file] || Buffer.alloc(0)).toString('latin1').trim();
    if (!/^\d+$/.test(text))
      throw new Error(`${file}: not a count (${JSON.stringify(text)})`);
    return Number(text);
  };
  console.log(`DOSBox-X ${cyclesPerMs} cycles per ms, core=normal, PC-98; ` +
              `${runs} runs of each page to NUL; ${new Date().toISOString().slice(0, 10)}.\n`);
  console.log('| page | bytes | characters | CGDOTS.COM | cycles per character | bound | TYPE |');
  console.log('|---|---|---|---|---|---|---|');
  let failed = 0;
  for (const page of Object.keys(pages)) {
    const chars = characters(pages[page]);
    const per = (name) => {
      const r = results.find((x) => x.page === page && x.name === name);
      const ms = count(r.file);
      return { ms, cycles: (ms * cyclesPerMs) / (runs * chars) };
    };
    const cgdots = per('CGDOTS.COM');
    const type = per('TYPE');
    const met = cgdots.cycles <= bounds[page];
    failed += met ? 0 : 1;
    console.log(`| ${page} | ${pages[page].length} | ${chars} | ${cgdots.ms} ms | ` +
                `${cgdots.cycles.toFixed(0)} | ${bounds[page]}${met ? '' : ' (missed)'} | ` +
                `${type.cycles.toFixed(1)} |`);
  }
  const start = (count('EMPTY.OUT') * cyclesPerMs) / runs;
  console.log(`\nAn empty page: ${start.toLocaleString('en-US')} cycles per run, which the ` +
              'figures above include.');
  const spin = count('SPIN.OUT') * cyclesPerMs;
  console.log(`The counter's check: 3,000,000 LOOP instructions counted ` +
              `${spin.toLocaleString('en-US')} cycles.`);
  return failed ? 1 : 0;
}

runCases('run_dos.js', main);
