#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/seeds/<target>/ (run from anywhere).
Each seed is a valid input that reaches the decoding the target is for; the fuzzer mutates
from there. Seeds of targets not listed here are kept by hand."""
import json
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def crc16(data):
    # CRC-16, polynomial 0x1021, MSB first, init 0x50A5, no final XOR.
    crc = 0x50A5
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def payload(command, data=b"", kind=0x10, declared=None):
    name = command.encode().ljust(4, b"\0")
    length = len(data) if declared is None else declared
    body = bytes([kind]) + name + struct.pack("<H", length) + data
    return struct.pack("<H", 2 + len(body)) + body


def frame(p):
    return b"Y$ZR" + p + struct.pack(">H", crc16(p)) + b"\0\0\0\0"


def reply(status, body=b""):
    r = struct.pack("<H", 3 + len(body)) + bytes([status]) + body
    return r + struct.pack(">H", crc16(r))


def write(target, name, data):
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunks(data, size):
    out = b""
    for at in range(0, len(data), size):
        piece = data[at:at + size]
        out += bytes([len(piece)]) + piece
    return out


FACTORY = bytes.fromhex("02026301000200002C0184030100050031323334 0000".replace(" ", ""))
WORK = bytes.fromhex(
    "00010101010100000107000900 1E0000010B1E0D1E280000010F0011001E000000140018003200"
    "0001000000003200007800000001000201060600 0A0002460000006400200364002003"
    "0000000000000000".replace(" ", ""))
RADAR = bytes.fromhex("4F084B00191900000000")
assert len(FACTORY) == 22 and len(WORK) == 82 and len(RADAR) == 10

# Every request the tool sends, with plausible data.
FR = lambda name, offset, count: payload(
    "FR", name.encode() + struct.pack("<IH", offset, count), 0x00, len(name))
REQUESTS = {
    "rf": payload("RF"), "rw": payload("RW"), "rr": payload("RR"),
    "wbs": payload("WBS", bytes([1, 7, 0, 9, 0, 30, 0] * 4 + [1, 0, 0, 0, 0, 50, 0])),
    "wbd": payload("WBD", bytes([0, 1, 1, 1, 1, 1, 0, 0])),
    "wbb": payload("WBB", bytes([1, 70])),
    "wbm": payload("WBM", bytes([2, 10, 1, 6, 0, 6])),
    "rbt": payload("RBT"),
    "wbt": payload("WBT", bytes([0x07, 0xE8, 3, 15, 14, 5, 9])),
    "wac": payload("WAC", bytes([0xA5])), "wal": payload("WAL", bytes([3])),
    "war": payload("WAR", bytes([1])), "wad": payload("WAD", bytes([0, 5, 0, 120])),
    "otd": payload("OTD"), "otp": payload("OTP"),
    "wrr": payload("WrR", bytes([2])), "wrt": payload("WrT", b"F"),
    "wrh": payload("WrH", bytes([25])), "wrs": payload("WrS", b"M"),
    "wrd": payload("WrD", b"A"), "wrv": payload("WrV", bytes([25])),
    "fla": payload("FLA", b"/", 0x00),
    "fr-list": FR("\\DirList.Tmp", 0, 60),
    "fr-file": FR("DAT00001.CSV", 512, 188),
    "fd": payload("FD", b"DAT00002.CSV", 0x00),
}


def sim_seeds():
    t = "sim_frame_finder_fuzz"
    # Repair mode (bit 0), no faults: one request per seed, and the whole download in one.
    for name, p in REQUESTS.items():
        write(t, "repair-" + name, bytes([1, 0, len(p)]) + p)
    download = b"".join(bytes([len(REQUESTS[k])]) + REQUESTS[k]
                        for k in ("fla", "fr-list", "fr-file", "fd", "rw", "wbt", "rbt"))
    write(t, "repair-download", bytes([1 | 4, 0]) + download)
    # With faults: kind, value (FF: none), target index (see the harness).
    faults = bytes([3, 1, 255, 1,  6, 3, 4,  7, 0, 8])
    write(t, "repair-faults", bytes([1]) + faults + download)
    write(t, "repair-silent-split", bytes([1, 2, 0, 1, 0, 4, 20, 0]) + download)
    # Raw mode: frames on the wire as the links send them, cut into pieces.
    wire = b""
    for k in ("rw", "wrr", "fla", "fr-list", "fd"):
        f = frame(REQUESTS[k])
        wire += f + b"\0" * ((30 - len(f) % 30) % 30)
    write(t, "raw-socket", bytes([0, 0]) + chunks(wire, 17))
    write(t, "raw-greeting", bytes([2, 0]) + chunks(b"hello\0" + wire, 40))
    bad = bytearray(frame(REQUESTS["rr"]))
    bad[-5] ^= 0xFF
    write(t, "raw-bad-crc", bytes([0, 0]) + chunks(b"\xFFY$Z" + bytes(bad) + frame(REQUESTS["rf"]), 9))


def reply_scan_seeds():
    t = "reply_scan_fuzz"
    ok = reply(0)
    # byte 0: bit 6 socket drop; low 5 bits: n - 3.
    write(t, "status-socket", bytes([0x40]) + chunks(ok, 5))
    write(t, "status-serial", bytes([0x00]) + chunks(ok, 2))
    write(t, "stray-then-reply", bytes([0x40]) + chunks(b"\xFF" + ok, 3))
    write(t, "wrong-length-then-reply", bytes([0x40]) + chunks(bytes.fromhex("040000E515") + ok, 4))
    write(t, "bad-crc-then-reply", bytes([0x40]) + chunks(bytes.fromhex("030000E516") + ok, 5))
    write(t, "radar-block", bytes([0x40 | 10]) + chunks(reply(0, RADAR), 6))
    write(t, "factory-block", bytes([22]) + chunks(reply(0, FACTORY), 25))
    write(t, "clock", bytes([0x40 | 7]) + chunks(b"\0\0" + reply(0, bytes.fromhex("07E8030F0E0509")), 4))


def block_seeds():
    t = "config_blocks_fuzz"
    write(t, "fresh-sign", FACTORY + WORK + RADAR)
    write(t, "zeros", bytes(114))
    write(t, "ones", b"\xFF" * 114)
    work = bytearray(WORK)
    work[9], work[11], work[52], work[54], work[61] = 24, 24, 3, 2, 2
    write(t, "end-of-day-and-names", FACTORY + bytes(work) + b"so\x09\x00\x1e\x1e" + bytes(4))


def state_seeds():
    t = "sim_state_file_fuzz"
    state = {"clockOffset": 0, "displayTests": 0, "factory": FACTORY.hex(" ").upper(),
             "farDistance": 120, "nearDistance": 5, "radar": RADAR.hex(" ").upper(),
             "recordMode": 1, "targetType": 70, "work": WORK.hex(" ").upper()}
    write(t, "fresh", (json.dumps(state, indent=2) + "\n").encode())
    state.update(clockOffset=-86400, displayTests=4294967295, targetType=83)
    write(t, "limits", json.dumps(state).encode())
    write(t, "not-ours", b'{"name": "x", "list": [1, 2, {"a": null}]}')


def profile_seeds():
    t = "profile_text_fuzz"
    written = (b"[Communications]\nType=3\n[BlueTooth]\nHost= \nDevice= \n[RS232]\n"
               b"Port=/dev/ttyUSB0\nDelay=50\n[NewWork]\nIP=192.168.2.1\nPort=8000\n")
    # byte 0: key (0-7) and value (times 8): see the harness.
    write(t, "as-written", bytes([3]) + written)
    write(t, "windows", bytes([5 + 8 * 4]) + b"\xEF\xBB\xBF; from a PC\r\n" +
          written.replace(b"\n", b"\r\n").replace(b"Type=3", b"TYPE = \"1\" "))
    write(t, "no-final-line-end", bytes([4 + 8 * 3]) + written.rstrip(b"\n"))
    write(t, "binary", bytes([0]) + b"\x00\xff[RS232\r\r]\n=\n[rs232]\nport=COM1\x00\n")
    write(t, "empty", bytes([6 + 8 * 5]))


def serial_port_info_seeds():
    t = "serial_port_info_fuzz"
    # Fields joined by 0x00: announcement, idVendor, idProduct, manufacturer, product, serial,
    # udev's record.
    join = lambda *fields: b"\0".join(fields)
    write(t, "ftdi", join(b"/dev/pts/3\n", b"0403\n", b"6001\n", b"FTDI\n",
                          b"FT232R USB UART\n", b"A50285BI\n",
                          b"S:serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
                          b"E:ID_VENDOR_FROM_DATABASE=Future Technology Devices International, Ltd\n"
                          b"E:ID_MODEL_FROM_DATABASE=FT232 Serial (UART) IC\nG:systemd\n"))
    write(t, "product-only", join(b"/dev/pts/12\nmore\n", b"1a86\n", b"7523\n", b"",
                                  b"USB Serial\n", b"",
                                  b"I:1234\nE:ID_VENDOR_FROM_DATABASE=QinHeng Electronics\n"
                                  b"E:ID_MODEL_FROM_DATABASE=CH340 serial converter\n"
                                  b"E:=x\nE:NOEQUALS\nE:ID_MODEL_FROM_DATABASE=\xff\x07\n"))
    write(t, "odd-bytes", join(b"dev/pts/1", b"04g3\n", b"60011\n",
                               b"\xff\xfe\x1b[31mSigns\x7f Inc", b"Prolific\xe2\x84\xa2 USB-Serial \xc3\xa9",
                               b" \xc2\x85x\xed\xa0\x80\xf4\x90\x80\x80 "))


def traffic_csv_seeds():
    t = "traffic_csv_fuzz"
    # byte 0: the piece size (low six bits, plus one), 0x40 a limit for all, 0x80 a date range
    # with a split date (2026-11-15) inside it.
    sim = (b"Date,Time,Speed,Limit,Direction\r\n2026-11-01,06:12:40,31,30,O\r\n"
           b"2026-11-01,06:19:02,47,30,S\r\n2026-11-02,23:59:59,62,30,O\r\n")
    write(t, "sim", bytes([7]) + sim)
    write(t, "sim-lf-dates", bytes([0x80 | 2]) + sim.replace(b"\r\n", b"\n"))
    write(t, "split", bytes([0x80 | 0x40 | 9]) + b"Date,Time,Speed,Direction\r\n"
          b"2026-11-10,07:10:00,44.5,O\r\n2026-11-14,23:59:59,51,S\r\n2026-11-15,00:00:00,38,O\r\n"
          b"2026-11-21,17:45:10,33.25,O\r\n2026-12-01,08:00:00,40,S\r\n")
    write(t, "other-names", bytes([0x40 | 3]) + b"\xEF\xBB\xBF DIR , speed ,TIME,date\n"
          b"S,44.5,23:59,2026/11/02\n\"O\",\"12.25\",\"08:00:01.5\",\"2026-02-29\"\n"
          b"S,44,08:00,2024-02-29\n")
    write(t, "timestamp", bytes([63]) + b"Timestamp,Speed,Speed Limit\n"
          b"2026-11-01 08:15:00,40,50\n2026-11-01T09:00Z,41,\n2026-11-01T25:00,42,50\n")
    write(t, "unreadable", bytes([0]) + b"Date,Time,Speed,Limit,Direction\n"
          b"2026-11-01,08:00:05,fast,30,O\n2026-11-01,08:00:09,40,30\n\n01/11/2026,08:01,40,30,S\n"
          b"2026-11-01,08:02,-5,30,S\n2026-11-01,08:02,1000,thirty,S\n<script>,1,2,3,4\n"
          + b"9" * 5000 + b"\n2026-11-01,08:02,40,30,S")
    write(t, "no-speed", bytes([5]) + b"Date,Time,Velocity\n2026-11-01,08:00,31\n")
    write(t, "record", bytes([1]) + b"{\"factory\": {\"hex\": \"" +
          FACTORY.hex(" ").upper().encode() + b"\"}, \"clockDifferenceSeconds\": -3.5}")


def record_seeds():
    t = "record_check_fuzz"
    abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
    empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"
    record = {
        "program": "kestro", "version": "1.0.5",
        "link": {"kind": "tcp", "address": "127.0.0.1:8000"},
        "started": "2026-12-17T09:15:00.123Z", "ended": "2026-12-17T09:15:02.456Z",
        "outcome": "failed", "reason": "Read Config Error", "error": None,
        "factory": {"hex": "02 02 63 01 00 02 00 00 2C 01 84 03 01 00 05 00 31 32 33 34 00 00",
                    "deviceType": 2},
        "factoryNotRead": None, "signClock": "2026-12-17T10:15:00", "signClockNotRead": None,
        "clockDifferenceSeconds": 3600, "computerClockUtc": "2026-12-17T09:15:00.200Z",
        "computerClockLocal": "2026-12-17T09:15:00",
        "files": [
            {"nameOnSign": "DAT00001.CSV", "localName": "DAT00001.CSV", "size": 3,
             "sha256": abc, "deletedOnSign": True, "delete": "deleted"},
            {"nameOnSign": "CAF\u00e9.CSV", "nameOnSignHex": "43 41 46 E9 2E 43 53 56",
             "localName": "CAF\u00e9-1.CSV", "size": 0, "sha256": empty, "deletedOnSign": False,
             "delete": "refused: the sign answered with status 0x05"},
        ],
        "partial": [{"nameOnSign": "DAT00002.CSV", "localName": "DAT00002.CSV.part",
                     "size": 2000, "bytesWritten": 512}],
        "skipped": [{"nameOnSign": "LOG.TXT", "reason": "not a data file"}],
        "listCut": False, "sha256File": "kestro-download-20261217T091500Z.sha256",
    }
    write(t, "record", (json.dumps(record, indent=2) + "\n").encode())
    write(t, "record-no-files", json.dumps({"files": [], "partial": []}).encode())
    write(t, "sha256", (abc + "  DAT00001.CSV\n" + empty + " *DAT00002-1.CSV\n").encode())
    write(t, "sha256-escaped", ("\\" + abc + "  A\\\\B\\n.CSV\n").encode())
    write(t, "sha256-upper-case", (abc.upper() + "  X.CSV").encode())


def settings_seeds():
    t = "settings_file_fuzz"
    row = lambda on, start, end, speed: {"on": on, "start": start, "end": end, "limitSpeed": speed}
    good = {
        "format": "kestro-settings", "version": 1, "saved": "2026-12-17T09:30:00Z",
        "sign": {"link": "tcp 127.0.0.1:8000",
                 "factory": {"hex": " ".join("%02X" % b for b in FACTORY), "deviceType": 2}},
        "settings": {
            "schedule": {"Item1": row(True, "07:00:00", "09:00:00", 30),
                         "Item2": row(True, "11:30:00", "13:30:00", 30),
                         "Item3": row(True, "14:30:00", "23:59:59", 199),
                         "Item4": {"on": False}, "Other": {"on": True, "limitSpeed": 50}},
            "days": {d: i < 5 for i, d in enumerate(
                ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"])},
            "brightness": {"mode": "Auto"},
            "mainOutput": {"greenMode": "Static", "greenTime": "0.6 S", "redMode": "Flash",
                           "redTime": "0.6 S", "thirdTime": "1.0 S"},
            "radar": {"range": 8, "cosHorizontal": 25, "speedUnit": "KPH", "cosVertical": 25},
            "cutSpeed": 120, "limitMode": "Limit Up"}}
    write(t, "saved", json.dumps(good, indent=2).encode())
    fixed = json.loads(json.dumps(good))
    fixed["settings"]["brightness"] = {"mode": "Fixed", "level": 85}
    fixed["settings"]["schedule"]["Item4"] = row(False, "00:00:00", "23:59:59", 10)
    write(t, "fixed-brightness", json.dumps(fixed).encode())
    bad = json.loads(json.dumps(good))
    bad["settings"]["schedule"]["Item1"]["end"] = "25:00:00"
    write(t, "hour-25", json.dumps(bad).encode())
    write(t, "deep", b"[" * 40 + b"]" * 40)
    write(t, "not-utf8", json.dumps(good).encode().replace(b"Limit Up", b"Limit \xff"))
    write(t, "escaped", json.dumps(good, ensure_ascii=True).replace("tcp", "t\\u00e9p").encode())
def inventory_seeds():
    t = "inventory_fuzz"
    write(t, "depot", b"# depot north\n"
          b"north-01  tcp:10.20.0.11            # port 8000\n"
          b"north-02\ttcp:router-02.depot:8001 fixed-schedule\r\n"
          b"\n"
          b"bench     serial:/dev/ttyUSB0 delay=200\n"
          b"mast      bluetooth:00:12:6f:0a:bc:de\n"
          b"last tcp:127.0.0.1:65535")
    write(t, "bad-lines", b"north-01 tcp:10.0.0.1\nnorth-01 tcp:10.0.0.2\n"
          b"a/b tcp:1.2.3.4\n.. serial:/dev/ttyS0\nx udp:1.2.3.4\nx tcp:1.2.3.4:0\n"
          b"x tcp::80\nx serial:\nx bluetooth:00:12\nx serial:/dev/ttyS0 delay=10001\n"
          b"x tcp:1.2.3.4 delay=5\nx serial:/dev/ttyS0 fixed-schedule\nx tcp:1.2.3.4 fast\n"
          b"lonely\n" + b"n" * 65 + b" tcp:1.2.3.4\n")
    write(t, "binary", b"\x00name tcp:\xff\xfe\n\xc3\xa9t\xc3\xa9 serial:/dev/\x00tty\n#\x00\n")


if __name__ == "__main__":
    settings_seeds()
    profile_seeds()
    sim_seeds()
    reply_scan_seeds()
    block_seeds()
    state_seeds()
    serial_port_info_seeds()
    traffic_csv_seeds()
    record_seeds()
    inventory_seeds()
