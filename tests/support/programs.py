"""Programs a Python test starts: kestro-sim, kestro serve (here or under wine), each ready once
it prints its readiness line."""

import pathlib
import re
import subprocess
import sys
import threading


def start(args, pattern, timeout=15, env=None):
    """Starts a program and waits for its readiness line; returns (process, match). Its output
    goes on to this one's standard error, each line named by the program."""
    process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    found = {}
    ready = threading.Event()
    # Under wine the program is the second argument.
    name = pathlib.Path(args[1] if len(args) > 1 and args[1].lower().endswith('.exe') else args[0]).name

    def read():
        for line in process.stdout:
            if 'match' not in found:
                m = re.search(pattern, line)
                if m:
                    found['match'] = m
                    ready.set()
            sys.stderr.write(f'[{name}] {line}')
        ready.set()

    threading.Thread(target=read, daemon=True).start()
    if not ready.wait(timeout) or 'match' not in found:
        process.kill()
        raise RuntimeError(f'{name} did not get ready')
    return process, found['match']


def stop(process, timeout=10):
    """Ends a program started above (SIGTERM, then SIGKILL)."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def windows_path(path):
    """The Windows name of a Linux path under wine: drive Z: is the root."""
    return 'Z:' + str(pathlib.Path(path).resolve()).replace('/', '\\')
