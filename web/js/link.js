// The link: the host type's fields, Connection and Disconnect, and the port, radio and device
// lists. The last choice is kept in this browser, as the desktop tool keeps it in its settings file.

import { api } from './api.js';
import { el, $, busy, showStatus, showError, clearStatus } from './dom.js';
import { linkState } from './state.js';

const kStoreKey = 'kestro.link';

export function setUpLink() {
  const form = $('#link-form');
  const status = $('#link-status');
  const pill = $('#link-pill');
  const connect = $('[data-action="connect"]', form);
  const disconnect = $('[data-action="disconnect"]', form);
  const hostType = () => form.elements.host.value;

  const showHost = () => {
    for (const block of form.querySelectorAll('[data-host]')) block.hidden = block.dataset.host !== hostType();
    if (hostType() === 'Rs232' && !form.elements.serialPort.options.length) loadPorts();
  };

  const loadPorts = async (button) => {
    const run = async () => {
      try {
        const ports = await api.ports();
        const select = form.elements.serialPort;
        const kept = select.value || (stored().serialPort ?? '');
        select.replaceChildren(...ports.map((port) => el('option', {
          value: port.path,
          text: [port.path, port.simulated ? '(simulated sign)' : null, port.description || null]
            .filter(Boolean).join(' '),
        })));
        if (!ports.length) select.append(el('option', { value: '', text: 'No serial port found' }));
        if (kept) select.value = kept;
        if (select.selectedIndex < 0) select.selectedIndex = 0;
      } catch (failure) {
        showError(status, failure, 'The serial ports could not be listed');
      }
    };
    return button ? busy(button, run) : run();
  };

  const stored = () => {
    try {
      return JSON.parse(localStorage.getItem(kStoreKey)) || {};
    } catch {
      return {};
    }
  };
  const store = () => {
    const e = form.elements;
    const value = { host: hostType(), ip: e.ip.value, tcpPort: e.tcpPort.value, serialPort: e.serialPort.value, delay: e.delay.value };
    try {
      localStorage.setItem(kStoreKey, JSON.stringify(value));
    } catch {
      // A browser that keeps nothing still connects.
    }
  };

  const description = () => {
    const e = form.elements;
    switch (hostType()) {
      case 'NetWork': return { tcp: `${e.ip.value.trim()}:${e.tcpPort.value.trim()}` };
      case 'Rs232': return { serial: e.serialPort.value, delay: Number(e.delay.value) };
      default: return { bluetooth: e.device.value };
    }
  };

  const show = (link) => {
    connect.disabled = false;
    disconnect.disabled = !link.open;
    pill.dataset.state = link.open ? 'open' : 'closed';
    pill.textContent = link.open ? `Connected: ${link.target}` : 'Not connected';
  };
  linkState.listen(show);

  form.addEventListener('change', (event) => {
    if (event.target.name === 'host') {
      showHost();
      clearStatus(status);
    }
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    clearStatus(status);
    if (hostType() === 'BlueTooth' && !form.elements.device.value) {
      showStatus(status, 'error', 'Please Find Kestro');
      return;
    }
    store();
    busy(connect, async () => {
      try {
        const link = await api.openLink(description());
        linkState.set(link);
        showStatus(status, 'ok', hostType() === 'Rs232' ? 'Com Open Success' : `Connected to ${link.target}`);
      } catch (failure) {
        linkState.set({ open: false, busy: null });
        showError(status, failure, hostType() === 'Rs232' ? 'Com Open Failed' : 'Not connected');
      }
    }).finally(() => show(linkState.get()));
  });
  disconnect.addEventListener('click', () => busy(disconnect, async () => {
    clearStatus(status);
    try {
      linkState.set(await api.closeLink());
      showStatus(status, 'ok', 'Disconnected');
    } catch (failure) {
      showError(status, failure, 'Not disconnected');
    }
  }).finally(() => show(linkState.get())));

  $('[data-action="refresh-ports"]', form).addEventListener('click', (event) => loadPorts(event.currentTarget));
  $('[data-action="find-local"]', form).addEventListener('click', (event) => busy(event.currentTarget, async () => {
    clearStatus(status);
    try {
      const radios = await api.radios();
      form.elements.radio.replaceChildren(...radios.map((radio) => el('option', { value: radio.address, text: `${radio.name} (${radio.address})` })));
      if (!radios.length) showStatus(status, 'error', 'No Bluetooth radio was found');
    } catch (failure) {
      showError(status, failure, 'No Bluetooth radio');
    }
  }));
  $('[data-action="search-devices"]', form).addEventListener('click', (event) => busy(event.currentTarget, async () => {
    clearStatus(status);
    try {
      const found = await api.searchDevices(form.elements.radio.value || undefined);
      form.elements.device.replaceChildren(...found.devices.map((device) => el('option', { value: device.address, text: `${device.name} (${device.address})` })));
      showStatus(status, found.devices.length ? 'ok' : 'error',
        found.devices.length ? `${found.devices.length} device(s) found` : 'Please Find Kestro');
    } catch (failure) {
      showError(status, failure, 'The search did not run');
    }
  }));

  // The last choice, then the server's own view of the link (a reload keeps an open link).
  const last = stored();
  if (last.host) form.elements.host.value = last.host;
  for (const key of ['ip', 'tcpPort', 'delay']) if (last[key]) form.elements[key].value = last[key];
  showHost();
  api.link().then((link) => linkState.set(link)).catch((failure) => showError(status, failure, 'The server cannot be reached'));
}
