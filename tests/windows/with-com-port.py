#!/usr/bin/env python3
"""Runs a command with a COM port of the wine prefix mapped to a fresh pseudo-terminal whose
other end echoes every byte back: with-com-port.py PREFIX COMn COMMAND...
The command finds the port's name in KESTRO_TEST_COM."""
import os
import re
import select
import subprocess
import sys
import threading


def echo(master, stop):
    while not stop.is_set():
        ready, _, _ = select.select([master], [], [], 0.1)
        if not ready:
            continue
        try:
            data = os.read(master, 4096)
        except OSError:
            continue  # the port was closed; it may be opened again
        os.write(master, data)


def main():
    prefix, port, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    if not re.fullmatch(r"COM[1-9][0-9]?", port) or not os.path.isdir(prefix):
        sys.exit("usage: with-com-port.py PREFIX COMn COMMAND...")
    master, slave = os.openpty()
    link = os.path.join(prefix, "dosdevices", port.lower())
    os.makedirs(os.path.dirname(link), exist_ok=True)
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.ttyname(slave), link)
    stop = threading.Event()
    thread = threading.Thread(target=echo, args=(master, stop), daemon=True)
    thread.start()
    try:
        return subprocess.call(command, env=dict(os.environ, KESTRO_TEST_COM=port))
    finally:
        stop.set()
        thread.join()
        os.remove(link)


if __name__ == "__main__":
    sys.exit(main())
