// The sign's settings, built from the server's schema (every list, limit and name comes from
// there): one box per group, in the pages' order, each with its own "Setting" button. A group whose
// controls differ from what the sign holds is marked until it is sent and read back.

import { api } from './api.js';
import { el, busy, showStatus, showError, clearStatus } from './dom.js';
import { getPath, setPath, groupFields } from './paths.js';

// Integer fields with at most this many values are lists, as on the desktop tool's pages.
const kLongestList = 400;

export class SettingsView {
  constructor(root, { linkOpen }) {
    this.root = root;
    this.linkOpen = linkOpen;
    this.groups = [];
    this.sign = null;  // the sign's settings as last read, in a settings file's terms
  }

  async load() {
    try {
      const schema = await api.schema();
      this.render(schema.groups);
    } catch (failure) {
      this.root.replaceChildren();
      const area = el('div', { class: 'status', role: 'status' });
      this.root.append(area);
      showError(area, failure, "The settings' lists could not be loaded");
    }
  }

  render(groups) {
    this.root.replaceChildren();
    const pages = new Map();
    for (const group of groups) {
      if (!pages.has(group.page)) pages.set(group.page, []);
      pages.get(group.page).push(group);
    }
    let pageIndex = 0;
    for (const [page, pageGroups] of pages) {
      const headingId = `settings-page-${pageIndex++}`;
      const section = el('section', { class: 'settings-page', 'aria-labelledby': headingId },
        el('h3', { id: headingId, text: page }));
      const grid = el('div', { class: 'group-grid' });
      for (const group of pageGroups) {
        const view = new GroupView(group, this);
        this.groups.push(view);
        grid.append(view.box);
      }
      section.append(grid);
      this.root.append(section);
    }
    this.setLinkOpen(this.linkOpen());
  }

  setLinkOpen(open) {
    for (const group of this.groups) group.button.disabled = !open;
  }

  // The sign's settings, read or read back: every group shows them.
  show(settings) {
    this.sign = settings;
    const source = document.getElementById('settings-source');
    if (source) source.textContent = `The sign's values as read at ${new Date().toLocaleTimeString()}.`;
    for (const group of this.groups) group.fill(settings);
  }

  // A read-back: the groups sent show it; the others keep what the user changed, marked against it.
  showReadBack(settings, sentGroup) {
    this.sign = settings;
    for (const group of this.groups) {
      if (group === sentGroup) group.fill(settings);
      else group.markChanged();
    }
  }
}

class GroupView {
  constructor(group, owner) {
    this.group = group;
    this.owner = owner;
    this.fields = groupFields(group);
    this.controls = new Map();  // path -> control
    const id = `group-${group.group.replace(/\W/g, '-')}`;
    this.badge = el('span', { class: 'badge', text: 'Changed, not sent', hidden: true });
    this.status = el('div', { class: 'status', role: 'status', 'aria-live': 'polite', hidden: true });
    this.button = el('button', {
      type: 'button', class: 'primary', 'data-action': 'send-group', 'aria-label': `${group.title} Setting`,
      text: 'Setting', disabled: true,
    });
    this.button.addEventListener('click', () => this.send());
    this.box = el('fieldset', { class: 'group', id, 'data-group': group.group },
      el('legend', {}, el('span', { text: group.title }), this.badge),
      this.layout(),
      el('div', { class: 'group-foot' }, this.button),
      this.status);
    this.box.addEventListener('input', () => this.changed());
    this.box.addEventListener('change', () => this.changed());
    this.applyConditions();
  }

  // Fields that share a row ("schedule.Item1.on", "schedule.Item1.start") are laid out as a table.
  layout() {
    const rowOf = (field) => field.path.split('.').slice(0, -1).join('.');
    const rows = [...new Set(this.fields.map(rowOf))];
    if (rows.length < 2 || this.fields.length === rows.length) {
      return el('div', { class: 'field-list' }, this.fields.map((field) => this.labelled(field)));
    }
    const rowName = (row) => row.split('.').pop();
    const columnOf = (field) => {
      const name = rowName(rowOf(field));
      return field.label.startsWith(`${name} `) ? field.label.slice(name.length + 1) : field.label;
    };
    const columns = [...new Set(this.fields.map(columnOf))];
    const head = el('tr', {}, el('td', {}), columns.map((c) => el('th', { scope: 'col', text: c })));
    const body = rows.map((row) => {
      const cells = columns.map((column) => {
        const field = this.fields.find((f) => rowOf(f) === row && columnOf(f) === column);
        return el('td', {}, field ? this.control(field, field.label) : '');
      });
      return el('tr', {}, el('th', { scope: 'row', text: rowName(row) }), cells);
    });
    return el('div', { class: 'table-scroll' }, el('table', { class: 'rows' }, el('thead', {}, head), el('tbody', {}, body)));
  }

