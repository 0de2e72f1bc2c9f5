// The download as an operation of the server: two live bars, Cancel, and a closing summary that
// says what the desktop tool's closing box says; then Verify and Report for the folder.

import { api, followOperation } from './api.js';
import { el, $, busy, showStatus, showError, clearStatus } from './dom.js';

const pad = (n) => String(n).padStart(2, '0');

export function setUpDownload() {
  const folder = $('#download-folder');
  const start = $('[data-action="download"]');
  const cancel = $('[data-action="cancel-download"]');
  const block = $('#download-progress');
  const status = $('#download-status');
  const summary = $('#download-summary');
  const fileBar = $('#file-bar');
  const totalBar = $('#total-bar');
  const fileText = $('#file-bar-text');
  const totalText = $('#total-bar-text');
  const checkFolder = $('#report-folder');
  const folderStatus = $('#folder-status');
  const verifyResult = $('#verify-result');

  const today = new Date();
  folder.value = `sign-${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
  checkFolder.value = folder.value;

  let operation = null;
  let stop = null;
  let running = false;

  const setBars = (progress) => {
    fileBar.value = progress.percent;
    fileText.textContent = `${progress.name}: ${progress.bytes} of ${progress.size} bytes (${progress.percent} %)`;
    const done = progress.files ? ((progress.file - 1) + progress.percent / 100) / progress.files : 1;
    totalBar.value = Math.round(done * 100);
    totalText.textContent = `File ${progress.file} of ${progress.files}`;
  };

  const finish = (end) => {
    running = false;
    stop = null;
    block.hidden = true;
    start.removeAttribute('aria-busy');
    start.disabled = false;
    cancel.disabled = false;
    showSummary(summary, end);
    checkFolder.value = folder.value;
    summary.focus();
  };

  start.addEventListener('click', async () => {
    if (running) return;
    clearStatus(status);
    summary.hidden = true;
    const name = folder.value.trim();
    if (!name) {
      showStatus(status, 'error', 'Please specify a directory');
      return;
    }
    start.disabled = true;
    start.setAttribute('aria-busy', 'true');
    try {
      const answer = await api.startDownload(name);
      operation = answer.operation;
    } catch (failure) {
      start.removeAttribute('aria-busy');
      start.disabled = false;
      showError(status, failure, 'The download did not start');
      return;
    }
    running = true;
    fileBar.value = 0;
    totalBar.value = 0;
    fileText.textContent = 'Asking the sign for its files';
    totalText.textContent = '';
    block.hidden = false;
    stop = followOperation(operation, {
      progress: setBars,
      file: () => {},
      message: () => {},
      end: finish,
    });
  });

  cancel.addEventListener('click', () => busy(cancel, async () => {
    if (!operation) return;
    try {
      await api.cancelOperation(operation);
      totalText.textContent = 'Stopping after the stretch in flight';
    } catch (failure) {
      showError(status, failure, 'Not cancelled');
    }
  }));

  $('[data-action="verify"]').addEventListener('click', (event) => busy(event.currentTarget, async () => {
    clearStatus(folderStatus);
    verifyResult.hidden = true;
    try {
      const answer = await api.verify(checkFolder.value.trim());
      showVerify(verifyResult, answer);
      showStatus(folderStatus, answer.holds ? 'ok' : 'error', answer.holds
        ? `Every file holds: ${answer.filesHolding} of ${answer.filesChecked} checked against ${answer.records.length} record(s)`
        : `Not every file holds: ${answer.filesHolding} of ${answer.filesChecked}`);
    } catch (failure) {
      showError(folderStatus, failure, 'Not verified');
    }
  }));
  $('[data-action="report"]').addEventListener('click', () => {
    clearStatus(folderStatus);
    const name = checkFolder.value.trim();
    if (!name) {
      showStatus(folderStatus, 'error', 'Please specify a directory');
      return;
    }
    // Empty: one period; a date compares before it with from it on.
    const split = $('#report-split').value;
    window.open(api.reportUrl(name, split ? { split } : {}), '_blank', 'noopener');
  });

  // A page loaded while nothing runs has nothing to follow; stop following when the page goes.
  window.addEventListener('pagehide', () => stop && stop());
}

function showSummary(root, end) {
  root.replaceChildren();
  root.hidden = false;
  root.tabIndex = -1;
  const result = end.result || {};
  const titles = { succeeded: 'Download finished', cancelled: 'Download cancelled', failed: 'Download failed' };
  const kind = end.state === 'succeeded' && result.complete !== false ? 'ok' : 'error';
  root.dataset.kind = kind;
  root.append(el('h3', { text: titles[end.state] || 'Download ended' }));
  for (const message of result.messages || []) {
    root.append(el('p', { class: 'message exact' }, el('span', { class: 'caption', text: `${message.caption}: ` }), message.text));
  }
  const error = end.error || result.error;
  if (error) {
    root.append(el('p', { class: 'message exact', text: error.text }));
    if (error.meaning) root.append(el('p', { text: error.meaning }));
    if (error.advice) root.append(el('p', {}, el('strong', { text: 'Advice: ' }), error.advice));
  }
  const files = result.files || [];
  const copied = result.filesCopied ?? files.filter((f) => f.outcome === 'copied').length;
  root.append(el('p', { text: `Files copied: ${copied} of ${files.length} (${result.bytes ?? 0} bytes)` }));
  if (files.length) {
    root.append(el('table', { class: 'list' },
      el('thead', {}, el('tr', {}, ['On the sign', 'Saved as', 'Bytes', 'Outcome'].map((h) => el('th', { scope: 'col', text: h })))),
      el('tbody', {}, files.map((f) => el('tr', {},
        el('td', { class: 'exact', text: f.name }),
        el('td', { class: 'exact', text: f.savedAs && f.savedAs !== f.name ? `${f.savedAs} (numbered copy)` : (f.savedAs || '') }),
        el('td', { text: String(f.bytes ?? '') }),
        el('td', { text: f.outcome }))))));
  }
  for (const partial of result.partialCopies || []) {
    const text = typeof partial === 'string' ? partial : (partial.path || partial.name || JSON.stringify(partial));
    root.append(el('p', { class: 'exact', text: `Partial copy kept: ${text}` }));
  }
  for (const skipped of result.skipped || []) {
    const text = typeof skipped === 'string' ? skipped : (skipped.name || JSON.stringify(skipped));
    root.append(el('p', { class: 'exact', text: `Skipped: ${text}` }));
  }
  if (result.record) {
    const name = (result.record.sha256 || result.record.json || '').split(/[\\/]/).pop();
    root.append(el('p', { class: 'exact', text: `Record: ${name}` }));
  }
}

function showVerify(root, answer) {
  root.replaceChildren();
  root.hidden = false;
  if (!answer.problems || !answer.problems.length) return;
  root.append(el('table', { class: 'list' },
    el('thead', {}, el('tr', {}, ['File', 'Status'].map((h) => el('th', { scope: 'col', text: h })))),
    el('tbody', {}, answer.problems.map((p) => el('tr', {},
      el('td', { class: 'exact', text: p.name || p.file || '' }),
      el('td', { text: p.status || p.problem || '' }))))));
}
