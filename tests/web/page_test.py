#!/usr/bin/env python3
"""The page in a real Chromium, driven as a user drives it (by labels, roles and the texts on
screen), against `kestro serve` and `kestro-sim`: one server and one simulated sign, the flows in
sequence. axe-core checks every view; the page must not scroll sideways at 1366 x 768 or 800 px.
With --wine, the server is kestro.exe serve under wine (WINEPREFIX: the test's own prefix), and
the flows are those a Windows user meets first: connect, read, download (the views' checks are
the Linux run's: the same files).

usage: page_test.py [--wine WINE] KESTRO KESTRO_SIM AXE_JS [SCREENSHOT_DIR]
"""

import json
import os
import pathlib
import re
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'support'))
from programs import start, stop, windows_path  # noqa: E402

WAIT = 20  # seconds: the hard limit on anything the page should show


class Page:
    def __init__(self, driver, axe_source, shots, views_checked=True):
        self.d = driver
        self.axe_source = axe_source
        self.shots = shots
        self.views_checked = views_checked
        self.wait = WebDriverWait(driver, WAIT, ignored_exceptions=[StaleElementReferenceException])

    # Finding things the way a user names them.
    def labelled(self, text):
        label = self.until(lambda d: [e for e in d.find_elements(By.XPATH, f'//label[normalize-space()="{text}"]') if e.is_displayed()],
                           f'a label "{text}"')[0]
        return self.d.find_element(By.ID, label.get_attribute('for'))

    def named(self, name):
        return self.until(lambda d: [e for e in d.find_elements(By.XPATH, f'//*[@aria-label="{name}"]') if e.is_displayed()],
                          f'a control named "{name}"')[0]

    def button(self, text):
        return self.until(lambda d: [e for e in d.find_elements(By.XPATH, f'//button[normalize-space()="{text}"] | //a[normalize-space()="{text}"]')
                                     if e.is_displayed()], f'a button "{text}"')[0]

    def region(self, heading):
        return self.d.find_element(By.XPATH, f'//section[@aria-labelledby=//h2[normalize-space()="{heading}"]/@id]')

    def until(self, condition, what):
        try:
            return self.wait.until(condition)
        except TimeoutException:
            raise AssertionError(f'waited {WAIT} s for {what}') from None

    def see(self, text, within=None, what=None):
        """Waits until text is visible (in the element within, or anywhere)."""
        def visible(d):
            root = within or d.find_element(By.TAG_NAME, 'body')
            return text in root.text
        self.until(visible, what or f'"{text}" on the page')

    def enabled(self, element):
        self.until(lambda d: element.is_enabled(), f'{element.text or element.get_attribute("aria-label")} to be enabled')
        return element

    # The checks every view gets (a third of the run under wine, where the page's files are the
    # same ones: checked in the run against the Linux server only).
    def check_view(self, name):
        if not self.views_checked:
            return
        self.d.execute_script(self.axe_source)
        violations = self.d.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'axe.run(document, {resultTypes: ["violations"]}).then(r => done(r.violations.map('
            'v => ({id: v.id, help: v.help, nodes: v.nodes.map(n => n.target.join(" "))}))));')
        assert not violations, f'axe-core on the view "{name}": {json.dumps(violations, indent=1)}'
        for width, height in ((1366, 768), (800, 900)):
            self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                   {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
            overflow = self.d.execute_script(
                'return document.documentElement.scrollWidth - document.documentElement.clientWidth')
            assert overflow <= 0, f'the view "{name}" scrolls sideways by {overflow} px at {width} px'
        self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': 1366, 'height': 768, 'deviceScaleFactor': 1, 'mobile': False})

    def shot(self, name, element=None, width=1366):
        """A screenshot for the README: the whole page, or one element of it."""
        if not self.shots:
            return
        height = self.d.execute_script('return document.documentElement.scrollHeight')
        self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
        path = str(self.shots / f'page-{name}.png')
        if element is not None:
            self.d.execute_script('arguments[0].scrollIntoView()', element)
            element.screenshot(path)
        else:
            self.d.save_screenshot(path)
        self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': 1366, 'height': 768, 'deviceScaleFactor': 1, 'mobile': False})


def open_browser(work, wait=WAIT):
    """Headless Chromium at 1366 x 768 with a profile of its own under work, its log kept."""
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    for flag in ('--headless=new', '--no-sandbox', '--disable-dev-shm-usage', '--window-size=1366,768',
                 '--disable-gpu', f'--user-data-dir={work / "browser"}', '--lang=en-GB'):
        options.add_argument(flag)
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'), options=options)
    driver.set_script_timeout(wait)
    driver.set_page_load_timeout(wait)
    return driver


def close_browser(driver):
    """Quits the browser, first passing on the page's own errors from its log."""
    try:
        for entry in driver.get_log('browser'):
            if entry['level'] == 'SEVERE':
                sys.stderr.write(f'[browser] {entry["message"]}\n')
    except Exception:  # noqa: BLE001 - the log is a help, not a check
        pass
    driver.quit()


def run_flows(driver, shots, failure_shot, flows):
    """Runs flows(); a failure leaves a screenshot of the page as it stood."""
    try:
        flows()
    except Exception:
        if shots:
            driver.save_screenshot(str(shots / failure_shot))
        raise


def tear_down(driver, processes, work):
    """Closes the browser, stops the programs (the last started first), removes the work folder."""
    if driver is not None:
        close_browser(driver)
    for process in reversed(processes):
        stop(process)
    shutil.rmtree(work, ignore_errors=True)


def choose(select_element, text):
    Select(select_element).select_by_visible_text(text)


def main():
    args = sys.argv[1:]
    wine = None
    if args[:1] == ['--wine']:
        wine, args = args[1], args[2:]
    kestro, sim, axe = args[:3]
    shots = pathlib.Path(args[3]) if len(args) > 3 and args[3] else None
    if shots:
        shots.mkdir(parents=True, exist_ok=True)
    work = pathlib.Path(tempfile.mkdtemp(prefix='kestro-page-'))
    processes = []
    driver = None
    try:
        sign = work / 'sign'
        sign.mkdir()
        # The first three reads of the factory block go unanswered: a silent sign, once (not for
        # the run under wine, which reads once). Each stretch of a file comes late, so that the
        # bars can be seen moving.
        faults = ['--fault', 'latency:40@FR'] + ([] if wine else ['--fault', 'silent:3@RF'])
        sim_process, m = start([sim, '--data', str(sign), '--listen', '127.0.0.1:0', '--demo-files', '3'] + faults,
                               r'listening on (\S+):(\d+)')
        processes.append(sim_process)
        sim_host, sim_port = m.group(1), m.group(2)
        if wine:
            serve_args = [wine, kestro, 'serve', '--data', windows_path(work / 'data')]
        else:
            serve_args = [kestro, 'serve', '--data', str(work / 'data')]
        if os.environ.get('KESTRO_WEB_FOLDER'):
            serve_args += ['--web-folder', os.environ['KESTRO_WEB_FOLDER']]
        # wine takes a few seconds more to start in its prefix. No system bus, whatever this
        # machine has: the Bluetooth buttons meet "no radio" here.
        serve_env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=f'unix:path={work / "no-system-bus"}')
        serve_process, m = start(serve_args, r'(http://\S+/\?token=\S+)', timeout=60 if wine else 15,
                                 env=serve_env)
        processes.append(serve_process)
        address = m.group(1)

        driver = open_browser(work)
        page = Page(driver, pathlib.Path(axe).read_text(), shots, views_checked=not wine)

        if wine:
            run_flows(driver, shots, 'failure.png',
                      lambda: windows_flows(page, driver, address, sim_host, sim_port, work))
        else:
            run_flows(driver, shots, 'failure.png',
                      lambda: flows(page, driver, address, sim_host, sim_port, sign, work))
        print('page test: every flow passed')
    finally:
        tear_down(driver, processes, work)


