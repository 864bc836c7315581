// The JavaScript face under node against the native kcoord of the same
// tree: convertCsv gives what `kcoord --from FROM --to TO OPTIONS` writes
// for the same standard input (output bytes, exit status, messages), and
// convertPoint the columns `kcoord --csv` prints for the same point.
//
//   node face_test.js --page build-web/web --kcoord build/src/cli/kcoord
'use strict';
const { execFileSync } = require('child_process');
const { loadFace, runKcoord, Tally, firstDifference } = require('./native.js');

const POINTS = 'point,name,x,y,z\nBM-01,"Seoul, City Hall",198056.4417,451935.2860,38.21\n' +
  'BM-02,Gwacheon,199420.1903,436040.7730,\nBM-03,typo,19942O.19,436040.77,12\n';
const cp949 = (text) => execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP949'], { input: text });
// UTF-16 of either byte order, its bytes given in `extra` (a lone half of
// a pair, a byte cut off) appended.
const utf16 = (text, order, extra = []) =>
  Buffer.concat([execFileSync('iconv', ['-f', 'UTF-8', '-t', order], { input: text }), Buffer.from(extra)]);

// Each case: standard input, the systems, the face's options and the
// command's options for the same run.
const CSV_CASES = [
  { name: 'a failed row', input: POINTS, from: 'bessel:tm-central', to: 'wgs84:utm52' },
  { name: 'byte order mark and CRLF kept', input: '\ufeffx,y\r\n200000,500000\r\n,1\r\n', from: 'bessel:tm-central', to: 'bessel:geo' },
  { name: 'semicolons and decimal commas', input: 'x;y;z\n200000,5;500000,25;1,5\n', from: 'bessel:tm-central', to: 'wgs84:geo',
    options: { delimiter: ';', decimalComma: true }, args: ['--delimiter', ';', '--decimal-comma'] },
  { name: 'rows pasted from Excel', input: '이름\tx\ty\n시청\t198056.4417\t451935.286\n', from: 'bessel:tm-central', to: 'wgs84:utm52',
    options: { delimiter: 'tab' }, args: ['--delimiter', 'tab'] },
  { name: 'CP949 in and out', input: cp949('이름,x,y\n서울시청 똠방각하,198056.4417,451935.286\n'), from: 'bessel:tm-central', to: 'wgs84:geo',
    options: { encoding: 'cp949' }, args: ['--encoding', 'cp949'] },
  { name: 'CP949 told by its header', input: cp949('이름,x,y\n서울시청 똠방각하,198056.4417,451935.286\n'), from: 'bessel:tm-central', to: 'wgs84:geo' },
  { name: 'UTF-16LE told by its byte order mark', input: utf16('\ufeff이름,x,y\r\n서울 \u{1F600},198056.4417,451935.286\r\n', 'UTF-16LE'),
    from: 'bessel:tm-central', to: 'wgs84:geo' },
  { name: 'UTF-16BE asked for', input: utf16('\ufeffx,y,이름\n200000,500000,똠\n', 'UTF-16BE'), from: 'bessel:tm-central', to: 'bessel:geo',
    options: { encoding: 'utf-16' }, args: ['--encoding', 'utf-16'] },
  { name: 'half of a UTF-16 pair', input: utf16('\ufeffx,y\n200000,500000\n', 'UTF-16LE', [0x00, 0xDC, 0x31, 0x00]),
    from: 'bessel:tm-central', to: 'bessel:geo' },
  { name: 'UTF-16 cut off inside a character', input: utf16('\ufeffx,y\n200000,500000\n', 'UTF-16BE', [0xD8, 0x3D, 0xDE]),
    from: 'bessel:tm-central', to: 'bessel:geo' },
  { name: 'bytes that are no CP949', input: Buffer.from('x,y\n1,2\n\xff\xfe,3\n', 'latin1'), from: 'bessel:tm-central', to: 'wgs84:geo',
    options: { encoding: 'euc-kr' }, args: ['--encoding', 'euc-kr'] },
  { name: 'empty cells as zero', input: 'x,y,z\n,500000,\n200000,,\n', from: 'bessel:tm-central', to: 'bessel:geo',
    options: { emptyAsZero: true }, args: ['--empty-as-zero'] },
  { name: 'empty cells as missing data', input: 'lon,lat,z\n,38,\n127,,\n127,38,\n', from: 'bessel:geo', to: 'bessel:tm-central' },
  { name: 'the input columns kept', input: POINTS, from: 'bessel:tm-central', to: 'wgs84:geo',
    options: { keepInput: true }, args: ['--keep-input'] },
  { name: 'points far from Korea', input: 'lon,lat\n-0.246,-33.5\n10,10\n127,38\n2,2\n3,3\n4,4\n5,5\n', from: 'wgs84:geo', to: 'wgs84:utm52' },
  { name: 'angles written in cells', input: 'name,lon,lat\nA,127°00\'10.405"E,38N\nB,127 00 10.405,38:00:00\nC,,38\n', from: 'bessel:geo', to: 'bessel:tm-central' },
  { name: 'its own output read again', input: 'x,y,error\n200000,500000,\n200000,500000,x: bad\n', from: 'bessel:tm-central', to: 'wgs84:katec' },
  { name: 'notes of the WGS84 grids', input: 'x,y\n200000,500000\n', from: 'wgs84:tm-central', to: 'wgs84:geo' },
  { name: 'notes silenced', input: 'x,y\n200000,500000\n', from: 'wgs84:tm-central', to: 'wgs84:geo', options: { quiet: true }, args: ['-q'] },
  { name: 'an empty input', input: '', from: 'bessel:tm-central', to: 'wgs84:geo' },
  { name: 'a header without coordinates', input: 'a,b\n1,2\n', from: 'bessel:tm-central', to: 'wgs84:geo' },
  { name: 'a header another delimiter splits', input: 'x;y\n1;2\n', from: 'bessel:tm-central', to: 'wgs84:geo' },
  { name: 'a quote never closed', input: 'x,y\n"1,2\n', from: 'bessel:tm-central', to: 'wgs84:geo' },
];

