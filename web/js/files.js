// Settings files: save the sign's settings as a file to keep; apply a file after a preview of
// the groups that differ (the sign's value and the file's, a check box each), as "Apply Config..."
// does. Unchecked groups are sent as the sign holds them, so the apply leaves them alone.

import { api } from './api.js';
import { el, $, busy, showStatus, showError, clearStatus } from './dom.js';
import { getPath, setPath, deletePath, groupFields } from './paths.js';
import { linkState } from './state.js';

const kEndings = {
  applied: 'Every setting applied took; the sign was read back',
  matched: 'The sign already holds every setting of this file; nothing was sent',
  notTaken: 'Not every setting took',
  readFailed: "The sign's settings could not be read",
  wrongKind: 'This settings file was saved from a sign of another kind; nothing was sent',
  backupFailed: 'The backup was not written; nothing was sent',
};

export function setUpFiles(settingsView) {
  const save = $('#save-settings');
  const input = $('#apply-file');
  const previewButton = $('[data-action="preview-apply"]');
  const status = $('#apply-status');
  const preview = $('#apply-preview');
  let schemaGroups = null;

  save.addEventListener('click', (event) => {
    if (!linkState.get().open) event.preventDefault();
  });
  linkState.listen((link) => save.setAttribute('aria-disabled', String(!link.open)));

  previewButton.addEventListener('click', () => busy(previewButton, async () => {
    clearStatus(status);
    preview.hidden = true;
    const chosen = input.files && input.files[0];
    if (!chosen) {
      showStatus(status, 'error', 'Choose a settings file first');
      return;
    }
    let file;
    try {
      file = JSON.parse(await chosen.text());
    } catch {
      showStatus(status, 'error', 'This settings file cannot be applied', [`${chosen.name} is not JSON`]);
      return;
    }
    try {
      schemaGroups = schemaGroups || (await api.schema()).groups;
      const answer = await api.applySettingsFile(file, { dryRun: true });
      if (answer.ending !== 'dryRun') {
        showEnding(status, answer);
        return;
      }
      if (!answer.before.length) {
        showStatus(status, 'ok', kEndings.matched);
        return;
      }
      showPreview(preview, file, answer, schemaGroups, status, settingsView);
    } catch (failure) {
      showError(status, failure, 'This settings file cannot be applied');
    }
  }));
}

function showPreview(root, file, answer, schemaGroups, status, settingsView) {
  root.replaceChildren();
  root.hidden = false;
  const titles = new Map(schemaGroups.map((g) => [g.group, g.title]));
  const boxes = new Map();
  const rows = answer.before.map((difference, index) => {
    let box = null;
    if (!boxes.has(difference.group)) {
      box = el('input', { type: 'checkbox', checked: true, id: `apply-${index}`, 'aria-label': `Apply ${titles.get(difference.group) || difference.group}` });
      boxes.set(difference.group, box);
    }
    return el('tr', {},
      el('td', {}, box || ''),
      el('td', { text: titles.get(difference.group) || difference.group }),
      el('td', { class: 'exact', text: difference.setting }),
      el('td', { class: 'exact', text: difference.sign }),
      el('td', { class: 'exact', text: difference.file }));
  });
  const apply = el('button', { type: 'button', class: 'primary', 'data-action': 'apply', text: 'Apply' });
  const dismiss = el('button', { type: 'button', 'data-action': 'cancel-apply', text: 'Cancel' });
  root.append(
    el('h3', { id: 'apply-heading', text: 'Apply Config' }),
    el('p', { class: 'hint', text: "The sign differs from the file in these groups. Each checked group is sent as its page's \"Setting\" button sends it, after a backup of the sign's settings; then the sign is read back." }),
    el('div', { class: 'table-scroll' }, el('table', { class: 'list', 'aria-labelledby': 'apply-heading' },
      el('thead', {}, el('tr', {}, ['Send', 'Group', 'Setting', 'The sign', 'The file'].map((h) => el('th', { scope: 'col', text: h })))),
      el('tbody', {}, rows))),
    el('div', { class: 'buttons' }, apply, dismiss));
  dismiss.addEventListener('click', () => {
    root.hidden = true;
    root.replaceChildren();
  });
  apply.addEventListener('click', () => busy(apply, async () => {
    clearStatus(status);
    try {
      const unchecked = [...boxes].filter(([, box]) => !box.checked).map(([group]) => group);
      const toSend = structuredClone(file);
      if (unchecked.length) {
        // What the sign holds now, for the groups left out.
        const sign = (await api.settingsFile()).settings;
        for (const group of unchecked) {
          const fields = groupFields(schemaGroups.find((g) => g.group === group));
          for (const field of fields) {
            const value = getPath(sign, field.path);
            if (value === undefined) deletePath(toSend.settings, field.path);
            else setPath(toSend.settings, field.path, value);
          }
        }
      }
      const result = await api.applySettingsFile(toSend);
      root.hidden = true;
      root.replaceChildren();
      showEnding(status, result);
      // The settings on the page follow what the sign holds now.
      if (result.ending === 'applied' || result.ending === 'notTaken') {
        settingsView.show((await api.settingsFile()).settings);
      }
    } catch (failure) {
      showError(status, failure, 'Not applied');
    }
  }));
  root.querySelector('input[type="checkbox"]')?.focus();
}

function showEnding(status, answer) {
  const lines = [];
  if (answer.backup) lines.push(`Backup: ${typeof answer.backup === 'string' ? answer.backup : answer.backup.path || JSON.stringify(answer.backup)}`);
  for (const group of answer.groups || []) {
    if (group.fate !== 'taken') lines.push(`${group.group}: ${group.fate}${group.status !== undefined ? ` (status ${group.status})` : ''}`);
  }
  for (const item of Array.isArray(answer.after) ? answer.after : []) {
    lines.push(`Did not take: ${item.setting}: the sign holds ${item.sign}, the file has ${item.file}`);
  }
  showStatus(status, answer.succeeded ? 'ok' : 'error', kEndings[answer.ending] || answer.ending, lines);
}
