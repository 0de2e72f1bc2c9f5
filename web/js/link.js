// The link: the host type's fields, Connection and Disconnect, and the port, radio and device
// lists. The last choice is kept in this browser, as the desktop tool keeps it in its settings file.

import { api } from './api.js';
import { el, $, busy, showStatus, showError, clearStatus } from './dom.js';
import { linkState } from './state.js';

const kStoreKey = 'kestro.link';
// The desktop tool's own texts: "Search Kestro" before "Find Local" found a radio, and the
// device dialog's while it searches.
const kFindLocalFirst = '请先查找本机蓝牙设备';
const kSearching = '我现在正在搜索周边的蓝牙设备，您别打扰我';

// "no Bluetooth radio: ..." as the start of a sentence.
const sentence = (text) => (text ? text[0].toUpperCase() + text.slice(1) : '');

export function setUpLink() {
  const form = $('#link-form');
  const status = $('#link-status');
  const pill = $('#link-pill');
  const connect = $('[data-action="connect"]', form);
  const disconnect = $('[data-action="disconnect"]', form);
  const hostType = () => form.elements.host.value;
  // Why there is no radio to search through, as the last "Find Local" found it.
  let noRadio = 'Press "Find Local" first: it finds this computer\'s Bluetooth radio.';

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
      showStatus(status, 'error', 'Please Find Kestro', [form.elements.radio.options.length
        ? 'No sign is chosen: press "Search Kestro" and choose the sign (paired in the system\'s Bluetooth settings) in the list.'
        : noRadio]);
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
  // "Find Local" and "Search Kestro", as the desktop tool's buttons: the radios, then the
  // paired or remembered devices one radio can reach, each listed as the tool lists it.
  $('[data-action="find-local"]', form).addEventListener('click', (event) => busy(event.currentTarget, async () => {
    clearStatus(status);
    const list = form.elements.radio;
    try {
      const radios = await api.radios();
      list.replaceChildren(...radios.map((radio) => el('option', { value: radio.address, text: radio.text })));
      if (!radios.length) {
        noRadio = 'No Bluetooth radio is switched on.';
        showStatus(status, 'error', noRadio);
      }
    } catch (failure) {
      list.replaceChildren();
      noRadio = `${sentence(failure.error.text)}.`;
      showStatus(status, 'error', noRadio);
    }
  }));
  $('[data-action="search-devices"]', form).addEventListener('click', (event) => {
    clearStatus(status);
    if (!form.elements.radio.options.length) {
      showStatus(status, 'error', kFindLocalFirst, [noRadio]);
      return;
    }
    busy(event.currentTarget, async () => {
      showStatus(status, 'working', kSearching);
      const list = form.elements.device;
      list.replaceChildren();
      try {
        const found = await api.searchDevices(form.elements.radio.value);
        list.replaceChildren(...found.devices.map((device) => el('option', { value: device.address, text: device.text })));
        const strangers = found.seenNotPaired.map((device) => `Seen, not paired (pair it first): ${device.text}`);
        if (found.devices.length) {
          showStatus(status, 'ok', `${found.devices.length} paired or remembered device(s) found through ${found.radio}`, strangers);
        } else {
          showStatus(status, 'error', `No paired or remembered device found through ${found.radio}`,
            strangers.length ? strangers : ['Pair the sign in the system\'s Bluetooth settings, then search again.']);
        }
      } catch (failure) {
        showError(status, failure, 'The search did not run');
      }
    });
  });

  // The last choice, then the server's own view of the link (a reload keeps an open link).
  const last = stored();
  if (last.host) form.elements.host.value = last.host;
  for (const key of ['ip', 'tcpPort', 'delay']) if (last[key]) form.elements[key].value = last[key];
  showHost();
  api.link().then((link) => linkState.set(link)).catch((failure) => showError(status, failure, 'The server cannot be reached'));
}
