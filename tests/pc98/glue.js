// The emulators package with the copy of DOSBox-X's JavaScript glue that the
// PC-98 cases run: in that copy the glue never sleeps.
//
// Why: the glue sleeps (an Asyncify unwind of the WebAssembly stack) every
// 24 ms or so, and the build instruments only some functions for Asyncify.
// DOSBox-X's PC-98 BIOS start-up calls interrupt 18h, AH = 42h, whose
// handler is not instrumented and idles for the vertical retrace; a sleep
// that comes due inside it aborts the emulator ("RuntimeError: unreachable").
// Without sleeps the emulator runs from its start to the batch's EXIT in one
// call, and the caller reads the files it left after that; a time-out must
// then be kept from another process (machine.js does).
//
// usage: node glue.js NODE_DIR    (makes the copy; tests/pc98/install runs it)
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const packageVersion = '8.4.2';
const glueName = 'wdosbox-x.js';
const glueSha256 = '83e8b6258fb2bf36f4eb1257dffd6df0b5401db250e251abcab41cc28672b182';
const copyName = 'wdosbox-x-unslept.js';
const sleepStart = 'function syncSleep(ms,nonSkippable){';

function distDir(nodeDir) {
  return path.join(nodeDir, 'node_modules', 'emulators', 'dist');
}

// The glue's text with the guard, or an error naming what is not as expected.
function guardedText(glue, where) {
  const sha256 = crypto.createHash('sha256').update(glue).digest('hex');
  if (sha256 !== glueSha256)
    throw new Error(`${where}: not the glue of emulators ${packageVersion} ` +
                    `(sha256 ${sha256}, expected ${glueSha256}): the guard is made for that text`);
  const text = glue.toString('latin1');
  if (text.split(sleepStart).length !== 2)
    throw new Error(`${where}: "${sleepStart}" is not there exactly once`);
  return text.replace(sleepStart, `${sleepStart}return;`);
}

// Writes the copy beside the glue (where the glue finds its .wasm), unless
// it is there already as it should be.
function makeGuardedGlue(nodeDir) {
  const dist = distDir(nodeDir);
  const gluePath = path.join(dist, glueName);
  let glue;
  try {
    glue = fs.readFileSync(gluePath);
  } catch (e) {
    throw new Error(`emulators ${packageVersion} is not installed in ${nodeDir} ` +
                    `(bash tests/pc98/install ${path.dirname(nodeDir)}): ${e.message}`);
  }
  const text = guardedText(glue, gluePath);
  const copyPath = path.join(dist, copyName);
  if (fs.existsSync(copyPath) && fs.readFileSync(copyPath, 'latin1') === text)
    return;
  const temporary = `${copyPath}.${process.pid}`;
  fs.writeFileSync(temporary, text, 'latin1');
  fs.renameSync(temporary, copyPath);
}

// The package's API, its DOSBox-X started from the guarded copy.
function loadEmulators(nodeDir) {
  nodeDir = path.resolve(nodeDir); // the package requires by the prefix
  makeGuardedGlue(nodeDir);
  require(path.join(nodeDir, 'node_modules', 'emulators'));
  const emulators = globalThis.emulators;
  if (!emulators || emulators.version === undefined)
    throw new Error(`${nodeDir}: the emulators package gave no API`);
  emulators.pathPrefix = distDir(nodeDir) + path.sep;
  emulators.wdosboxxJs = copyName;
  return emulators;
}

module.exports = { guardedText, makeGuardedGlue, loadEmulators };

if (require.main === module) {
  try {
    makeGuardedGlue(path.resolve(process.argv[2] || '.'));
  } catch (e) {
    console.error(`glue.js: ${e.message}`);
    process.exit(1);
  }
}
