#!/usr/bin/python3
"""kveltaro-web against kveltaro-data søg for one search over one folder.

  python3 bench/web_bench.py BUILD FOLDER [GROUP] [CRITERION...]
    (default: the group 1.PRF, DSB and drejeskive; the sample's first group
    is "Alle skrifter", the same search as the README's tour)

Prints, each a median:
  - søg's whole process on one core (taskset), writing its list into a pipe;
  - the page over HTTP, one request at a time, the server on one core and
    one search at a time (the same work as that process, plus HTTP);
  - requests per second with 64 clients, the server on all cores;
  - the same for /soeg.txt, byte for byte søg's output.
ROUNDS (default 30) sets the sequential requests and søg runs; LOAD (5000)
the requests of the load."""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

ROUNDS = int(os.environ.get("ROUNDS", "30"))
LOAD = int(os.environ.get("LOAD", "5000"))


def start(web, folder, args=(), core=None):
    log = tempfile.TemporaryFile()
    cmd = [web, "-C", folder, "--lyt", "127.0.0.1:0", *args]
    if core is not None:
        cmd = ["taskset", "-c", str(core)] + cmd
    proc = subprocess.Popen(cmd, stderr=log, stdout=subprocess.DEVNULL)
    for _ in range(500):
        log.seek(0)
        m = re.search(rb"127\.0\.0\.1:(\d+)/", log.read())
        if m:
            return proc, int(m.group(1))
        time.sleep(0.01)
    raise RuntimeError("kveltaro-web did not start")


def load(client, port, clients, requests, target, core=None):
    cmd = [client, str(port), str(clients), str(requests), target]
    if core is not None:
        cmd = ["taskset", "-c", str(core)] + cmd
    out = subprocess.run(cmd, capture_output=True, text=True).stdout.strip().splitlines()[-1]
    return dict(kv.split("=") for kv in out.split())


def main():
    build, folder = sys.argv[1], sys.argv[2]
    group = sys.argv[3] if len(sys.argv) > 3 else "1.PRF"
    criteria = sys.argv[4:] or ["DSB", "drejeskive"]
    web = os.path.join(build, "kveltaro-web")
    data = os.path.join(build, "kveltaro-data")
    client = os.path.join(build, "kveltaro-web-load")
    cpus = os.cpu_count() or 1

    query = "g=" + urllib.parse.quote_plus(group) + "&b=" + urllib.parse.quote_plus(criteria[0])
    for i, word in enumerate(criteria[1:4], 1):
        query += "&o%d=%s" % (i, urllib.parse.quote_plus(word))

    times = []
    for _ in range(ROUNDS):
        t0 = time.monotonic()
        subprocess.run(["taskset", "-c", "0", data, "-C", folder, "søg", "-g", group, "-b",
                        criteria[0], *criteria[1:]], stdout=subprocess.PIPE)
        times.append((time.monotonic() - t0) * 1000)
    soeg = statistics.median(times)
    print("søg process, one core:          median %.2f ms" % soeg)

    proc, port = start(web, folder, ["--soegninger", "1"], core=0)
    try:
        load(client, port, 1, 20, "/soeg?" + query, core=1)  # warm-up
        page = load(client, port, 1, ROUNDS, "/soeg?" + query, core=1)
        text = load(client, port, 1, ROUNDS, "/soeg.txt?" + query, core=1)
    finally:
        proc.terminate()
        proc.wait()
    print("page over HTTP, one core:       median %.2f ms (%+.2f ms, %.2fx søg)"
          % (float(page["median_ms"]), float(page["median_ms"]) - soeg,
             float(page["median_ms"]) / soeg))
    print("/soeg.txt over HTTP, one core:  median %.2f ms (%+.2f ms, %.2fx søg)"
          % (float(text["median_ms"]), float(text["median_ms"]) - soeg,
             float(text["median_ms"]) / soeg))

    proc, port = start(web, folder)
    try:
        load(client, port, 64, min(LOAD, 1000), "/soeg?" + query)  # warm-up
        many = load(client, port, 64, LOAD, "/soeg?" + query)
    finally:
        proc.terminate()
        proc.wait()
    print("page, 64 clients, %d cores:     %s requests/s, median %s ms, 99th percentile %s ms, "
          "503: %s, failed: %s" % (cpus, many["rps"], many["median_ms"], many["p99_ms"],
                                   many["busy"], many["failed"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
