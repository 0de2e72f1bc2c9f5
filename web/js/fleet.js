// The Fleet view: the server's inventory as rows, runs over every sign or some, live for every
// browser that looks (the runs belong to the server), the recent runs with their JSON Lines, and
// the fleet's traffic report. Everything comes from /api/fleet and its event stream.

import { api, followFleet } from './api.js';
import { el, $, busy, showStatus, showError, clearStatus } from './dom.js';
import { FleetRows, shownTime } from './fleetRows.js';

const ACTION_NAMES = {
  read: 'Read', download: 'Download', clock: 'Set clocks to now', diff: 'Compare with the settings file', apply: 'Apply the settings file',
};

const pad = (n) => String(n).padStart(2, '0');

export function setUpFleet() {
  const status = $('#fleet-status');
  const all = $('#fleet-all');
  const chosenText = $('#fleet-chosen');
  const folder = $('#fleet-folder');
  const reportFolder = $('#fleet-report-folder');
  const settingsInput = $('#fleet-settings-file');
  const settingsChosen = $('#fleet-settings-chosen');
  const runsTable = $('#fleet-runs');
  const runsNone = $('#fleet-runs-none');
  const today = new Date();
  folder.value = `fleet-${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
  reportFolder.value = folder.value;

  const showChosen = () => {
    const chosen = rows.chosen().length;
    chosenText.textContent = chosen === 0 ? 'none chosen' : chosen === rows.size ? `all ${chosen} signs` : `${chosen} of ${rows.size} signs`;
    all.checked = chosen > 0 && chosen === rows.size;
    all.indeterminate = chosen > 0 && chosen < rows.size;
  };
  const rows = new FleetRows($('#fleet-rows'), showChosen);
  all.addEventListener('change', () => {
    rows.chooseAll(all.checked);
    showChosen();
  });

  const runs = new Map();  // id -> run, as the server last said
  const renderRuns = () => {
    const list = [...runs.values()].sort((a, b) => Number(b.run) - Number(a.run));
    runsNone.hidden = list.length > 0;
    runsTable.hidden = list.length === 0;
    runsTable.tBodies[0].replaceChildren(...list.map(runRow));
  };
  const runRow = (run) => {
    const what = run.action === 'download' ? `download into ${run.folder}`
      : run.action === 'diff' || run.action === 'apply' ? `${run.action === 'diff' ? 'compare with' : run.dryRun ? 'dry run of' : 'apply'} ${run.settingsFile}`
        : run.action === 'clock' ? 'clock set' : 'read';
    const state = run.state === 'running' ? (run.cancelRequested ? 'cancelling' : 'running') : run.state;
    const results = el('td', { class: 'stack-cell' },
      el('span', { text: `${run.ok} ok, ${run.failed} failed, ${run.signs.length - run.ended} to go` }),
      el('a', { href: api.fleetRunLinesUrl(run.run), download: `fleet-run-${run.run}.jsonl`, 'aria-label': `JSON Lines of run ${run.run}`, text: 'JSON Lines' }));
    if (run.state === 'running' && !run.cancelRequested) {
      const cancel = el('button', { type: 'button', 'aria-label': `Cancel run ${run.run}`, text: 'Cancel' });
      cancel.addEventListener('click', () => busy(cancel, async () => {
        try {
          runs.set(run.run, await api.cancelFleetRun(run.run));
          renderRuns();
        } catch (failure) {
          showError(status, failure, `Cancel run ${run.run}`);
        }
      }));
      results.append(cancel);
    }
    return el('tr', { 'data-run': run.run },
      el('th', { scope: 'row', text: run.run }),
      el('td', { text: what }),
      el('td', { text: state }),
      el('td', { text: run.signs.length === rows.size ? `all ${run.signs.length}` : run.signs.join(', ') }),
      el('td', { text: shownTime(run.startedAt) }),
      results);
  };

  const settingsShown = (file) => {
    settingsChosen.textContent = file ? `Chosen: ${file.name} (saved ${shownTime(file.saved)}, from ${file.link})` : 'No settings file chosen yet.';
  };

  const showFleet = (fleet) => {
    const has = fleet.inventory !== null;
    $('#fleet-none').hidden = has;
    for (const id of ['#fleet-controls', '#fleet-table-wrap', '#fleet-runs-card', '#fleet-traffic-card']) $(id).hidden = !has;
    $('#fleet-inventory').textContent = has ? `${fleet.signs.length} signs from ${fleet.inventory}` : 'No inventory';
    rows.setAll(fleet.signs);
    showChosen();
    settingsShown(fleet.settingsFile);
    runs.clear();
    for (const run of fleet.runs) runs.set(run.run, run);
    renderRuns();
  };

  // The stream starts with the whole fleet, then says what changes.
  let following = null;
  const follow = () => {
    if (following) return;
    following = followFleet({
      snapshot: showFleet,
      sign: (sign) => rows.update(sign),
      run: (run) => {
        runs.set(run.run, run);
        renderRuns();
        announce(run.run);
      },
      lost: (closed) => {
        if (closed) showStatus(status, 'error', 'The live updates stopped: reload the page to see the fleet again');
      },
    });
  };
  // The end of a run this page started is said here; it may come before the start's answer.
  const mine = new Set();
  const announce = (id) => {
    const run = runs.get(id);
    if (!mine.has(id) || !run || run.state === 'running') return;
    mine.delete(id);
    showStatus(status, run.failed ? 'error' : 'ok', `Run ${run.run} ${run.state}: ${run.ok} ok, ${run.failed} failed`);
  };

  const start = async (action, button) => {
    clearStatus(status);
    const signs = rows.chosen();
    if (signs.length === 0) {
      showStatus(status, 'error', `${ACTION_NAMES[action]}: choose one or more signs first`);
      return;
    }
    const order = { action, signs, jobs: Number($('#fleet-jobs').value) || 8, timeout: Number($('#fleet-timeout').value) || 600 };
    if (action === 'download') {
      order.folder = folder.value.trim();
      if (!order.folder) {
        showStatus(status, 'error', 'Please specify a directory');
        return;
      }
    }
    if (action === 'apply') order.dryRun = $('#fleet-dry-run').checked;
    await busy(button, async () => {
      try {
        const started = await api.startFleetRun(order);
        mine.add(started.run);
        if (action === 'download') reportFolder.value = order.folder;
        showStatus(status, 'ok', `Run ${started.run} started: ${ACTION_NAMES[action].toLowerCase()} on ${signs.length} sign${signs.length === 1 ? '' : 's'}`);
        announce(started.run);
      } catch (failure) {
        showError(status, failure, ACTION_NAMES[action]);
      }
    });
  };
  for (const button of document.querySelectorAll('[data-fleet-action]')) {
    button.addEventListener('click', () => start(button.dataset.fleetAction, button));
  }

  settingsInput.addEventListener('change', async () => {
    const file = settingsInput.files[0];
    if (!file) return;
    clearStatus(status);
    try {
      const chosen = await api.chooseFleetSettings(file.name, await file.text());
      settingsShown(chosen);
      showStatus(status, 'ok', `${file.name} is the settings file for compare and apply`);
    } catch (failure) {
      showError(status, failure, file.name);
    }
  });

  $('[data-action="fleet-report"]').addEventListener('click', () => {
    const reportStatus = $('#fleet-report-status');
    clearStatus(reportStatus);
    const name = reportFolder.value.trim();
    if (!name) {
      showStatus(reportStatus, 'error', 'Please specify a directory');
      return;
    }
    window.open(api.fleetReportUrl(name), '_blank', 'noopener');
  });

  // Followed once the view is first shown: a page that never looks at the fleet holds no stream.
  const maybeFollow = () => {
    if (!$('#view-fleet').hidden) follow();
  };
  window.addEventListener('hashchange', maybeFollow);
  maybeFollow();
}