def flows(page, driver, address, sim_host, sim_port, sign, work):
    open_page(page, driver, address)
    page.shot('start')
    bluetooth_flow(page, driver)
    connect(page, driver, sim_host, sim_port)

    # A silent sign: the read fails with the tool's code, its meaning and the advice.
    read = page.enabled(page.button('Read Config'))
    read.click()
    status = page.region('The sign')
    page.see('Read Config Error', status)
    page.see('Error 0X42', status)
    page.see('Advice:', status)
    page.see('check that it is the sign', status)
    assert read.is_enabled(), 'a failed read left its button disabled'
    assert not driver.find_elements(By.CSS_SELECTOR, 'button[aria-busy="true"]'), 'a spinner still turns'
    page.check_view('a silent sign')
    page.shot('silent-sign', status)

    # The next read arrives.
    read_config(page, driver)
    page.shot('read')

    # The radar range, from the keyboard: changed and marked, sent, read back.
    range_list = page.labelled('Range')
    range_group = driver.find_element(By.XPATH, '//fieldset[legend/span[normalize-space()="Range"]]')
    range_list.send_keys('3')
    page.see('Changed, not sent', range_group)
    send = page.named('Range Setting')
    send.send_keys(Keys.ENTER)
    page.see('Sent; the sign holds it (read back)', range_group)
    assert 'Changed, not sent' not in range_group.text
    assert Select(page.labelled('Range')).first_selected_option.text == '3'
    page.check_view('a group sent')

    # The clock: set to this computer's time, read back, the difference shown.
    clock = page.region('Clock')
    page.button("Set to this computer's time").click()
    page.see("The sign's clock was set to", clock)
    page.until(lambda d: d.find_element(By.ID, 'sign-time').text != 'Not read yet', "the sign's time")
    difference = driver.find_element(By.ID, 'time-difference').text
    assert 'None' in difference or 'The sign is' in difference, difference

    # The two tests.
    tests = page.region('Tests')
    page.button('Test the display panel').click()
    page.see('The sign took the display test', tests)
    page.button('Read the photo sensor').click()
    page.until(lambda d: re.fullmatch(r'\d+', d.find_element(By.ID, 'photo-value').text), 'a photo sensor reading')
    page.shot('clock-tests', clock)

    download_three(page, driver, work)
    cancel_download(page, driver, sign, work)
    folder_flows(page, driver, work)
    apply_flow(page, driver, work)

    # Disconnect: everything that needs the sign waits again.
    page.button('Disconnect').click()
    page.see('Not connected', driver.find_element(By.ID, 'link-pill'))
    page.until(lambda d: not page.named('Range Setting').is_enabled(), 'the Setting buttons to wait for a link')


