// One boot of DOSBox-X's PC-98 machine, in a process of its own so that
// machine.js can end it: the files of JOB_DIR/c become drive C:, RUN.BAT
// among them runs, DOSBox-X exits, and every file then in the root of C:
// is written to JOB_DIR/out. MACHINE and CPU_TYPE are DOSBox-X's machine
// and cputype (pc98 and auto for the cases of the PC-98 BIOS); CYCLES, if
// given, its cycles (max unless given; "fixed 3000" for bench/run_dos).
//
// usage: node boot.js NODE_DIR JOB_DIR MACHINE CPU_TYPE [CYCLES]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { loadEmulators } = require('./glue.js');

// fastbioslogo: the BIOS's logo screen does not wait half a second.
const dosboxConf = (machine, cpuType, cycles) => `[dosbox]
machine=${machine}
memsize=16
fastbioslogo=true
[cpu]
core=normal
cputype=${cpuType}
cycles=${cycles}
[autoexec]
mount c .
c:
call RUN.BAT
exit
`;

async function boot(nodeDir, jobDir, machine, cpuType, cycles = 'max') {
  const emulators = loadEmulators(nodeDir);
  const drive = path.join(jobDir, 'c');
  const init = [dosboxConf(machine, cpuType, cycles)];
  // Each file in an array of its own: the package writes the whole buffer
  // under the view it is given, and a small file read by Node lies in a
  // shared pool.
  for (const name of fs.readdirSync(drive))
    init.push({ path: name, contents: new Uint8Array(fs.readFileSync(path.join(drive, name))) });
  // The glue never sleeps: this returns once DOSBox-X has exited.
  const ci = await emulators.dosboxXNode(init);
  const out = path.join(jobDir, 'out');
  fs.mkdirSync(out);
  for (const node of (await ci.fsTree()).nodes || []) {
    if (node.nodes === null || node.nodes === undefined)
      fs.writeFileSync(path.join(out, node.name), await ci.fsReadFile(node.name));
  }
}

boot(...process.argv.slice(2, 7)).then(
  () => process.exit(0),
  (e) => {
    // The emulator's own faults with their stack, which names its functions.
    console.error(`boot.js: ${e instanceof WebAssembly.RuntimeError ? e.stack : e.message}`);
    process.exit(1);
  });
