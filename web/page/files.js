// The file panel: a CSV file chosen or dropped, or rows pasted from Excel
// (tab-separated), converted in a worker (csv-worker.js) through the
// command's own conversion, with progress, cancel, the command's messages
// and the output to download: the bytes `kcoord --from ... --to ... FILE`
// writes.
(async function () {
  'use strict';

  const kcoord = await window.kcoordReady;
  const $ = (id) => document.getElementById(id);
  const design = kcoord.design;
  const listEntries = (name) => design.controls.find((control) => control.name === name).entries;

  // The window's two lists on each side; the names are the command line's,
  // every system on one ellipsoid after another (kcoord.systems).
  const systemsPerEllipsoid = listEntries('cboSystem(0)').length;
  for (const side of [0, 1]) {
    listEntries('cboEllips(0)').forEach((entry, index) => $(`fileEllips_${side}`).add(new Option(entry, String(index))));
    listEntries('cboSystem(0)').forEach((entry, index) => $(`fileSystem_${side}`).add(new Option(entry, String(index))));
    $(`fileEllips_${side}`).selectedIndex = design.startEllipsoid;
    $(`fileSystem_${side}`).selectedIndex = design.startSystem;
  }
  const systemOf = (side) =>
    kcoord.systems[$(`fileEllips_${side}`).selectedIndex * systemsPerEllipsoid + $(`fileSystem_${side}`).selectedIndex];

  let worker = new Worker('csv-worker.js');
  let running = false;  // while a file converts
  let chosenFile = null;
  const pasteBox = $('pasteBox');
  const convertButton = $('convertFile');
  const cancelButton = $('cancelFile');
  const progress = $('fileProgress');
  const progressText = $('progressText');
  const download = $('download');
  const messages = $('fileMessages');

  const input = () => (chosenFile ? { blob: chosenFile, name: chosenFile.name } :
    pasteBox.value !== '' ? { blob: new Blob([pasteBox.value]), name: 'pasted rows' } : null);
  const updateConvertButton = () => { convertButton.disabled = running || input() === null; };

  function choose(file) {
    chosenFile = file;
    $('fileName').textContent = file ? `${file.name} (${file.size.toLocaleString()} bytes)` : '';
    updateConvertButton();
  }
  $('fileInput').addEventListener('change', (event) => choose(event.target.files[0] || null));
  const dropZone = $('dropZone');
  dropZone.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('dragging');
  });
  dropZone.addEventListener('dragleave', () => dropZone.classList.remove('dragging'));
  dropZone.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('dragging');
    if (event.dataTransfer.files.length > 0) choose(event.dataTransfer.files[0]);
  });
  // Excel copies its cells as tab-separated rows.
  pasteBox.addEventListener('paste', () => { $('delimiter').value = 'tab'; });
  pasteBox.addEventListener('input', () => {
    if (pasteBox.value !== '') choose(null);
    updateConvertButton();
  });

  // "points.csv" converted to wgs84:utm52 downloads as points-wgs84-utm52.csv.
  function outputName(name, to) {
    const dot = name.lastIndexOf('.');
    const [base, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name.replace(/\s+/g, '-'), '.csv'];
    return `${base}-${to.replace(':', '-')}${extension}`;
  }

  function finish(text) {
    running = false;
    cancelButton.disabled = true;
    progressText.textContent = text;
    updateConvertButton();
  }

  function convert() {
    const source = input();
    if (!source || running) return;
    const from = systemOf(0);
    const to = systemOf(1);
    const options = {
      delimiter: $('delimiter').value,
      // Pasted rows are the page's own text, UTF-8 whatever is chosen.
      encoding: chosenFile ? $('encoding').value : 'utf-8',
      emptyAsZero: $('emptyAsZero').checked,
      keepInput: $('keepInput').checked,
    };
    if (download.href) URL.revokeObjectURL(download.href);
    download.hidden = true;
    download.removeAttribute('href');
    messages.textContent = '';
    progress.value = 0;
    progressText.textContent = '변환 중…';
    running = true;
    cancelButton.disabled = false;
    updateConvertButton();
    const started = performance.now();
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.type === 'progress') {
        progress.value = message.totalBytes > 0 ? message.bytesRead / message.totalBytes : 1;
        progressText.textContent = `${Math.floor(progress.value * 100)}%`;
        return;
      }
      if (message.type === 'failed') {
        messages.textContent = message.message;
        finish('실패');
        return;
      }
      messages.textContent = message.messages;
      messages.dataset.exitStatus = String(message.exitStatus);
      if (message.exitStatus !== 2) {
        download.href = URL.createObjectURL(message.output);
        download.download = outputName(source.name, to);
        download.hidden = false;
        download.dataset.bytes = String(message.outputBytes);
      }
      const seconds = ((performance.now() - started) / 1000).toFixed(1);
      finish(message.exitStatus === 2 ? '변환하지 못했습니다' : `완료 (${seconds} 초)`);
    };
    worker.postMessage({ file: source.blob, name: source.name, from, to, options });
  }

  // A conversion under way ends with its worker; a new one waits for the
  // next file.
  function cancel() {
    if (!running) return;
    worker.terminate();
    worker = new Worker('csv-worker.js');
    progress.value = 0;
    finish('취소했습니다');
  }

  convertButton.addEventListener('click', convert);
  cancelButton.addEventListener('click', cancel);
  updateConvertButton();
  document.body.dataset.filesReady = 'true';
})();
