#!/usr/bin/python3
"""Requests per second and latency of kveltaro-web at 1, 16 and 64 connections.

  python3 bench/web_engines.py LOAD WEB FOLDER [REQUESTS [TARGET...]]

LOAD is the load client (build/kveltaro-web-load), WEB the server to measure
(so that two builds, one of them of an older version, are measured by the one
client). The server runs on all cores with its defaults; each figure is the
median of three runs after a warm-up. Default targets: the tour's search
(/soeg?g=1.PRF&b=DSB&o1=drejeskive), its /soeg.txt, and the form page."""

import re
import statistics
import subprocess
import sys
import tempfile
import time

DEFAULT_TARGETS = ["/soeg?g=1.PRF&b=DSB&o1=drejeskive&o2=&o3=",
                   "/soeg.txt?g=1.PRF&b=DSB&o1=drejeskive&o2=&o3=",
                   "/"]


def start(web, folder):
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen([web, "-C", folder, "--lyt", "127.0.0.1:0"], stderr=log,
                            stdout=subprocess.DEVNULL)
    for _ in range(500):
        log.seek(0)
        m = re.search(rb"127\.0\.0\.1:(\d+)/", log.read())
        if m:
            return proc, int(m.group(1))
        time.sleep(0.01)
    proc.kill()
    sys.exit("the server did not start")


def load(client, port, connections, requests, targets):
    out = subprocess.run([client, str(port), str(connections), str(requests), *targets],
                         capture_output=True, text=True, timeout=600).stdout
    fields = dict(kv.split("=") for kv in out.split())
    return float(fields["rps"]), float(fields["median_ms"]), float(fields["p99_ms"]), \
        int(fields["failed"]) + int(fields["busy"])


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    client, web, folder = sys.argv[1:4]
    requests = int(sys.argv[4]) if len(sys.argv) > 4 else 3000
    targets = sys.argv[5:] or DEFAULT_TARGETS
    proc, port = start(web, folder)
    try:
        load(client, port, 16, max(requests // 4, 16), targets)  # warm-up
        print("connections requests/s p50_ms p99_ms not_200")
        for connections in (1, 16, 64):
            n = requests if connections > 1 else max(requests // 8, 20)
            runs = [load(client, port, connections, n, targets) for _ in range(3)]
            rps = statistics.median(r[0] for r in runs)
            p50 = statistics.median(r[1] for r in runs)
            p99 = statistics.median(r[2] for r in runs)
            print(f"{connections} {rps:.0f} {p50:.2f} {p99:.2f} {sum(r[3] for r in runs)}")
    finally:
        proc.terminate()
        proc.wait(timeout=30)


if __name__ == "__main__":
    main()
