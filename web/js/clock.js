// The clock: the sign's time, this computer's, the difference; set it to now or to a chosen time.

import { api } from './api.js';
import { $, busy, showStatus, showError, clearStatus } from './dom.js';

const pad = (n) => String(n).padStart(2, '0');
const localText = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
const shown = (text) => text.replace('T', ' ');

function differenceText(seconds) {
  const whole = Math.round(Math.abs(seconds));
  if (whole === 0) return 'None: the sign keeps this computer\'s time';
  const parts = [];
  const days = Math.floor(whole / 86400);
  const hours = Math.floor((whole % 86400) / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  if (days) parts.push(`${days} d`);
  if (hours) parts.push(`${hours} h`);
  if (minutes) parts.push(`${minutes} min`);
  if (rest) parts.push(`${rest} s`);
  return `The sign is ${parts.join(' ')} ${seconds < 0 ? 'behind' : 'ahead of'} this computer`;
}

export function setUpClock() {
  const status = $('#clock-status');
  const signTime = $('#sign-time');
  const localTime = $('#local-time');
  const difference = $('#time-difference');
  const choice = $('#clock-choice');

  const tick = () => {
    localTime.textContent = shown(localText(new Date()));
  };
  tick();
  setInterval(tick, 1000);
  choice.value = localText(new Date());

  const read = async () => {
    const clock = await api.clock();
    const now = new Date();
    signTime.textContent = clock.valid ? shown(clock.text) : `${shown(clock.text)} (no such date)`;
    if (clock.valid) {
      const sign = new Date(clock.year, clock.month - 1, clock.day, clock.hour, clock.minute, clock.second);
      difference.textContent = differenceText((sign - now) / 1000);
    } else {
      difference.textContent = 'Unknown: the sign holds no valid date';
    }
  };
  const run = (button, action) => busy(button, async () => {
    clearStatus(status);
    try {
      await action();
    } catch (failure) {
      showError(status, failure, 'The clock');
    }
  });

  $('[data-action="read-clock"]').addEventListener('click', (event) => run(event.currentTarget, read));
  $('[data-action="clock-now"]').addEventListener('click', (event) => run(event.currentTarget, async () => {
    const answer = await api.setClock('now');
    showStatus(status, 'ok', `The sign's clock was set to ${shown(answer.setTo)}`);
    await read();
  }));
  $('[data-action="clock-choice"]').addEventListener('click', (event) => run(event.currentTarget, async () => {
    if (!choice.value) {
      showStatus(status, 'error', 'Choose a date and a time first');
      return;
    }
    const when = choice.value.length === 16 ? `${choice.value}:00` : choice.value;
    const answer = await api.setClock(when);
    showStatus(status, 'ok', `The sign's clock was set to ${shown(answer.setTo)}`);
    await read();
  }));
}
