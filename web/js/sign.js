// The sign's identity (its factory block, decoded by the server) and "Read  Config": one read of
// the sign gives the identity and every setting in a settings file's terms.

import { api } from './api.js';
import { el, $, busy, showStatus, showError, clearStatus } from './dom.js';

export function setUpSign(settingsView) {
  const button = $('[data-action="read-config"]');
  const status = $('#read-status');
  const identity = $('#identity');

  button.addEventListener('click', () => busy(button, async () => {
    clearStatus(status);
    try {
      const file = await api.settingsFile();
      showIdentity(identity, file.sign || {});
      settingsView.show(file.settings);
      showStatus(status, 'ok', 'Read Config OK');
    } catch (failure) {
      showError(status, failure, 'Read Config Error');
    }
  }));
}

function showIdentity(root, sign) {
  const factory = sign.factory;
  root.replaceChildren();
  if (!factory) {
    root.append(el('p', { class: 'hint', text: 'The sign sent no factory block.' }));
    return;
  }
  const labels = factory.labels || {};
  const valueOf = (key) => (factory[`${key}Name`] !== undefined ? factory[`${key}Name`] : factory[key]);
  const listed = new Set();
  const facts = (keys) => el('dl', { class: 'facts' }, keys.map((key) => {
    listed.add(key);
    return el('div', {}, el('dt', { text: labels[key] || key }), el('dd', { class: 'exact', text: String(valueOf(key)) }));
  }));
  for (const [group, keys] of Object.entries(factory.groups || {})) {
    root.append(el('h3', { text: group }), facts(keys));
  }
  const rest = Object.keys(labels).filter((key) => !listed.has(key));
  if (rest.length) root.append(el('h3', { text: 'Radar' }), facts(rest));
  const about = [];
  if (sign.link) about.push(el('div', {}, el('dt', { text: 'Read over' }), el('dd', { text: sign.link })));
  about.push(el('div', {}, el('dt', { text: 'Read at' }), el('dd', { text: new Date().toLocaleTimeString() })));
  root.append(el('dl', { class: 'facts small' }, about));
  if (factory.hex) {
    root.append(el('details', {}, el('summary', { text: 'Factory block' }), el('code', { class: 'hex', text: factory.hex })));
  }
}
