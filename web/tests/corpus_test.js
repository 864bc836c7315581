// The digits of the page: every pair of the calculator's fourteen systems
// converts one corpus through the WebAssembly module (under node, as the
// page's worker runs it) and through the native kcoord of the same tree,
// and every byte of the output, the exit status and the messages must be
// the same. The corpus: points across Korea and its seas in each system
// (the grid ones as the native kcoord gives them), halfway ties of the
// printed decimals, values whose texts carry (59.99999 seconds, 9.99995),
// huge and tiny values, cells that are no number, and empty cells.
//
// The two builds' sin, cos and tan round alike but for a few arguments in
// a thousand (web/src/trigonometry.cpp), and a printed text differs only
// where such a last bit decides its rounding: this measures that none of
// the corpus does.
//
//   node corpus_test.js --page build-web/web --kcoord build/src/cli/kcoord [--points N]
'use strict';
const { argument, loadFace, runKcoord, Tally, firstDifference } = require('./native.js');

const points = process.argv.includes('--points') ? Number(argument('--points')) : 4000;

// The same corpus on every run.
function* random(seed) {
  let state = seed >>> 0;
  for (;;) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    yield state / 2 ** 32;
  }
}

// Longitude and latitude across the Korean peninsula and its seas, with the
// decimals survey data has, and the heights beside them.
function geographicRows(count) {
  const next = random(20240521);
  const decimals = [4, 6, 8, 9, 10, 12];
  const rows = [];
  for (let i = 0; i < count; ++i) {
    const places = decimals[i % decimals.length];
    const lon = (124 + 8 * next.next().value).toFixed(places);
    const lat = (33 + 6 * next.next().value).toFixed(places);
    const z = ((next.next().value - 0.2) * 2000).toFixed(i % 3 === 0 ? 2 : 4);
    rows.push([lon, lat, i % 17 === 0 ? '' : z]);
  }
  return rows;
}

// Texts that test the printing and reading of numbers whatever the system:
// exact binary halves at the shown decimals (0.03125 → 0.0313; 2^-11 at the
// tenth decimal of an angle), carries into the next unit, huge, tiny and
// negative values, and cells that are no number or empty.
const HEIGHTS = ['0.03125', '-0.03125', '0.09375', '1.15625', '12345.67895', '9.99995', '-0.00004', '2.5e-5',
  '1e15', '1E-7', '-0', '+5', ' 7 ', '1e300', '', '12x', '1e400', 'nan', 'inf', '0x10', '--1', '.', '1,5'];
const ANGLES = [['127.00048828125', '37.00048828125'], ['126.99951171875', '37.99999999999999'],
  ['127.9999999999', '38.0000000000'], ['127', '38'], ['-126.5', '-37.5'], ['0', '0'], ['540', '90'],
  ['541', '91'], ['127°00\'10.405"E', '38N'], ['127 00 10.405', '38:00:00'], ['126d59\'59.99999"', '37 59 59.999999'],
  ['', '37'], ['127', ''], ['12O', '37'], ['1e308', '1e308'], ['-1e-320', '5e-324']];
const GRID_VALUES = [['200000.00005', '500000.00005'], ['199999.99995', '499999.99995'], ['0', '0'],
  ['-1000000', '-1000000'], ['1e9', '1e9'], ['1e300', '1e300'], ['19942O.19', '436040.77'], ['', '436040.77'],
  ['199420.19', ''], ['1e400', '1'], ['5e-324', '-0']];

function specialRows(geographic) {
  const rows = [];
  const pairs = geographic ? ANGLES : GRID_VALUES;
  pairs.forEach((pair, i) => rows.push([...pair, HEIGHTS[i % HEIGHTS.length]]));
  HEIGHTS.forEach((z, i) => rows.push([...pairs[i % 4], z]));
  rows.push([pairs[0][0]]);  // too few cells
  return rows;
}

function csvText(header, rows) {
  return header + '\n' + rows.map((row) => row.map((cell) => (/[",]/.test(cell) ? `"${cell.replace(/"/g, '""')}"` : cell)).join(',')).join('\n') + '\n';
}

async function main() {
  const kcoord = await loadFace();
  const tally = new Tally();
  const geographic = geographicRows(points);
  const geographicText = csvText('lon,lat,z', geographic);

  // Each system's own coordinates of the same places.
  const inputs = new Map();
  for (const system of kcoord.systems) {
    const [ellipsoid, name] = system.split(':');
    if (name === 'geo') {
      inputs.set(system, csvText('lon,lat,z', [...geographic, ...specialRows(true)]));
      continue;
    }
    const run = runKcoord(['--from', `${ellipsoid}:geo`, '--to', system, '-q'], geographicText);
    const grid = run.output.toString('utf8').trim().split('\n').slice(1).map((line, i) => {
      const cells = line.split(',');
      return [cells[0], cells[1], geographic[i][2]];
    });
    inputs.set(system, csvText('x,y,z', [...grid, ...specialRows(false)]));
  }

  let rows = 0;
  let differing = 0;
  for (const from of kcoord.systems) {
    const text = inputs.get(from);
    for (const to of kcoord.systems) {
      const name = `${from} -> ${to}`;
      const page = kcoord.convertCsv(text, from, to);
      const native = runKcoord(['--from', from, '--to', to], text);
      const pageBytes = Buffer.from(page.output, 'utf8');
      const nativeLines = native.output.toString('utf8').split('\n');
      differing += page.output.split('\n').filter((line, i) => line !== nativeLines[i]).length;
      tally.check(`${name} output`, pageBytes.equals(native.output), firstDifference(pageBytes, native.output));
      tally.check(`${name} exit status`, page.exitStatus === native.exitStatus, `${page.exitStatus} against ${native.exitStatus}`);
      tally.check(`${name} messages`, page.messages === native.messages, `${JSON.stringify(page.messages)} against ${JSON.stringify(native.messages)}`);
      rows += text.split('\n').length - 2;
    }
  }
  console.log(`${kcoord.systems.length ** 2} pairs, ${rows} rows: WebAssembly against native kcoord, ${differing} rows differing`);
  tally.finish();
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