def windows_flows(page, driver, address, sim_host, sim_port, work):
    """Against kestro.exe serve under wine: connect, read, download into its data folder."""
    open_page(page, driver, address)
    connect(page, driver, sim_host, sim_port)
    read_config(page, driver)
    download_three(page, driver, work)


def open_page(page, driver, address):
    """Getting in: the address with the token, then the page without it."""
    driver.get(address)
    page.until(lambda d: '/ui/' in d.current_url and 'token' not in d.current_url, 'the page without the token')
    page.see('Range', what="the settings' groups from the schema")
    page.check_view('not connected')


def connect(page, driver, sim_host, sim_port):
    """Connect over TCP, by the labels the desktop tool gives."""
    driver.find_element(By.XPATH, '//label[normalize-space()="NetWork"]').click()
    ip = page.labelled('IP Addr:')
    ip.clear()
    ip.send_keys(sim_host)
    port = page.labelled('Port:')
    port.clear()
    port.send_keys(sim_port + Keys.ENTER)  # Enter in the form connects, as the keyboard would
    page.see(f'Connected to {sim_host}:{sim_port}')
    pill = driver.find_element(By.ID, 'link-pill')
    assert 'Connected' in pill.text


def read_config(page, driver):
    """Read Config: the identity from the factory block and every group filled."""
    page.enabled(page.button('Read Config')).click()
    status = page.region('The sign')
    page.see('Read Config OK', status)
    page.see('Led Panel', status)
    page.see('Waring', status)
    assert Select(page.labelled('Range')).first_selected_option.text == '8'
    page.check_view('read')


def bluetooth_flow(page, driver):
    """BlueTooth without a radio: each button says why, in the desktop tool's words where it has
    them, and stays usable; from the keyboard as with the mouse."""
    driver.find_element(By.XPATH, '//label[normalize-space()="BlueTooth"]').click()
    link = page.region('Link')
    search = page.button('Search Kestro')
    search.click()
    page.see('请先查找本机蓝牙设备', link)
    page.see('Press "Find Local" first', link)
    find = page.button('Find Local')
    find.send_keys(Keys.ENTER)
    page.see('No Bluetooth radio: this computer has no Bluetooth stack', link)
    page.until(lambda d: find.is_enabled(), 'Find Local to be usable again')
    assert not driver.find_elements(By.CSS_SELECTOR, 'button[aria-busy="true"]'), 'a spinner still turns'
    search.send_keys(Keys.ENTER)
    page.see('请先查找本机蓝牙设备', link)
    page.see('No Bluetooth radio: this computer has no Bluetooth stack', link)
    assert search.is_enabled()
    page.button('Connection').click()
    page.see('Please Find Kestro', link)
    assert page.button('Connection').is_enabled()
    page.check_view('bluetooth without a radio')
    page.shot('bluetooth', link)


def download_three(page, driver, work):
    """Download three files: both bars move, then the summary says what the closing box says."""
    download = page.region('Download')
    folder = page.labelled('Download Folder')
    folder.clear()
    folder.send_keys('north-01')
    driver.execute_script(
        'window.barValues = {"file-bar": [], "total-bar": []};'
        'new MutationObserver(ms => ms.forEach(m => window.barValues[m.target.id].push(m.target.value)))'
        '.observe(document.getElementById("download-progress"), {attributes: true, subtree: true, attributeFilter: ["value"]});')
    page.button('DownLoad').click()
    page.see('Download finished', download)
    page.see('Echo: Data DownLoad OK', download)
    page.see('Files copied: 3 of 3', download)
    page.see('Record: kestro-download-', download)
    bars = driver.execute_script('return window.barValues')
    assert len({v for v in bars['file-bar'] if 0 < v < 100}) >= 1, f'the file bar never moved: {bars}'
    assert len(set(bars['total-bar'])) >= 3, f'the total bar did not move: {bars}'
    copied = sorted(p.name for p in (work / 'data' / 'north-01').glob('DAT*.CSV'))
    assert copied == ['DAT00001.CSV', 'DAT00002.CSV', 'DAT00003.CSV'], copied
    page.check_view('download summary')
    page.shot('download', download)


