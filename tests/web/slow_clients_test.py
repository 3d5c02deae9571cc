#!/usr/bin/python3
"""kveltaro-web against slow clients and signals, run as a user runs it.

  python3 slow_clients_test.py KVELTARO_WEB FOLDER

- 300 connections from 127.0.0.2 that send their header a byte a second:
  /sundhed from 127.0.0.1 is answered within 2 s all the while, and each of
  them is ended by the server once its header is 10 s late;
- with 100 such connections open, SIGTERM ends the server with status 0
  within 5 s; SIGHUP ends it as SIGTERM does.
Every wait is bounded; nothing sleeps in place of a state it needs."""

import os
import select
import signal
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webserver import SKIP, WebServer, report  # noqa: E402

HEADER = b"GET /sundhed HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"


def slow_connections(port, count, sources):
    """count sockets to port, taken in turn from the source addresses; those
    the server refuses at once (its limit per address) are left out."""
    socks = []
    for i in range(count):
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind((sources[i % len(sources)], 0))
            s.connect(("127.0.0.1", port))
            s.setblocking(False)
            socks.append(s)
        except OSError:
            s.close()
    return socks


def send_a_byte(socks, at):
    for s in socks:
        try:
            s.send(HEADER[at % len(HEADER):at % len(HEADER) + 1])
        except OSError:
            pass


def closed(s):
    try:
        return s.recv(4096) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True


def health_seconds(server):
    t0 = time.monotonic()
    status, _, _ = server.get("/sundhed", timeout=5)
    return status, time.monotonic() - t0


def slow_headers(binary, folder, failures):
    server = WebServer(binary, folder, copy=False)
    try:
        socks = slow_connections(server.port, 300, ["127.0.0.2"])
        start = time.monotonic()
        worst = 0.0
        at = 0
        # Twelve seconds of a byte a second: past the header's deadline.
        while time.monotonic() - start < 12.5:
            send_a_byte([s for s in socks if not closed(s)], at)
            at += 1
            status, seconds = health_seconds(server)
            worst = max(worst, seconds)
            if status != 200:
                failures.append("/sundhed gave %d among slow clients" % status)
            select.select([], [], [], 1.0)
        if worst > 2.0:
            failures.append("/sundhed took %.1f s among 300 slow clients" % worst)
        still_open = [s for s in socks if not closed(s)]
        if still_open:
            failures.append("%d slow connections still open after 12 s" % len(still_open))
        for s in socks:
            s.close()
    finally:
        server.close()


def stop_with_slow_clients(binary, folder, sig, failures):
    server = WebServer(binary, folder, copy=False)
    try:
        socks = slow_connections(server.port, 100, ["127.0.0.3", "127.0.0.4"])
        send_a_byte(socks, 0)
        if len(socks) < 100:
            failures.append("only %d of 100 slow connections were taken" % len(socks))
        t0 = time.monotonic()
        status = server.stop(sig, timeout=5.0)
        seconds = time.monotonic() - t0
        name = signal.Signals(sig).name
        if status != 0:
            failures.append("%s with 100 slow clients: status %s after %.1f s" %
                            (name, status, seconds))
        if "kveltaro-web: standset" not in server.log_text():
            failures.append(name + ": no \"standset\" in the log")
        for s in socks:
            s.close()
    finally:
        server.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, folder = sys.argv[1:3]
    try:
        probe = socket.socket()
        probe.bind(("127.0.0.2", 0))
        probe.close()
    except OSError:
        print("SKIP: 127.0.0.2 cannot be bound here")
        return SKIP
    failures = []
    slow_headers(binary, folder, failures)
    stop_with_slow_clients(binary, folder, signal.SIGTERM, failures)
    stop_with_slow_clients(binary, folder, signal.SIGHUP, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
