// What the web tests share: the page's module under node, the native
// kcoord of the same tree as the oracle, and a count of the cases.
'use strict';
const { spawnSync } = require('child_process');
const path = require('path');

function argument(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) throw new Error(`${path.basename(process.argv[1])}: ${name} is needed`);
  return process.argv[at + 1];
}

// The module as the page has it: build-web/web/kcoord-face.js.
function loadFace() {
  return require(path.join(path.resolve(argument('--page')), 'kcoord-face.js')).load();
}

// `kcoord ARGS` with `input` on standard input: {output, exitStatus, messages}.
function runKcoord(args, input) {
  const run = spawnSync(argument('--kcoord'), args, { input, maxBuffer: 1 << 30 });
  if (run.error) throw run.error;
  return { output: run.stdout, exitStatus: run.status, messages: run.stderr.toString('utf8') };
}

// Counts the cases and prints the closing line CTest shows.
class Tally {
  constructor() {
    this.passed = 0;
    this.failed = 0;
  }

  check(name, same, detail) {
    if (same) {
      this.passed += 1;
      return;
    }
    this.failed += 1;
    console.log(`FAILED ${name}${detail ? ': ' + detail : ''}`);
  }

  finish() {
    console.log(`${this.passed} passed, ${this.failed} failed`);
    process.exitCode = this.failed === 0 ? 0 : 1;
  }
}

// Where two byte strings first differ, for a message.
function firstDifference(a, b) {
  const length = Math.min(a.length, b.length);
  let at = 0;
  while (at < length && a[at] === b[at]) at += 1;
  const around = (bytes) => JSON.stringify(Buffer.from(bytes.subarray(Math.max(0, at - 40), at + 40)).toString('latin1'));
  return `byte ${at} of ${a.length} and ${b.length}: ${around(a)} against ${around(b)}`;
}

module.exports = { argument, loadFace, runKcoord, Tally, firstDifference };
