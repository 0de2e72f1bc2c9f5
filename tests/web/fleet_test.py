#!/usr/bin/env python3
"""The Fleet view in a real Chromium against `kestro serve --inventory` and twelve `kestro-sim`
signs (nine good, one silent, one without a listener, one refusing a read): one server and the
simulators shared by every check, driven by the labels and texts a user sees. A second window
opened during a run sees it live; axe-core checks the view; no sideways scroll at 1366 x 768 or
800 px.

usage: fleet_test.py KESTRO KESTRO_SIM AXE_JS [SCREENSHOT_DIR]
"""

import concurrent.futures
import json
import os
import pathlib
import socket
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from page_test import Page, open_browser, run_flows, start, tear_down  # noqa: E402  (the page test's helpers)

GOOD = 9


def free_closed_port():
    """A loopback port nothing listens on."""
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def main():
    kestro, sim, axe = sys.argv[1:4]
    shots = pathlib.Path(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[4] else None
    if shots:
        shots.mkdir(parents=True, exist_ok=True)
    work = pathlib.Path(tempfile.mkdtemp(prefix='kestro-fleet-page-'))
    processes = []
    driver = None
    try:
        # The simulators start side by side.
        names = [f'sign-{i}' for i in range(GOOD)] + ['silent', 'bad-file']

        def launch(index):
            name = names[index]
            data = work / name
            data.mkdir()
            # Each stretch comes a little late, so that the rows are seen running.
            args = [sim, '--data', str(data), '--listen', '127.0.0.1:0', '--fault', 'latency:60@FR']
            if name == 'silent':
                args += ['--demo-files', '1', '--fault', 'silent']
            elif name == 'bad-file':
                args += ['--demo-files', '2', '--fault', 'read-fail:512@DAT00002.CSV']
            else:
                args += ['--demo-files', str(1 + index % 3)]
            return start(args, r'listening on (\S+):(\d+)')

        with concurrent.futures.ThreadPoolExecutor(len(names)) as pool:
            futures = [pool.submit(launch, i) for i in range(len(names))]
        failures = [f.exception() for f in futures if f.exception()]
        processes.extend(f.result()[0] for f in futures if not f.exception())
        if failures:
            raise failures[0]
        signs = {}
        lines = []
        for name, future in zip(names, futures):
            signs[name] = (work / name, future.result()[1].group(2))
            lines.append(f'{name} tcp:127.0.0.1:{signs[name][1]}')
        lines.append(f'gone tcp:127.0.0.1:{free_closed_port()}')
        inventory = work / 'inventory.txt'
        inventory.write_text('\n'.join(lines) + '\n')
        # Each good sign's files as they are before the download, to compare byte for byte.
        held = {name: {f.name: f.read_bytes() for f in data.glob('DAT*.CSV')} for name, (data, _) in signs.items()}

        serve_args = [kestro, 'serve', '--data', str(work / 'data'), '--inventory', str(inventory)]
        if os.environ.get('KESTRO_WEB_FOLDER'):
            serve_args += ['--web-folder', os.environ['KESTRO_WEB_FOLDER']]
        serve_process, m = start(serve_args, r'(http://\S+/\?token=\S+)')
        processes.append(serve_process)
        address = m.group(1)

        driver = open_browser(work)
        page = Page(driver, pathlib.Path(axe).read_text(), shots)
        run_flows(driver, shots, 'fleet-failure.png',
                  lambda: flows(page, driver, address, kestro, signs, held, work))
        print('fleet page test: every check passed')
    finally:
        tear_down(driver, processes, work)


def row(driver, name):
    return driver.find_element(By.CSS_SELECTOR, f'tr[data-sign="{name}"]')


def flows(page, driver, address, kestro, signs, held, work):
    driver.get(address)
    page.until(lambda d: '/ui/' in d.current_url, 'the page')
    driver.find_element(By.XPATH, '//nav//a[normalize-space()="Fleet"]').click()
    fleet = page.region('Fleet')
    page.see('12 signs from', fleet)
    page.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, '#fleet-rows tr')) == 12, 'twelve rows')
    page.see('not run yet', fleet)

    # Every row's state as it changes, from before the run starts.
    driver.execute_script(
        'window.states = {};'
        'new MutationObserver(ms => ms.forEach(m => { const s = m.target.dataset.sign;'
        ' (window.states[s] = window.states[s] || []).push(m.target.dataset.state); }))'
        '.observe(document.getElementById("fleet-rows"), {attributes: true, subtree: true, attributeFilter: ["data-state"]});')

    # Every sign, four at once: a download into traffic/NAME/. The silent sign fails on its own
    # (some 8 s of unanswered attempts), well within its time.
    page.named('Choose every sign').click()
    page.see('all 12 signs', fleet)
    for label, value in (('Signs at once', '4'), ('Time per sign (s)', '30'), ('Download folder', 'traffic')):
        field = page.labelled(label)
        field.clear()
        field.send_keys(value)
    first = driver.current_window_handle
    page.button('Download').click()
    page.see('Run 1 started', fleet)

    # A second window, opened while the run goes, sees it live: the silent sign is still in it,
    # and a second run on it is refused there, naming the run.
    driver.switch_to.new_window('window')
    driver.get(address.split('?')[0] + 'ui/#fleet')
    second = Page(driver, page.axe_source, None)
    other = second.region('Fleet')
    second.until(lambda d: row(d, 'silent').get_attribute('data-state') in ('queued', 'running'), 'the silent sign in the run, in the second window')
    row(driver, 'silent').find_element(By.CSS_SELECTOR, 'input[type="checkbox"]').click()
    second.button('Read').click()
    second.see('Read: silent is in run 1, still running', other)
    second.until(lambda d: row(d, 'silent').get_attribute('data-state') == 'failed', 'the silent sign to end, live in the second window')
    driver.close()
    driver.switch_to.window(first)

    page.see('Run 1 ended: 9 ok, 3 failed', fleet)
    states = driver.execute_script('return window.states')
    for i in range(GOOD):
        seen = states.get(f'sign-{i}', [])
        assert 'running' in seen and seen[-1] == 'ok', f'sign-{i} went {seen}'
    # The three failures, each with its reason.
    for name, state, reason in (('silent', 'failed', 'Code 0X42: Error 0X42: no complete reply arrived'),
                                ('gone', 'no link', 'Connection refused'),
                                ('bad-file', 'failed', 'Code 0X48: DAT00002.CSV: read failed: Error 0X48')):
        text = row(driver, name).text
        assert state in text and reason in text, f'{name}: {text!r}'
    failed = [r.get_attribute('data-sign') for r in driver.find_elements(By.CSS_SELECTOR, '#fleet-rows tr')
              if r.get_attribute('data-state') != 'ok']
    assert sorted(failed) == ['bad-file', 'gone', 'silent'], failed
    for i in range(GOOD):
        for file, content in held[f'sign-{i}'].items():
            assert (work / 'data' / 'traffic' / f'sign-{i}' / file).read_bytes() == content, f'sign-{i}/{file}'

    # The run's JSON Lines, as kestro fleet --json prints them: one per sign.
    lines = page.named('JSON Lines of run 1')
    text = driver.execute_async_script(
        'const done = arguments[arguments.length - 1]; fetch(arguments[0]).then(r => r.text()).then(done);',
        lines.get_attribute('href'))
    objects = [json.loads(line) for line in text.splitlines()]
    assert len(objects) == 12 and sum(o['ok'] for o in objects) == GOOD, text

    # Compare with a settings file saved from one sign, after another sign's range changed.
    depot = work / 'depot.json'
    subprocess.run([kestro, '--tcp', f'127.0.0.1:{signs["sign-0"][1]}', 'config', 'save', str(depot)], check=True,
                   capture_output=True, timeout=20)
    subprocess.run([kestro, '--tcp', f'127.0.0.1:{signs["sign-3"][1]}', 'set', 'radar', 'range', '3'], check=True,
                   capture_output=True, timeout=20)
    page.labelled('Settings file for compare and apply').send_keys(str(depot))
    page.see('Chosen: depot.json', fleet)
    page.named('Choose every sign').click()  # none
    for i in range(GOOD):
        row(driver, f'sign-{i}').find_element(By.CSS_SELECTOR, 'input[type="checkbox"]').click()
    page.see('9 of 12 signs', fleet)
    page.button('Compare with the settings file').click()
    page.see('Run 2 ended: 9 ok, 0 failed', fleet)
    for i in range(GOOD):
        text = row(driver, f'sign-{i}').text
        assert ('differs' in text) == (i == 3) and ('matches' in text) == (i != 3), f'sign-{i}: {text!r}'
    page.check_view('fleet')
    page.shot('fleet', None)

    # A sign's own report and the fleet's, each in a new tab.
    for opener, heading in ((lambda: page.named('Report of sign-1').click(), 'Traffic report'),
                            (lambda: page.button('Fleet report').click(), 'Fleet traffic report')):
        before = set(driver.window_handles)
        opener()
        page.until(lambda d: len(set(d.window_handles) - before) == 1, f'"{heading}" in a new tab')
        driver.switch_to.window((set(driver.window_handles) - before).pop())
        page.until(lambda d: [h for h in d.find_elements(By.TAG_NAME, 'h1') if h.text == heading], f'the page "{heading}"')
        if heading == 'Fleet traffic report':
            cells = [r.text for r in driver.find_elements(By.CSS_SELECTOR, 'tbody th')]
            assert cells == [f'sign-{i}' for i in range(GOOD)] + ['silent', 'bad-file', 'gone'], cells
        driver.close()
        driver.switch_to.window(first)


if __name__ == '__main__':
    main()
