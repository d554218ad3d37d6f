// Where DOSBox-X's PC-98 BIOS answers interrupt 18h, function 14h otherwise
// than the font image does, cell by cell. Each is DOSBox-X's own choice, not
// the machine's. glyphs: what CGDOTS.COM prints, against the host's cgdots;
// a glyph that differs and that no entry allows fails its case. dumps: what
// CGDUMP.COM writes, against the FONT.ROM DOSBox-X was given; a cell that
// differs and that no entry allows fails its case.
'use strict';

const narrowRow = /^[0-3]{8}$/;
const blank8x16 = Array(8).fill('00000000');
const blank16x16 = Array(8).fill('0000000000000000');

const same = (a, b) => a.length === b.length && a.every((row, i) => row === b[i]);

const glyphs = [
  {
    name: 'its own 8x8 set',
    covers: (code) => code <= 0x7F || (code >= 0xA0 && code <= 0xDF),
    why: 'for code 00xxh DOSBox-X answers from its own IBM PC 8x8 set (00h-7Fh) and ' +
         'its own 6x8 katakana (A0h-DFh), not from FONT.ROM: an 8x8 pattern of its own',
    allows: (dosbox, host) =>
      host.length === 4 && dosbox.length === 4 && dosbox.every((row) => narrowRow.test(row)),
  },
  {
    name: 'no answer',
    covers: (code) => (code >= 0x80 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFF),
    why: 'for one-byte codes 80h-9Fh and E0h-FFh DOSBox-X leaves the record untouched and ' +
         'reports no error: the zeroed record gives only the empty line',
    allows: (dosbox, host) => host.length === 4 && dosbox.length === 0,
  },
  {
    name: "row 28h's size",
    covers: (code) => code >> 8 === 0x28 && (code & 0xFF) >= 0x21 && (code & 0xFF) <= 0x7E,
    why: 'DOSBox-X gives row 28h as 8x16 (its test is (DH & FCh) == 28h), where the image ' +
         'keeps the row empty at 16x16: both blank',
    allows: (dosbox, host) => same(host, blank16x16) && same(dosbox, blank8x16),
  },
];

const isZero = (bytes) => bytes.every((b) => b === 0);

const dumps = [
  {
    name: 'its own 8x8 set',
    covers: (code) => code <= 0x7F || (code >= 0xA0 && code <= 0xDF),
    why: 'for code 00xxh DOSBox-X answers from an 8x8 set of its own, not from FONT.ROM: ' +
         'the dump holds that set, the same whatever FONT.ROM holds (dump_cases.js checks)',
    allows: () => true,
  },
  {
    name: 'no answer',
    covers: (code) => (code >= 0x80 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFF),
    why: 'for one-byte codes 80h-9Fh and E0h-FFh DOSBox-X leaves the record untouched: ' +
         'the dump holds the blank the record started as',
    allows: (dump) => isZero(dump),
  },
  {
    name: "row 28h's size",
    covers: (code) => code >> 8 === 0x28 && (code & 0xFF) >= 0x21 && (code & 0xFF) <= 0x7E,
    why: 'DOSBox-X gives row 28h as 8x16, its left halves alone (its test is (DH & FCh) == 28h): ' +
         "the dump holds the cell's left half and a blank right half",
    allows: (dump, image) => dump.subarray(0, 16).equals(image.subarray(0, 16)) &&
                             isZero(dump.subarray(16)),
  },
];

module.exports = { glyphs, dumps };
