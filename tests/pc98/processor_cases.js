// Runs each MS-DOS program of the project on processors older than the
// 80386 they need: each must print its one line, end with its own status
// within the boot's short time-out and touch no file. A program without the
// check runs into 32-bit instructions there and hangs, which fails its boot
// at the time-out.
//
// The 80286 is DOSBox-X's PC-98 machine with cputype=286. The 8086 is its
// IBM PC machine (the check asks no BIOS): with cputype=8086 the PC-98
// machine of emulators 8.4.2 stops at start-up, before any batch runs. A
// V30 is an 8086 to the check; DOSBox-X's cputype=186 runs the 80386's
// instructions, so it stands for neither.
//
// usage: node processor_cases.js NODE_DIR ERRTO.COM PROGRAM.COM...
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { runCases, runPrograms } = require('./machine.js');

const [nodeDir, errtoCom, ...programs] = process.argv.slice(2).map((a) => path.resolve(a));

// OLD_PROCESSOR_STATUS of src/command_line/exit_status.h.
function oldProcessorStatus() {
  const header = path.join(__dirname, '..', '..', 'src', 'command_line', 'exit_status.h');
  const found = /#define OLD_PROCESSOR_STATUS (\d+)/.exec(fs.readFileSync(header, 'latin1'));
  if (!found)
    throw new Error(`${header}: no OLD_PROCESSOR_STATUS`);
  return Number(found[1]);
}

const processors = [
  { name: 'an 80286', machine: 'pc98', cpuType: '286' },
  { name: 'an 8086', machine: 'cga', cpuType: '8086' },
];

async function main() {
  const status = oldProcessorStatus();
  const input = Buffer.from('A\r\n');
  const files = { 'IN.TXT': input };
  for (const program of programs)
    files[path.basename(program).toUpperCase()] = fs.readFileSync(program);
  // Each program is given a file to read and one to write.
  const runs = Object.keys(files).filter((name) => name.endsWith('.COM'))
    .map((name) => ({ program: name, args: 'IN.TXT OUT.ROM' }));
  let failed = 0;
  await Promise.all(processors.map(async ({ name, machine, cpuType }) => {
    const lines = [];
    try {
      const started = Date.now();
      const result = await runPrograms({ nodeDir, errto: fs.readFileSync(errtoCom), files, runs,
                                         machine, cpuType, timeoutSeconds: 30 });
      const seconds = ((Date.now() - started) / 1000).toFixed(1);
      result.runs.forEach((run, i) => {
        const program = runs[i].program;
        const line = `${path.basename(program, '.COM').toLowerCase()}: ` +
                     'this program needs an 80386 or later\r\n';
        const failures = [];
        if (run.status !== status)
          failures.push(`exit status ${run.status}, not ${status}`);
        if (run.stderr.toString('latin1') !== line)
          failures.push(`standard error ${JSON.stringify(run.stderr.toString('latin1'))}, ` +
                        `not ${JSON.stringify(line)}`);
        if (run.stdout.length)
          failures.push(`standard output ${JSON.stringify(run.stdout.toString('latin1'))}`);
        lines.push({ text: `${program} on ${name} (${seconds} s a boot)`, failures });
      });
      const left = Object.keys(result.files).sort().join(' ');
      const expected = [...Object.keys(files), 'ERRTO.COM', 'RUN.BAT'].sort().join(' ');
      const touched = left !== expected || !result.files['IN.TXT'].equals(input);
      lines.push({ text: `no file touched on ${name}`,
                   failures: touched ? [`the files are ${left}`] : [] });
    } catch (e) {
      lines.push({ text: `the programs on ${name}`, failures: [e.message] });
    }
    for (const { text, failures } of lines) {
      console.log(`${failures.length ? 'FAIL' : 'ok'} ${text}`);
      for (const failure of failures)
        console.log(`  ${failure}`);
      failed += failures.length ? 1 : 0;
    }
  }));
  return failed ? 1 : 0;
}

runCases('processor_cases.js', main);
