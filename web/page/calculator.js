// The calculator window as a page: its controls laid out from the window's
// design (ui::FormControls, in twips), the enabling rule, the Tab order, the
// access keys, and 변환 running the window's conversion of the boxes
// (conversion::cmdtrans_Click) in the module. The page computes nothing.
(async function () {
  'use strict';

  // A twip is 1/1440 inch; CSS pixels are 1/96 inch.
  const TWIPS_PER_PIXEL = 15;
  const px = (twips) => twips / TWIPS_PER_PIXEL + 'px';
  // "txtdms(6)" is the element txtdms_6.
  const elementId = (name) => name.replace(/^(\w+)\((\d+)\)$/, '$1_$2');

  const kcoord = await window.kcoordReady;
  const design = kcoord.design;
  const client = document.getElementById('client');
  const controls = new Map();  // by the window's name

  // "변환(&T) >>": the caption with T underlined, and T.
  function showCaption(element, caption) {
    const marked = /^(.*?)&(.)(.*)$/.exec(caption);
    if (!marked) {
      element.textContent = caption;
      return null;
    }
    const key = document.createElement('u');
    key.textContent = marked[2];
    element.append(marked[1], key, marked[3]);
    return marked[2].toUpperCase();
  }

  const accessKeys = new Map();  // letter → button
  function createControl(control) {
    let element;
    switch (control.kind) {
      case 'frame': {
        element = document.createElement('div');
        element.className = 'frame';
        element.setAttribute('role', 'group');
        const caption = document.createElement('span');
        caption.className = 'frame-caption';
        caption.textContent = control.caption;
        element.append(caption);
        element.setAttribute('aria-label', control.caption);
        break;
      }
      case 'label':
        element = document.createElement('span');
        element.className = 'label';
        element.textContent = control.caption;
        break;
      case 'textBox':
        element = document.createElement('input');
        element.type = 'text';
        element.spellcheck = false;
        element.autocomplete = 'off';
        element.setAttribute('aria-label', control.accessibleName);
        break;
      case 'list':
        element = document.createElement('select');
        control.entries.forEach((entry, index) => element.add(new Option(entry, String(index))));
        element.setAttribute('aria-label', control.accessibleName);
        break;
      default: {
        element = document.createElement('button');
        element.type = 'button';
        const key = showCaption(element, control.caption);
        if (key) {
          accessKeys.set(key, element);
          element.setAttribute('aria-keyshortcuts', 'Alt+' + key);
        }
      }
    }
    element.id = elementId(control.name);
    element.classList.add('control');
    element.style.left = px(control.rect.left);
    element.style.top = px(control.rect.top);
    element.style.width = px(control.rect.width);
    element.style.height = px(control.rect.height);
    return element;
  }

  document.getElementById('windowTitle').textContent = design.title;
  client.style.width = px(design.clientArea.width);
  client.style.height = px(design.clientArea.height);
  for (const control of design.controls) {
    const element = createControl(control);
    const container = control.container === 'window' ? client : controls.get(control.container);
    container.append(element);
    controls.set(control.name, element);
  }
  design.focusOrder.forEach((name, index) => { controls.get(name).tabIndex = index + 1; });
  for (const name of design.echoBoxes) controls.get(name).disabled = true;

  const box = (array, index) => controls.get(`${array}(${index})`);
  const lists = { cboEllips: [box('cboEllips', 0), box('cboEllips', 1)], cboSystem: [box('cboSystem', 0), box('cboSystem', 1)] };
  const TEXT_ARRAYS = { txtdms: 12, txtco: 6, txtLLTM: 4 };

  // The numbers are read and written with the decimal separator of the
  // user's locale, as the window does.
  const decimalSeparator = new Intl.NumberFormat().formatToParts(1.5).find((part) => part.type === 'decimal').value;

  function readPanel() {
    const panel = {};
    for (const [array, count] of Object.entries(TEXT_ARRAYS)) {
      panel[array] = Array.from({ length: count }, (_, index) => box(array, index).value);
    }
    for (const [array, pair] of Object.entries(lists)) panel[array] = pair.map((list) => list.selectedIndex);
    return panel;
  }

  // A box too narrow for its number shows the whole number as its tooltip.
  function updateTooltip(input) {
    input.title = input.scrollWidth > input.clientWidth ? input.value : '';
  }

  function writePanel(panel) {
    for (const array of Object.keys(TEXT_ARRAYS)) {
      panel[array].forEach((text, index) => {
        const input = box(array, index);
        // An unchanged box keeps its cursor; a number wider than its box
        // shows its leading digits.
        if (input.value === text) return;
        input.value = text;
        input.setSelectionRange(0, 0);
        input.scrollLeft = 0;
        updateTooltip(input);
      });
    }
  }

  // The window's error box: modal, its OK button (or Esc) closes it.
  const errorBox = document.getElementById('errorBox');
  document.getElementById('errorBoxTitle').textContent = design.title;
  function showErrorBox(text) {
    document.getElementById('errorBoxText').textContent = text;
    errorBox.showModal();
    document.getElementById('errorBoxOk').focus();
    return new Promise((resolve) => errorBox.addEventListener('close', resolve, { once: true }));
  }

  function cboSystemClick() {
    const mode = kcoord.inputMode(lists.cboSystem[0].selectedIndex);
    for (const name of mode.enabled) controls.get(name).disabled = false;
    for (const name of mode.disabled) controls.get(name).disabled = true;
    controls.get(mode.focus).focus();
  }

  let converting = false;
  async function cmdTransClick() {
    if (converting) return;
    converting = true;
    try {
      const result = kcoord.transform(readPanel(), decimalSeparator);
      // An engine's message shows over the boxes as they stood when it came.
      for (const message of result.messages) {
        writePanel(message.panel);
        await showErrorBox(message.text);
      }
      writePanel(result.panel);
      if (result.failure) {
        await showErrorBox(result.failure.message);
        if (result.failure.field) controls.get(result.failure.field).focus();
      }
    } finally {
      converting = false;
    }
  }

  // 종료: a page cannot close its window, so the calculator ends as if it
  // were closed and opened again: every box empty, the lists at their first
  // selections, the focus where it starts.
  function formLoad() {
    for (const [array, count] of Object.entries(TEXT_ARRAYS)) {
      for (let index = 0; index < count; ++index) {
        box(array, index).value = '';
        updateTooltip(box(array, index));
      }
    }
    for (const list of lists.cboEllips) list.selectedIndex = design.startEllipsoid;
    for (const list of lists.cboSystem) list.selectedIndex = design.startSystem;
    cboSystemClick();
  }

  for (const array of Object.keys(TEXT_ARRAYS)) {
    for (let index = 0; index < TEXT_ARRAYS[array]; ++index) {
      box(array, index).addEventListener('input', (event) => updateTooltip(event.target));
    }
  }
  for (const list of lists.cboSystem) list.addEventListener('change', cboSystemClick);
  controls.get('cmdTrans').addEventListener('click', cmdTransClick);
  controls.get('cmdExit').addEventListener('click', formLoad);
  // Alt and the underlined letter press the button, whatever the keyboard
  // layout (the key's position, not its character, as with a Korean IME on).
  // Enter and Esc press nothing.
  document.addEventListener('keydown', (event) => {
    if (!event.altKey || event.ctrlKey || event.metaKey || errorBox.open) return;
    const letter = /^Key([A-Z])$/.exec(event.code);
    const button = letter && accessKeys.get(letter[1]);
    if (!button) return;
    event.preventDefault();
    button.focus();
    button.click();
  });

  formLoad();
  document.getElementById('window').setAttribute('aria-busy', 'false');
  document.body.dataset.calculatorReady = 'true';
  // For the benchmark: the time from navigation to a usable calculator.
  performance.mark('kcoord-ready');
})().catch((error) => {
  document.getElementById('windowTitle').textContent = '계산기를 불러오지 못했습니다: ' + error.message;
  throw error;
});