def cancel_download(page, driver, sign, work):
    """Cancel a download: new files on the sign, Cancel once the first stretch is in."""
    download = page.region('Download')
    folder = page.labelled('Download Folder')
    # Files of some 60 stretches each, so that Cancel comes while one is being copied.
    rows = (work / 'data' / 'north-01' / 'DAT00003.CSV').read_text().splitlines(keepends=True)
    for n in range(4, 7):
        (sign / f'DAT0000{n}.CSV').write_text(rows[0] + ''.join(rows[1:] * 12))
    folder.clear()
    folder.send_keys('north-02')
    page.button('DownLoad').click()
    page.until(lambda d: d.find_element(By.ID, 'file-bar').get_attribute('value') not in ('0', None), 'the file bar to move')
    page.named('Cancel the download').click()
    page.see('Download cancelled', download)
    page.see('Files copied: 0 of', download)
    assert page.button('DownLoad').is_enabled()
    left = sorted(p.name for p in sign.glob('DAT*.CSV'))
    assert 'DAT00004.CSV' in left, f'the file being copied left the sign: {left}'
    assert (work / 'data' / 'north-02' / 'DAT00004.CSV.part').exists(), 'no partial copy kept'
    page.check_view('download cancelled')



def folder_flows(page, driver, work):
    download = page.region('Download')
    checked = page.labelled('Folder to check')
    checked.clear()
    checked.send_keys('north-01')
    # Verify the folder, and open its report in a new tab: one period, then split at a date
    # between the folder's first and last.
    page.button('Verify').click()
    page.see('Every file holds: 3 of 3', download)
    dates = sorted({line.split(',')[0] for f in (work / 'data' / 'north-01').glob('DAT*.CSV')
                    for line in f.read_text().splitlines()[1:] if line})
    assert len(dates) > 1, dates
    split = page.labelled('Split at (the date the display was switched on)')
    for date in ('', dates[len(dates) // 2]):
        driver.execute_script('arguments[0].value = arguments[1];', split, date)
        before = set(driver.window_handles)
        page.button('Report').click()
        page.until(lambda d: len(set(d.window_handles) - before) == 1, 'the report in a new tab')
        main_window = driver.current_window_handle
        driver.switch_to.window((set(driver.window_handles) - before).pop())
        page.until(lambda d: 'report' in d.current_url and d.find_elements(By.TAG_NAME, 'h1'), "the report's page")
        assert ('split=' + date in driver.current_url) == bool(date), driver.current_url
        compared = 'Before and after' in [h.text for h in driver.find_elements(By.TAG_NAME, 'h2')]
        assert compared == bool(date), f'split {date!r}: comparison shown {compared}'
        # Its own styles apply under the server's policy (a refusal is a SEVERE log entry).
        refused = [e['message'] for e in driver.get_log('browser') if 'Content Security Policy' in e['message']]
        assert not refused, refused
        driver.close()
        driver.switch_to.window(main_window)


def apply_flow(page, driver, work):
    # Apply a settings file through its preview: change two groups, send one of them.
    saved = json.loads(driver.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'fetch("/api/config/file").then(r => r.text()).then(done);'))
    saved['settings']['cutSpeed'] = 150
    saved['settings']['radar']['cosVertical'] = 12
    settings_file = work / 'north-settings.json'
    settings_file.write_text(json.dumps(saved))
    files = page.region('Settings files')
    page.labelled('Settings file to apply').send_keys(str(settings_file))
    page.button('Preview').click()
    page.see('Apply Config', files)
    page.see('Cut Speed', files)
    page.see('150', files)
    page.check_view('apply preview')
    page.shot('apply-preview', files)
    page.named('Apply Cos Vertical').click()  # leave the vertical cosine as the sign has it
    page.button('Apply').click()
    page.see('Every setting applied took; the sign was read back', files)
    page.see('Backup:', files)
    page.until(lambda d: Select(page.labelled('Cut Speed')).first_selected_option.text == '150', 'the cut speed read back')
    assert Select(page.labelled('Cos Vertical')).first_selected_option.text != '12', 'an unchecked group was sent'
    page.check_view('applied')


if __name__ == '__main__':
    main()
