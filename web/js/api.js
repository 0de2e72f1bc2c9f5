// The one module that talks to the server: every fetch and every event stream of the page goes
// through here. Answers come back as values; a failure is an ApiError carrying the server's error
// object, so that a caller shows the sign's code, meaning and advice exactly as the server gives them.

export class ApiError extends Error {
  constructor(status, error) {
    super(error && error.text ? error.text : `The server answered ${status}`);
    this.status = status;
    this.error = error || { text: this.message };
  }
}

async function call(method, path, body, options = {}) {
  const init = { method, headers: {}, credentials: 'same-origin' };
  if (body !== undefined) {
    init.headers['Content-Type'] = options.type || 'application/json';
    init.body = typeof body === 'string' ? body : JSON.stringify(body);
  }
  let response;
  try {
    response = await fetch(path, init);
  } catch (failure) {
    throw new ApiError(0, { text: `The server cannot be reached (${failure.message})` });
  }
  const text = await response.text();
  let value = null;
  if (text) {
    try {
      value = JSON.parse(text);
    } catch {
      value = null;
    }
  }
  if (response.status === 401) {
    // The cookie is gone (another browser, a new server): only the printed address lets in again.
    throw new ApiError(401, { text: 'This page is no longer signed in: open the address kestro serve printed, with its token' });
  }
  if (!response.ok) {
    const error = value && value.error ? value.error : { text: `The server answered ${response.status}` };
    const failure = new ApiError(response.status, error);
    failure.value = value;
    throw failure;
  }
  return value;
}

const query = (params) => new URLSearchParams(params).toString();

export const api = {
  ports: () => call('GET', '/api/ports'),
  radios: () => call('GET', '/api/bluetooth/radios'),
  searchDevices: (radio) => call('POST', '/api/bluetooth/search', radio ? { radio } : {}),

  link: () => call('GET', '/api/link'),
  openLink: (description) => call('POST', '/api/link', description),
  closeLink: () => call('DELETE', '/api/link'),

  config: () => call('GET', '/api/config'),
  // The sign's settings as a settings file: its identity and every setting in the file's terms.
  settingsFile: () => call('GET', '/api/config/file'),
  settingsFileUrl: '/api/config/file',
  applySettingsFile: (file, { dryRun = false } = {}) =>
    call('POST', `/api/config/apply${dryRun ? '?dryRun=1' : ''}`, file),

  schema: () => call('GET', '/api/settings/schema'),
  sendSettings: (part) => call('POST', '/api/settings', part),

  clock: () => call('GET', '/api/clock'),
  setClock: (when) => call('POST', '/api/clock', { set: when }),

  testDisplay: () => call('POST', '/api/test/display', {}),
  testPhoto: () => call('POST', '/api/test/photo', {}),

  startDownload: (folder) => call('POST', '/api/download', { folder }),
  operation: (id) => call('GET', `/api/operations/${encodeURIComponent(id)}`),
  cancelOperation: (id) => call('POST', `/api/operations/${encodeURIComponent(id)}/cancel`, {}),

  verify: (folder) => call('GET', `/api/verify?${query({ folder })}`),
  reportUrl: (folder, extra = {}) => `/api/report?${query({ folder, ...extra, format: 'html' })}`,

  fleet: () => call('GET', '/api/fleet'),
  chooseFleetSettings: (name, text) =>
    call('POST', `/api/fleet/settings?${query({ name })}`, text, { type: 'application/json' }),
  startFleetRun: (order) => call('POST', '/api/fleet/runs', order),
  cancelFleetRun: (id) => call('POST', `/api/fleet/runs/${encodeURIComponent(id)}/cancel`, {}),
  fleetRunLinesUrl: (id) => `/api/fleet/runs/${encodeURIComponent(id)}/lines`,
  fleetReport: (folder) => call('GET', `/api/fleet/report?${query({ folder })}`),
  fleetReportUrl: (folder) => `/api/fleet/report?${query({ folder, format: 'html' })}`,
};

// Follows the fleet: handlers.snapshot gets the whole fleet (first, and again after a lost
// stream that cannot be replayed), handlers.sign a row, handlers.run a run. The browser's
// EventSource reconnects by itself with Last-Event-ID. Returns a function that stops following.
export function followFleet(handlers) {
  const source = new EventSource('/api/fleet/events');
  for (const kind of ['snapshot', 'sign', 'run']) {
    source.addEventListener(kind, (event) => handlers[kind](JSON.parse(event.data)));
  }
  source.addEventListener('error', () => {
    if (handlers.lost) handlers.lost(source.readyState === EventSource.CLOSED);
  });
  source.addEventListener('open', () => {
    if (handlers.found) handlers.found();
  });
  return () => source.close();
}

// Follows an operation's events until its end. handlers: {progress, file, message, end}; each gets
// the event's data. Returns a function that stops following. When the stream breaks for good, the
// operation's state is fetched instead, so that the page never waits for an end that cannot come.
export function followOperation(id, handlers) {
  const source = new EventSource(`/api/operations/${encodeURIComponent(id)}/events`);
  let ended = false;
  const finish = (data) => {
    if (ended) return;
    ended = true;
    source.close();
    handlers.end(data);
  };
  for (const kind of ['progress', 'file', 'message']) {
    source.addEventListener(kind, (event) => {
      if (!ended && handlers[kind]) handlers[kind](JSON.parse(event.data));
    });
  }
  source.addEventListener('end', (event) => finish(JSON.parse(event.data)));
  source.addEventListener('error', async () => {
    // EventSource reconnects by itself (with Last-Event-ID) unless the server closed it for good.
    if (ended || source.readyState !== EventSource.CLOSED) return;
    try {
      const state = await api.operation(id);
      if (state.state !== 'queued' && state.state !== 'running') {
        finish({ state: state.state, result: state.result });
        return;
      }
      finish({ state: 'failed', result: null, error: { text: 'The progress of the download was lost' } });
    } catch (failure) {
      finish({ state: 'failed', result: null, error: failure.error });
    }
  });
  return () => {
    ended = true;
    source.close();
  };
}
