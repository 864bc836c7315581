// The JavaScript face of kcoord's WebAssembly module (kcoord.js and
// kcoord.wasm), the same in the page, in its worker and under node:
//
//   const kcoord = await window.kcoordReady;          // in the page
//   const kcoord = await require('./kcoord-face.js').load();  // under node
//   kcoord.convertCsv(text, 'bessel:tm-central', 'wgs84:utm52', {delimiter: ';'})
//     → {output, exitStatus, messages}: what `kcoord --from ... --to ...`
//       writes to standard output for `text` on standard input, its exit
//       status and what it writes to standard error. `text` is a string or
//       the bytes of a file (a Uint8Array); `output` is of the same kind.
//       options: delimiter (, ; tab), encoding (utf-8, cp949, euc-kr;
//       absent or empty, the file tells), emptyAsZero, keepInput, decimalComma, quiet, as the command's
//       --delimiter, --encoding, --empty-as-zero, --keep-input,
//       --decimal-comma and --quiet.
//   kcoord.convertPoint('bessel:tm-central', 'wgs84:geo', {x: 198056.4417, y: 451935.286, z: 38.21})
//     → {x, y, z, lon, lat, lon_d, lon_m, lon_s, lat_d, lat_m, lat_s, error}:
//       the point as the row of a file, each output column's text.
//
// Systems are named as on the command line; the page has the calculator's
// fourteen (kcoord.systems), not the EPSG ones, which need PROJ.
(function (global) {
  'use strict';

  // The module answers a call it refuses with {refused: message}.
  function checked(result) {
    if (result !== null && typeof result === 'object' && typeof result.refused === 'string') {
      throw new Error(result.refused);
    }
    return result;
  }

  function joined(parts, length) {
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  function makeFace(module) {
    // The command's conversion on bytes that read(n) hands over (at most n,
    // none at the end), its output given to write(bytes) a batch at a time.
    function runCsv(from, to, options, read, write) {
      return checked(module.convertCsv(from, to, options || {}, read, (view) => write(view.slice())));
    }

    function convertCsv(text, from, to, options = {}) {
      const isText = typeof text === 'string';
      if (isText && options.encoding && !/^utf-?8$/i.test(options.encoding)) {
        throw new TypeError('convertCsv: a string holds no ' + options.encoding + ' bytes; pass the file\'s bytes (a Uint8Array)');
      }
      const input = isText ? new TextEncoder().encode(text) : text;
      let at = 0;
      const parts = [];
      let length = 0;
      const run = runCsv(from, to, options, (count) => {
        const piece = input.subarray(at, at + count);
        at += piece.length;
        return piece;
      }, (bytes) => {
        parts.push(bytes);
        length += bytes.length;
      });
      const output = joined(parts, length);
      return {
        // A byte order mark is part of the output, as the command writes it.
        output: isText ? new TextDecoder('utf-8', { ignoreBOM: true }).decode(output) : output,
        exitStatus: run.exitStatus,
        messages: run.messages,
      };
    }

    function convertPoint(from, to, values) {
      const cells = {};
      for (const [column, value] of Object.entries(values)) cells[column] = String(value);
      return checked(module.convertPoint(from, to, cells));
    }

    return {
      convertCsv,
      convertPoint,
      runCsv,
      systems: module.systemNames(),
      design: module.design(),
      inputMode: (inputSystem) => module.inputMode(inputSystem),
      transform: (panel, decimalSeparator) => module.transform(panel, decimalSeparator),
    };
  }

  // Under node the module's bytes are read from beside this file: node's
  // fetch() takes no file path.
  async function load() {
    if (typeof module === 'object' && module.exports && typeof require === 'function') {
      const fs = require('fs');
      const path = require('path');
      const createKcoordModule = require(path.join(__dirname, 'kcoord.js'));
      return makeFace(await createKcoordModule({ wasmBinary: fs.readFileSync(path.join(__dirname, 'kcoord.wasm')) }));
    }
    return makeFace(await global.createKcoordModule());
  }

  if (typeof module === 'object' && module.exports) {
    module.exports = { load };
  } else {
    global.kcoordFace = { load };
    if (typeof global.document === 'object') global.kcoordReady = load();
  }
})(typeof self !== 'undefined' ? self : globalThis);
