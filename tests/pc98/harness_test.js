// The harness itself: a program that waits for ever fails its boot within
// the time-out, and the guard is put only into the glue it is made for.
//
// usage: PC98_NODE_DIR=DIR CGDOTS_COM=CGDOTS.COM ERRTO_COM=ERRTO.COM node --test harness_test.js
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const { guardedText } = require('./glue.js');
const { runPrograms } = require('./machine.js');

const nodeDir = process.env.PC98_NODE_DIR;
const glue = path.join(nodeDir, 'node_modules', 'emulators', 'dist', 'wdosbox-x.js');

test('a program that waits for a key fails the boot at the time-out', async () => {
  const started = Date.now();
  await assert.rejects(runPrograms({
    nodeDir,
    errto: fs.readFileSync(process.env.ERRTO_COM),
    files: { 'CGDOTS.COM': fs.readFileSync(process.env.CGDOTS_COM) },
    runs: [{ program: 'CGDOTS.COM', args: 'CON' }], // reads the console
    timeoutSeconds: 10,
  }), /did not end within 10 s: a program hangs or waits for a key/);
  // Ended by the harness, not by CTest's time-out.
  assert.ok(Date.now() - started < 20000);
});

test('the guard goes once into the glue of emulators 8.4.2, before its sleep', () => {
  const text = guardedText(fs.readFileSync(glue), glue);
  assert.strictEqual(text.split('function syncSleep(ms,nonSkippable){return;').length, 2);
  assert.strictEqual(text.length, fs.statSync(glue).size + 'return;'.length);
});

test('another text of the glue is refused, naming it', () => {
  const other = Buffer.concat([fs.readFileSync(glue), Buffer.from('\n')]);
  assert.throws(() => guardedText(other, 'dist/wdosbox-x.js'),
                /^Error: dist\/wdosbox-x.js: not the glue of emulators 8.4.2 \(sha256 [0-9a-f]{64}, expected/);
});
