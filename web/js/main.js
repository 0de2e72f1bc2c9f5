// The page: one view per task (one sign, the fleet), each set up once the page has loaded.

import { $ } from './dom.js';
import { linkState } from './state.js';
import { SettingsView } from './settings.js';
import { setUpLink } from './link.js';
import { setUpSign } from './sign.js';
import { setUpClock } from './clock.js';
import { setUpTests } from './tests.js';
import { setUpDownload } from './download.js';
import { setUpFiles } from './files.js';
import { setUpFleet } from './fleet.js';

function setUpViews() {
  const show = () => {
    const wanted = (location.hash || '#sign').slice(1);
    const views = [...document.querySelectorAll('[data-view]')];
    const current = views.find((v) => v.dataset.view === wanted) || views[0];
    for (const view of views) view.hidden = view !== current;
    for (const link of document.querySelectorAll('[data-view-link]')) {
      if (link.dataset.viewLink === current.dataset.view) link.setAttribute('aria-current', 'page');
      else link.removeAttribute('aria-current');
    }
  };
  window.addEventListener('hashchange', show);
  show();
}

function setUp() {
  setUpViews();
  const settings = new SettingsView($('#settings'), { linkOpen: () => linkState.get().open });
  // Everything that talks to the sign waits for a link; the state decides, never a guess.
  linkState.listen((link) => {
    document.body.dataset.link = link.open ? 'open' : 'closed';
    for (const button of document.querySelectorAll('button[data-needs-link]')) {
      if (!button.hasAttribute('aria-busy')) button.disabled = !link.open;
    }
    settings.setLinkOpen(link.open);
  });
  setUpLink();
  setUpSign(settings);
  setUpClock();
  setUpTests();
  setUpDownload();
  setUpFiles(settings);
  setUpFleet();
  settings.load();
}

setUp();
