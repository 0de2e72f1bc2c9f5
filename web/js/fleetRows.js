// One row per sign of the fleet, as the server describes it: built once, then updated in place
// as its events come, so that a chosen check box and the keyboard's place survive each update.
// Every state is a word (with a mark beside it), never a colour alone.

import { el } from './dom.js';
import { api } from './api.js';

const STATE_MARKS = {
  idle: '–', queued: '…', running: '▶', ok: '✓', failed: '✗', 'no link': '✗', 'timed out': '✗', cancelled: '■',
};

// "2026-12-17T10:00:00" -> "2026-12-17 10:00:00".
export const shownTime = (text) => (text ? text.replace('T', ' ') : '');

function stateCell(row) {
  const words = row.state === 'idle' ? 'not run yet' : row.state;
  const cell = [el('span', { class: 'state-mark', 'aria-hidden': 'true', text: STATE_MARKS[row.state] || '•' }),
    el('span', { class: 'state-word', text: words })];
  if (row.busy && row.step) cell.push(el('span', { class: 'fine', text: row.step }));
  return cell;
}

function lastRunCell(row) {
  if (!row.run) return [el('span', { class: 'hint', text: 'none' })];
  const parts = [el('span', { text: `${row.action}, run ${row.run}` })];
  if (row.endedAt && !row.busy) parts.push(el('span', { class: 'fine', text: `ended ${shownTime(row.endedAt)}, ${row.seconds.toFixed(1)} s` }));
  if (row.done) parts.push(el('span', { class: 'fine', text: row.done }));
  if (row.error) {
    parts.push(el('span', { class: 'row-error' },
      row.errorCode ? el('strong', { text: `Code ${row.errorCode}: ` }) : null, row.error));
  }
  return parts;
}

function downloadCell(row) {
  const last = row.lastDownload;
  if (!last) return [el('span', { class: 'hint', text: 'none' })];
  const files = `${last.files} file${last.files === 1 ? '' : 's'}, ${last.bytes} bytes`;
  return [
    el('span', { text: shownTime(last.time) }),
    el('span', { class: 'fine', text: last.complete ? files : `${files} (not every file)` }),
    el('span', { class: 'fine', text: `in ${last.folder}` }),
    el('a', {
      href: api.reportUrl(last.folder), target: '_blank', rel: 'noopener', class: 'report-link',
      'aria-label': `Report of ${row.name}`, text: 'Report',
    }),
  ];
}

function clockCell(row) {
  const seconds = row.clockDifferenceSeconds;
  if (seconds === null || seconds === undefined) return [el('span', { class: 'hint', text: 'not checked' })];
  const text = seconds === 0 ? 'was right' : `was ${Math.abs(seconds)} s ${seconds > 0 ? 'ahead' : 'behind'}`;
  return [el('span', { text }), el('span', { class: 'fine', text: `set ${shownTime(row.clockCheckedAt)}` })];
}

function settingsCell(row) {
  if (row.matchesSettingsFile === null || row.matchesSettingsFile === undefined) {
    return [el('span', { class: 'hint', text: 'not compared' })];
  }
  if (row.matchesSettingsFile) {
    return [el('span', { class: 'match', text: '✓ matches' }), el('span', { class: 'fine', text: row.settingsFile })];
  }
  const count = row.differences || 0;
  return [el('span', { class: 'differs', text: `≠ differs (${count} setting${count === 1 ? '' : 's'})` }),
    el('span', { class: 'fine', text: row.settingsFile })];
}

export class FleetRows {
  constructor(body, onChoose) {
    this.body = body;
    this.onChoose = onChoose;
    this.rows = new Map();  // name -> {tr, box, cells, data}
  }

  // The whole fleet, in inventory order; a row already shown keeps its check box.
  setAll(signs) {
    const chosen = new Set(this.chosen());
    const fresh = new Map();
    for (const sign of signs) {
      const row = this.rows.get(sign.name) || this.make(sign.name, chosen.has(sign.name));
      fresh.set(sign.name, row);
      this.fill(row, sign);
    }
    this.rows = fresh;
    this.body.replaceChildren(...[...fresh.values()].map((row) => row.tr));
  }

  update(sign) {
    const row = this.rows.get(sign.name);
    if (row) this.fill(row, sign);
  }

  make(name, chosen) {
    const box = el('input', { type: 'checkbox', 'aria-label': `Choose ${name}`, checked: chosen });
    box.addEventListener('change', () => this.onChoose());
    const cells = {
      sign: el('th', { scope: 'row' }),
      state: el('td', { class: 'state' }),
      run: el('td', { class: 'stack-cell' }),
      download: el('td', { class: 'stack-cell' }),
      clock: el('td', { class: 'stack-cell' }),
      settings: el('td', { class: 'stack-cell' }),
    };
    const tr = el('tr', { 'data-sign': name }, el('td', {}, box), ...Object.values(cells));
    return { tr, box, cells, data: null };
  }

  fill(row, sign) {
    row.data = sign;
    row.tr.dataset.state = sign.state;
    row.tr.setAttribute('aria-busy', sign.busy ? 'true' : 'false');
    row.cells.sign.replaceChildren(el('span', { class: 'sign-name', text: sign.name }), el('span', { class: 'fine link-text', text: sign.link }));
    row.cells.state.replaceChildren(...stateCell(sign));
    row.cells.run.replaceChildren(...lastRunCell(sign));
    row.cells.download.replaceChildren(...downloadCell(sign));
    row.cells.clock.replaceChildren(...clockCell(sign));
    row.cells.settings.replaceChildren(...settingsCell(sign));
  }

  chosen() {
    return [...this.rows.entries()].filter(([, row]) => row.box.checked).map(([name]) => name);
  }

  chooseAll(checked) {
    for (const row of this.rows.values()) row.box.checked = checked;
  }

  get size() {
    return this.rows.size;
  }
}