const POINT_CASES = [
  { from: 'bessel:tm-central', to: 'wgs84:geo', values: { x: '198056.4417', y: '451935.2860', z: '38.21' } },
  { from: 'bessel:geo', to: 'wgs84:utm52', values: { lon: 127.0028902778, lat: 38 } },
  { from: 'wgs84:geo', to: 'bessel:katec', values: { lon_d: 126, lon_m: 58, lon_s: 43.57345, lat_d: 37, lat_m: 34, lat_s: 10.89675 } },
  { from: 'bessel:tm-central', to: 'bessel:tm-west', values: { x: '19942O.19', y: '436040.77' } },
  { from: 'wgs84:geo', to: 'wgs84:geo', values: { lon: -0.246, lat: -33.5 } },
];

// The cells of one CSV line: quoted ones unquoted.
function csvCells(line) {
  const cells = [''];
  let quoted = false;
  for (let i = 0; i < line.length; ++i) {
    const c = line[i];
    if (c === '"' && quoted && line[i + 1] === '"') {
      cells[cells.length - 1] += '"';
      ++i;
    } else if (c === '"') {
      quoted = !quoted;
    } else if (c === ',' && !quoted) {
      cells.push('');
    } else {
      cells[cells.length - 1] += c;
    }
  }
  return cells;
}

// The columns of `kcoord --csv`'s header and row.
function csvColumns(text) {
  const [header, row] = text.trimEnd().split('\n');
  const cells = csvCells(row);
  const columns = {};
  header.split(',').forEach((name, i) => { columns[name] = cells[i]; });
  return columns;
}

async function main() {
  const kcoord = await loadFace();
  const tally = new Tally();
  for (const test of CSV_CASES) {
    const page = kcoord.convertCsv(test.input, test.from, test.to, test.options);
    const native = runKcoord(['--from', test.from, '--to', test.to, ...(test.args || [])], test.input);
    const pageBytes = typeof page.output === 'string' ? Buffer.from(page.output, 'utf8') : Buffer.from(page.output);
    tally.check(`${test.name}: output`, pageBytes.equals(native.output), firstDifference(pageBytes, native.output));
    tally.check(`${test.name}: exit status`, page.exitStatus === native.exitStatus, `${page.exitStatus} against ${native.exitStatus}`);
    tally.check(`${test.name}: messages`, page.messages === native.messages, `${JSON.stringify(page.messages)} against ${JSON.stringify(native.messages)}`);
  }
  for (const test of POINT_CASES) {
    const name = `${test.from} -> ${test.to} ${JSON.stringify(test.values)}`;
    const page = kcoord.convertPoint(test.from, test.to, test.values);
    const native = runKcoord(['--from', test.from, '--to', test.to, '--csv', '--', ...Object.values(test.values).map(String)], '');
    const expected = csvColumns(native.output.toString('utf8'));
    for (const [column, text] of Object.entries(expected)) {
      if (!(column in page)) continue;  // the input columns the command copies
      tally.check(`${name}: ${column}`, page[column] === text, `${JSON.stringify(page[column])} against ${JSON.stringify(text)}`);
    }
  }
  const refusals = [
    ['an unknown system', () => kcoord.convertCsv('x,y\n', 'bessel:tm-middle', 'wgs84:geo'), /unknown system "bessel:tm-middle"/],
    ['an EPSG system', () => kcoord.convertPoint('epsg:5186', 'wgs84:geo', { x: 1, y: 2 }), /need PROJ/],
    ['an unknown delimiter', () => kcoord.convertCsv('x,y\n', 'bessel:geo', 'wgs84:geo', { delimiter: '|' }), /delimiter/],
    ['a decimal comma between commas', () => kcoord.convertCsv('x,y\n', 'bessel:geo', 'wgs84:geo', { decimalComma: true }), /decimalComma/],
    ['CP949 asked of a string', () => kcoord.convertCsv('x,y\n', 'bessel:geo', 'wgs84:geo', { encoding: 'cp949' }), /Uint8Array/],
  ];
  for (const [name, call, message] of refusals) {
    let thrown = null;
    try {
      call();
    } catch (error) {
      thrown = error;
    }
    tally.check(`refused: ${name}`, thrown !== null && message.test(thrown.message), thrown ? thrown.message : 'nothing thrown');
  }
  tally.finish();
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