  labelled(field) {
    const control = this.control(field);
    const label = el('label', { for: control.id, text: field.label });
    if (field.type === 'boolean') return el('div', { class: 'field check' }, control, label);
    return el('div', { class: 'field' }, label, control);
  }

  control(field, ariaLabel) {
    const id = `f-${field.path.replace(/\W/g, '-')}`;
    let control;
    if (field.type === 'boolean') {
      control = el('input', { type: 'checkbox', id });
    } else if (field.type === 'choice') {
      control = el('select', { id }, field.choices.map((choice) => el('option', { value: choice, text: choice })));
    } else if (field.type === 'integer' && field.max - field.min < kLongestList) {
      const options = [];
      for (let v = field.min; v <= field.max; ++v) options.push(el('option', { value: String(v), text: String(v) }));
      control = el('select', { id }, options);
    } else if (field.type === 'integer') {
      control = el('input', { type: 'number', id, min: String(field.min), max: String(field.max), step: '1' });
    } else if (field.type === 'time') {
      control = el('input', { type: 'time', id, step: '1', min: field.min, max: field.max });
    } else {
      control = el('input', { type: 'text', id });
    }
    if (ariaLabel) control.setAttribute('aria-label', ariaLabel);
    this.controls.set(field.path, control);
    return control;
  }

  value(field) {
    const control = this.controls.get(field.path);
    if (field.type === 'boolean') return control.checked;
    if (field.type === 'integer') return control.value === '' ? null : Number(control.value);
    if (field.type === 'time') {
      if (control.value === '') return null;
      return control.value.length === 5 ? `${control.value}:00` : control.value;
    }
    return control.value;
  }

  setValue(field, value) {
    const control = this.controls.get(field.path);
    if (field.type === 'boolean') control.checked = value === true;
    else if (value === undefined || value === null) {
      // A value the sign does not hold (an off row's times): the list's first, a time of midnight.
      if (control.tagName === 'SELECT') control.selectedIndex = 0;
      else control.value = field.type === 'time' ? '00:00:00' : '';
    } else control.value = String(value);
  }

  // Whether a field counts now, by its "when" against the values on the page.
  counts(field) {
    if (!field.when) return true;
    const other = this.fields.find((f) => f.path === field.when.path);
    return other ? this.value(other) === field.when.equals : true;
  }

  applyConditions() {
    for (const field of this.fields) this.controls.get(field.path).disabled = !this.counts(field);
  }

  fill(settings) {
    for (const field of this.fields) this.setValue(field, getPath(settings, field.path));
    this.applyConditions();
    this.markChanged();
  }

  changed() {
    this.applyConditions();
    this.markChanged();
    clearStatus(this.status);
  }

  differs() {
    const sign = this.owner.sign;
    if (!sign) return false;
    return this.fields.some((field) => this.counts(field) && this.value(field) !== (getPath(sign, field.path) ?? null));
  }

  markChanged() {
    const changed = this.differs();
    this.badge.hidden = !changed;
    this.box.classList.toggle('changed', changed);
  }

  part() {
    const part = {};
    for (const field of this.fields) {
      if (!this.counts(field)) continue;
      const value = this.value(field);
      if (value === null) throw new Error(`${field.label}: no value`);
      setPath(part, field.path, value);
    }
    return part;
  }

  async send() {
    clearStatus(this.status);
    let part;
    try {
      part = this.part();
    } catch (problem) {
      showStatus(this.status, 'error', problem.message);
      return;
    }
    await busy(this.button, async () => {
      try {
        const answer = await api.sendSettings(part);
        if (answer.readBack) this.owner.showReadBack(answer.readBack, this);
        this.showFate(answer);
      } catch (failure) {
        showError(this.status, failure, 'Not sent');
      }
    });
  }

  showFate(answer) {
    const fate = (answer.groups || []).find((g) => g.group === this.group.group) || { fate: 'notSent' };
    const differing = (answer.after || []).filter((a) => a.group === this.group.group)
      .map((a) => `${a.setting}: the sign holds ${a.sign}, ${a.file} was sent`);
    if (answer.readBackError) differing.push(`The read-back did not arrive: ${answer.readBackError.text || ''}`);
    if (fate.fate === 'taken' && answer.succeeded) {
      showStatus(this.status, 'ok', 'Sent; the sign holds it (read back)');
    } else if (fate.fate === 'refused') {
      showStatus(this.status, 'error', 'The sign refused it', [`The sign's status: ${fate.status}`, ...differing]);
    } else if (fate.fate === 'noAnswer') {
      showError(this.status, { error: fate.error || { text: 'No answer' } }, 'No answer');
    } else if (fate.fate === 'readBackDiffers') {
      showStatus(this.status, 'error', 'Sent, but the sign reads back otherwise', differing);
    } else if (fate.fate === 'taken') {
      showStatus(this.status, 'error', 'Sent, but not everything was read back', differing);
    } else {
      showStatus(this.status, 'error', 'Not sent', differing);
    }
  }
}
