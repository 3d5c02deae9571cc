#!/usr/bin/env python3
"""Bytes the program writes to its terminal, per key, on a pseudo-terminal.

usage: bench/pty_bytes.py BINARY [FOLDER]

Runs the real binary (80x25, TERM=xterm, LANG=C.UTF-8) in FOLDER (default: the
sample folder beside this script) and prints, for each step, the bytes that
reached the terminal until it fell quiet: the start-up to the main menu, the
lookup list of railway administrations (F7), every cursor move down through the
list window (the moves inside the window and the scrolls at its lower edge),
page moves, and the way out. With strace installed it also counts the write
calls of the start-up, up to the program's first wait for a key.
"""

import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

IDLE = 0.25  # seconds of silence that end a step's output

KEYS = {
    "F7": b"\x1b[18~",
    "Down": b"\x1bOB",
    "Up": b"\x1bOA",
    "PgDn": b"\x1b[6~",
    "PgUp": b"\x1b[5~",
    "Esc": b"\x1b",
}


def spawn(binary, folder, wrapper=()):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("TMUX", None)

    def child_setup():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    proc = subprocess.Popen(list(wrapper) + [binary], stdin=slave, stdout=slave, stderr=slave,
                            cwd=folder, env=env, preexec_fn=child_setup, close_fds=True)
    os.close(slave)
    return proc, master


def drain(master, idle=IDLE, limit=10.0):
    """Everything written until the terminal has been quiet for idle seconds."""
    out = bytearray()
    start = time.monotonic()
    while time.monotonic() - start < limit:
        r, _, _ = select.select([master], [], [], idle)
        if not r:
            break
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return bytes(out)


def describe(b):
    """A short account of the sequences in b: how many cursor moves, scrolls..."""
    s = b.decode("latin-1")
    notes = []
    for name, seq in (("cursor moves", "H"), ("insert-line", "L"), ("delete-line", "M"),
                      ("scroll-region", "r"), ("clear", "J")):
        n = 0
        i = 0
        while True:
            i = s.find("\x1b[", i)
            if i < 0:
                break
            j = i + 2
            while j < len(s) and (s[j].isdigit() or s[j] == ";" or s[j] == "?"):
                j += 1
            if j < len(s) and s[j] == seq:
                n += 1
            i = j
        if n:
            notes.append("%s %d" % (name, n))
    notes.append("index/reverse-index %d" % (s.count("\x1bD") + s.count("\x1bM") + s.count("\n")))
    return ", ".join(notes)


def steps():
    yield "F7 (open the list)", "F7"
    for i in range(1, 31):
        yield "Down %d" % i, "Down"
    for i in range(1, 4):
        yield "Up %d" % i, "Up"
    yield "PgDn", "PgDn"
    yield "PgUp", "PgUp"
    yield "Esc (back to the menu)", "Esc"


def startup_writes(binary, folder):
    """Write calls from exec to the first read of a key, counted by strace."""
    strace = shutil.which("strace")
    if not strace:
        return None
    with tempfile.NamedTemporaryFile(prefix="pty_bytes", suffix=".log", delete=False) as t:
        log = t.name
    proc, master = spawn(binary, folder, (strace, "-f", "-qq", "-e", "trace=read,write",
                                          "-o", log))
    drain(master, idle=1.0)
    os.write(master, KEYS["Esc"])
    time.sleep(0.5)
    os.write(master, KEYS["Esc"])
    drain(master, idle=0.5)
    proc.kill()
    proc.wait()
    os.close(master)
    writes = bytes_written = 0
    with open(log, errors="replace") as f:
        for line in f:
            fields = line.split(None, 1)
            call = fields[1] if len(fields) > 1 else line
            if call.startswith("read(0,"):
                break
            if call.startswith("write(1,"):
                writes += 1
                try:
                    bytes_written += int(call.rsplit("=", 1)[1])
                except ValueError:
                    pass
    os.unlink(log)
    return writes, bytes_written


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "sample")
    proc, master = spawn(binary, folder)
    first = drain(master, idle=1.0)
    print("%-24s %6d bytes  %s" % ("start-up", len(first), describe(first)))
    for label, key in steps():
        os.write(master, KEYS[key])
        out = drain(master, idle=0.6 if key == "Esc" else IDLE)
        print("%-24s %6d bytes  %s" % (label, len(out), describe(out)))
    os.write(master, KEYS["Esc"])
    time.sleep(0.5)
    proc.kill()
    proc.wait()
    os.close(master)
    counted = startup_writes(binary, folder)
    if counted is not None:
        print("start-up write calls before the first key read: %d (%d bytes)" % counted)
    return 0


if __name__ == "__main__":
    sys.exit(main())
