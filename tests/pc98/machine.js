// Runs MS-DOS programs under DOSBox-X's PC-98 machine (the npm package
// emulators, installed by tests/pc98/install), headless in Node.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const endMark = 'END.MRK';

function batch(lines) {
  return Buffer.from(lines.map((line) => line + '\r\n').join(''), 'latin1');
}

// Runs the batch lines in one boot, with files ({NAME: contents}, 8.3 names)
// in the root of C:, and resolves to every file there after it ({NAME:
// Buffer}). Rejects when the emulator fails, when the batch does not reach
// its end, or when the boot takes longer than timeoutSeconds (a program
// that hangs or waits for a key). machine and cpuType: DOSBox-X's machine
// and cputype, pc98 and auto unless given; cycles, its cycles (max unless
// given).
async function runBatch({ nodeDir, files, lines, timeoutSeconds, machine = 'pc98',
                          cpuType = 'auto', cycles = 'max' }) {
  const job = fs.mkdtempSync(path.join(os.tmpdir(), 'cgdots-pc98-'));
  try {
    const drive = path.join(job, 'c');
    fs.mkdirSync(drive);
    for (const [name, contents] of Object.entries(files))
      fs.writeFileSync(path.join(drive, name), contents);
    fs.writeFileSync(path.join(drive, 'RUN.BAT'), batch([...lines, `ECHO end > ${endMark}`]));
    await boot(nodeDir, job, timeoutSeconds, machine, cpuType, cycles);
    const out = path.join(job, 'out');
    const result = {};
    for (const name of fs.readdirSync(out))
      result[name] = fs.readFileSync(path.join(out, name));
    if (!(endMark in result))
      throw new Error('the batch did not reach its end (DOSBox-X exited before it)');
    delete result[endMark];
    return result;
  } finally {
    fs.rmSync(job, { recursive: true, force: true });
  }
}

function boot(nodeDir, job, timeoutSeconds, machine, cpuType, cycles) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath,
                        [path.join(__dirname, 'boot.js'), nodeDir, job, machine, cpuType, cycles],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let log = '';
    child.stdout.on('data', (d) => { log += d; });
    child.stderr.on('data', (d) => { log += d; });
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      child.kill('SIGKILL');
      reject(new Error(`the boot did not end within ${timeoutSeconds} s: ` +
                       'a program hangs or waits for a key'));
    }, timeoutSeconds * 1000);
    child.on('error', (e) => {
      clearTimeout(timer);
      reject(new Error(`node boot.js: ${e.message}`));
    });
    child.on('exit', (status, signal) => {
      clearTimeout(timer);
      if (timedOut)
        return; // rejected already
      if (status !== 0)
        reject(new Error(`the emulator stopped (${signal || `status ${status}`}):\n` +
                         log.trim().split('\n').slice(-20).join('\n')));
      else
        resolve();
    });
  });
}

// The exit statuses told apart exactly; a higher one reads as statusLimit.
const statusLimit = 8;

// Lines that write the ERRORLEVEL of the command before them to file.
function statusLines(label, file) {
  const lines = [];
  for (let s = statusLimit; s >= 1; --s)
    lines.push(`IF ERRORLEVEL ${s} GOTO ${label}S${s}`);
  lines.push(`ECHO 0 > ${file}`, `GOTO ${label}E`);
  for (let s = statusLimit; s >= 1; --s)
    lines.push(`:${label}S${s}`, `ECHO ${s} > ${file}`, `GOTO ${label}E`);
  return [...lines, `:${label}E`];
}

// Runs each of runs ({program, args, stdin}: stdin the name of one of
// files) in one boot, its standard error through ERRTO.COM (errto, its
// contents), and resolves to {runs: [{stdout, stderr, status}], files}: the
// output and standard error as written (CR LF line ends), the status 0 to
// statusLimit, and every other file of C: after the runs. setup: batch
// lines before the runs; machine and cpuType as for runBatch.
async function runPrograms({ nodeDir, errto, files, setup = [], runs, timeoutSeconds, machine,
                             cpuType }) {
  const lines = [...setup];
  runs.forEach((run, i) => {
    const stdin = run.stdin ? ` < ${run.stdin}` : '';
    lines.push(`ERRTO.COM R${i}.ERR ${run.program} ${run.args || ''}${stdin} > R${i}.OUT`);
    lines.push(...statusLines(`R${i}`, `R${i}.ST`));
  });
  const after = await runBatch({ nodeDir, files: { ...files, 'ERRTO.COM': errto }, lines,
                                 timeoutSeconds, machine, cpuType });
  const take = (name) => {
    const contents = after[name];
    delete after[name];
    if (contents === undefined)
      throw new Error(`${name} was not written`);
    return contents;
  };
  const results = runs.map((run, i) => ({
    stdout: take(`R${i}.OUT`),
    stderr: take(`R${i}.ERR`),
    status: Number(take(`R${i}.ST`).toString('latin1').trim()),
  }));
  return { runs: results, files: after };
}

// Runs a case script's main and exits with the status it returns; a script
// that throws, or that Node ends before main has answered, fails.
function runCases(script, main) {
  process.exitCode = 1;
  main().then((status) => process.exit(status), (e) => {
    console.log(`${script}: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { runBatch, runCases, runPrograms, statusLimit };
