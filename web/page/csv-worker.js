// Converts one CSV file off the page's thread, through the command's own
// conversion in the module: the file is read a slice at a time and the
// output kept as blobs, so neither is ever whole in this worker's memory.
// Cancelling ends the worker.
//
// Receives {file, name, from, to, options}; posts {type: 'progress',
// bytesRead, totalBytes} as it reads, then {type: 'done', output (a Blob),
// outputBytes, exitStatus, messages} or {type: 'failed', message}.
'use strict';
importScripts('kcoord.js', 'kcoord-face.js');

const ready = self.kcoordFace.load();
const SLICE_BYTES = 1 << 20;
// Output bytes gathered before they become a blob of their own.
const BLOB_BYTES = 4 << 20;
const PROGRESS_INTERVAL_MS = 100;

self.onmessage = async (event) => {
  const { file, name, from, to, options } = event.data;
  try {
    const kcoord = await ready;
    const reader = new FileReaderSync();
    let slice = new Uint8Array(0);
    let sliceAt = 0;
    let bytesRead = 0;
    let lastProgress = 0;
    const read = (count) => {
      if (sliceAt === slice.length) {
        if (bytesRead === file.size) return null;
        slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(bytesRead, bytesRead + SLICE_BYTES)));
        sliceAt = 0;
        bytesRead += slice.length;
        const now = performance.now();
        if (now - lastProgress >= PROGRESS_INTERVAL_MS) {
          lastProgress = now;
          self.postMessage({ type: 'progress', bytesRead, totalBytes: file.size });
        }
      }
      const piece = slice.subarray(sliceAt, sliceAt + count);
      sliceAt += piece.length;
      return piece;
    };

    const blobs = [];
    let gathered = [];
    let gatheredBytes = 0;
    let outputBytes = 0;
    const keepGathered = () => {
      blobs.push(new Blob(gathered));
      gathered = [];
      gatheredBytes = 0;
    };
    const write = (bytes) => {
      gathered.push(bytes);
      gatheredBytes += bytes.length;
      outputBytes += bytes.length;
      if (gatheredBytes >= BLOB_BYTES) keepGathered();
    };

    const run = kcoord.runCsv(from, to, { ...options, inputName: name }, read, write);
    keepGathered();
    self.postMessage({ type: 'progress', bytesRead, totalBytes: file.size });
    self.postMessage({
      type: 'done',
      output: new Blob(blobs, { type: 'text/csv' }),
      outputBytes,
      exitStatus: run.exitStatus,
      messages: run.messages,
    });
  } catch (error) {
    self.postMessage({ type: 'failed', message: error.message });
  }
};
