#!/usr/bin/env python3
"""kestro.exe serve under wine, reached from the Linux side over loopback with the Bearer token,
linked to the Linux kestro-sim over TCP: the configuration is what the Linux kestro read --json
prints, a download into the default data folder (%LOCALAPPDATA%\\kestro, in the test's prefix)
copies every file byte for byte and deletes it on the sign, folder names that Windows would take
for something else are refused, and Ctrl-C during a download cancels it as its Cancel does (the
partial copy kept, the file still on the sign) and ends the server with 0.

usage: serve-exe.py WINE KESTRO_EXE LINUX_KESTRO LINUX_KESTRO_SIM   (WINEPREFIX: the test's own)
"""

import getpass
import http.client
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'support'))
from programs import start, stop  # noqa: E402

TIMEOUT = 30  # seconds: the hard limit on one request or on the server's end


class Api:
    def __init__(self, address, token):
        host, port = address.split(':')
        self.host, self.port, self.token = host, int(port), token

    def request(self, method, path, body=None, token=True):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=TIMEOUT)
        headers = {'Authorization': f'Bearer {self.token}'} if token else {}
        if body is not None:
            headers['Content-Type'] = 'application/json'
            body = json.dumps(body)
        connection.request(method, path, body, headers)
        answer = connection.getresponse()
        text = answer.read().decode()
        connection.close()
        return answer.status, text

    def json(self, method, path, body=None, status=200):
        got, text = self.request(method, path, body)
        assert got == status, f'{method} {path}: {got} {text}'
        return json.loads(text)

    def events(self, operation, until=None):
        """The operation's events (type, data) until it ends, or until until(type, data)."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=TIMEOUT)
        connection.request('GET', f'/api/operations/{operation}/events',
                           headers={'Authorization': f'Bearer {self.token}'})
        answer = connection.getresponse()
        assert answer.status == 200, answer.status
        events, kind, data = [], None, None
        try:
            for raw in answer:
                line = raw.decode().rstrip('\n')
                if line.startswith('event: '):
                    kind = line[len('event: '):]
                elif line.startswith('data: '):
                    data = json.loads(line[len('data: '):])
                elif line == '' and kind:
                    events.append((kind, data))
                    if kind == 'end' or (until and until(kind, data)):
                        break
                    kind, data = None, None
        finally:
            connection.close()
        return events


def main():
    wine, exe, kestro, sim = sys.argv[1:5]
    work = pathlib.Path(tempfile.mkdtemp(prefix='kestro-serve-exe-'))
    processes, made = [], []
    try:
        sign = work / 'sign'
        sign.mkdir()
        # Each stretch of a file comes late, so that Ctrl-C finds a download in flight.
        sim_process, m = start([sim, '--data', str(sign), '--listen', '127.0.0.1:0', '--demo-files', '3',
                                '--fault', 'latency:40@FR'], r'listening on (\S+)')
        processes.append(sim_process)
        target = m.group(1)
        held = {p.name: p.read_bytes() for p in sign.glob('DAT*.CSV')}
        assert len(held) == 3, sorted(held)

        help_text = subprocess.run([wine, exe, 'serve', '--help'], capture_output=True, text=True,
                                   timeout=TIMEOUT, check=True).stdout
        assert '%LOCALAPPDATA%\\kestro' in help_text, f'serve --help names another data folder: {help_text}'

        # No --data: %LOCALAPPDATA%\kestro, which wine keeps in the prefix. The test's folders
        # get a name of their own there, and go when it ends.
        data = pathlib.Path(os.environ['WINEPREFIX'], 'drive_c', 'users', getpass.getuser(), 'AppData', 'Local', 'kestro')
        windows_data = f'C:\\users\\{getpass.getuser()}\\AppData\\Local\\kestro'
        mine = f'serve-exe-{os.getpid()}'
        made.append(data / mine)
        serve, m = start([wine, exe, 'serve'], r'http://(127\.0\.0\.1:\d+)/\?token=(\w+)', timeout=60)
        processes.append(serve)
        api = Api(m.group(1), m.group(2))

        status, text = api.request('GET', '/api/config', token=False)
        assert status == 401, f'no token: {status} {text}'

        # The simulated sign answers one connection at a time: the Linux kestro reads first.
        linux = subprocess.run([kestro, '--tcp', target, 'read', '--json'], capture_output=True, text=True,
                               timeout=TIMEOUT, check=True)
        link = api.json('POST', '/api/link', {'tcp': target})
        assert link['open'] and link['target'] == target, link
        config = api.json('GET', '/api/config')
        assert config == json.loads(linux.stdout), 'GET /api/config differs from kestro read --json'
        print('GET /api/config: what the Linux kestro read --json prints')

        # Names that Windows reads as a device, a drive, a stream or a step up: refused, nothing made.
        def listing():
            return sorted(str(p) for p in data.rglob('*')) if data.exists() else []
        before = listing()
        for name in ('CON', 'aux.csv', f'{mine}/nul', 'a:b', 'ab:c', '..\\x', 'C:\\x', '\\\\server\\share',
                     'x.', 'x '):
            status, text = api.request('POST', '/api/download', {'folder': name})
            assert status == 400, f'folder {name!r}: {status} {text}'
        assert listing() == before, 'a refused folder name made something'
        print('folder names Windows cannot hold: 400, nothing made')

        started = api.json('POST', '/api/download', {'folder': f'{mine}/north-01'}, status=202)
        events = api.events(started['operation'])
        assert events and events[-1][0] == 'end' and events[-1][1]['state'] == 'succeeded', events[-1:]
        summary = api.json('GET', f'/api/operations/{started["operation"]}')
        assert summary['result']['filesCopied'] == 3, summary
        record = summary['result']['record']['sha256']
        assert record.lower().startswith(f'{windows_data}\\{mine}\\north-01\\'.lower()), record
        for name, content in held.items():
            assert (data / mine / 'north-01' / name).read_bytes() == content, f'{name} differs from the sign\'s'
            assert not (sign / name).exists(), f'{name} is still on the sign'
        print(f'download into %LOCALAPPDATA%\\kestro: {len(held)} files byte for byte, each deleted on the sign')

        # Ctrl-C while a file is being copied: the download stops as its Cancel stops it.
        rows = held['DAT00003.CSV'].decode().splitlines(keepends=True)
        (sign / 'DAT00009.CSV').write_text(rows[0] + ''.join(rows[1:] * 12))
        started = api.json('POST', '/api/download', {'folder': f'{mine}/cut'}, status=202)
        api.events(started['operation'], until=lambda kind, data: kind == 'progress' and data.get('bytes', 0) > 0)
        serve.send_signal(signal.SIGINT)
        assert serve.wait(TIMEOUT) == 0, f'kestro.exe serve ended with {serve.returncode} on Ctrl-C'
        assert (data / mine / 'cut' / 'DAT00009.CSV.part').exists(), 'no partial copy kept'
        assert not (data / mine / 'cut' / 'DAT00009.CSV').exists(), 'a cancelled copy was named'
        assert (sign / 'DAT00009.CSV').exists(), 'the file being copied left the sign'
        print('Ctrl-C: the download cancelled mid-file (NAME.part kept, the file on the sign), exit 0')
    finally:
        for process in reversed(processes):
            stop(process)
        for folder in [work] + made:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
