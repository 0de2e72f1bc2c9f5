// The sign's two tests: the display panel and the photo sensor.

import { api } from './api.js';
import { $, busy, showStatus, showError, clearStatus } from './dom.js';

export function setUpTests() {
  const status = $('#tests-status');
  const photo = $('#photo-value');
  $('[data-action="test-display"]').addEventListener('click', (event) => busy(event.currentTarget, async () => {
    clearStatus(status);
    try {
      await api.testDisplay();
      showStatus(status, 'ok', 'The sign took the display test');
    } catch (failure) {
      showError(status, failure, 'The display test');
    }
  }));
  $('[data-action="test-photo"]').addEventListener('click', (event) => busy(event.currentTarget, async () => {
    clearStatus(status);
    try {
      const answer = await api.testPhoto();
      photo.textContent = String(answer.photoSensor);
    } catch (failure) {
      showError(status, failure, 'The photo sensor');
    }
  }));
}
