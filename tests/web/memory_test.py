#!/usr/bin/python3
"""kveltaro-web's memory under slow readers of large answers.

  python3 memory_test.py KVELTARO_WEB

With --soegninger 4 --hukommelse 32, sixteen clients that read a CSV of
500,000 hits slowly leave the server's peak (VmHWM) within 100 MB + 4 x 2 x
32 MB: each search's memory bounds its list and its answer together, and an
answer holds its search's place until it has gone out. Once every answer has
ended, the memory they held is given back: VmRSS within 80 MB of what it was
before them, for the node allocator keeps up to 64 MiB of the lists' blocks
for the next list. Bounded: 16 requests, a few seconds each."""

import os
import shutil
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webserver import WebServer, report  # noqa: E402

HITS = 500000
CLIENTS = 16
LIMIT_KIB = (100 + 4 * 2 * 32) * 1024


def status_kib(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def slow_reader(port, results, i):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
    s.settimeout(60)
    try:
        s.connect(("127.0.0.1", port))
        s.sendall(b"GET /soeg.csv?b=DSB HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        got = 0
        head = b""
        while True:
            block = s.recv(65536)
            if not block:
                break
            if got == 0:
                head = block[:200]
            got += len(block)
            time.sleep(0.002)  # a slow client: about 30 MB/s at most
        results[i] = (head.split(b"\r\n", 1)[0], got)
    except OSError as e:
        results[i] = (str(e).encode(), 0)
    finally:
        s.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    binary = sys.argv[1]
    tmp = tempfile.mkdtemp(prefix="kveltaro-mem-")
    failures = []
    try:
        folder = os.path.join(tmp, "mappe")
        os.mkdir(folder)
        with open(os.path.join(folder, "STOR.DTA"), "wb") as f:
            f.write(b"Stor skrift\r\n")
            line = b"\\DSB\\Drejeskive ved remisen i Fredericia, plan og fotografier\\1900\r\n"
            f.write(b"".join(str(i).encode() + line for i in range(HITS)))
        server = WebServer(binary, folder, ["--soegninger", "4", "--hukommelse", "32"],
                           copy=False)
        try:
            status, _, _ = server.get("/sundhed")
            before = status_kib(server.proc.pid, "VmRSS")
            results = [None] * CLIENTS
            threads = [threading.Thread(target=slow_reader, args=(server.port, results, i))
                       for i in range(CLIENTS)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(timeout=300)
            peak = status_kib(server.proc.pid, "VmHWM")
            after = status_kib(server.proc.pid, "VmRSS")
            for i, r in enumerate(results):
                if r is None or not r[0].startswith(b"HTTP/1.1 200") or r[1] < 1 << 20:
                    failures.append("client %d: %r" % (i, r))
            if peak > LIMIT_KIB:
                failures.append("peak %d MB, more than %d MB" % (peak // 1024, LIMIT_KIB // 1024))
            if after > before + 80 * 1024:
                failures.append("%d MB resident after the answers, %d MB before" %
                                (after // 1024, before // 1024))
            print("peak %d MB, resident %d MB before and %d MB after (%d MB anonymous)" %
                  (peak // 1024, before // 1024, after // 1024,
                   status_kib(server.proc.pid, "RssAnon") // 1024))
            if server.stop() != 0:
                failures.append("SIGTERM did not end the server with status 0")
        finally:
            server.close()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
