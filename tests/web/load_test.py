#!/usr/bin/python3
"""Load on kveltaro-web, only to 127.0.0.1 and bounded in count and time:
64 clients send 5,000 search requests in all over keep-alive connections.
Every request must be answered, with 200 or 503 and nothing else; the
server's memory must settle: after a warm-up, a round of the load must end
within 10 % (at least 2 MiB) of what the server held before it. A search thread
that the earlier rounds happened not to use brings an arena of the C library's
of its own once, so up to three rounds are measured; memory that is lost on
every request grows in every round. Then SIGTERM in the middle of a second load: the server must
exit 0 within 5 s. Prints requests per second and the median and 99th
percentile latency.

  /usr/bin/python3 load_test.py KVELTARO_WEB FOLDER [REQUESTS] [CLIENTS]
    [--memory-unchecked] [-- SEARCH ...]
  each SEARCH a query string, such as b=DSB&o1=drejeskive; --memory-unchecked
  for a sanitizer build, which holds freed memory back on purpose."""

import http.client
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webserver import WebServer, report  # noqa: E402

TIME_LIMIT = 240.0  # seconds for the whole load, whatever happens
# b=DSB with 500 hits a page: the largest page the page offers.
DEFAULT_SEARCHES = ["g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=",
                    "b=SJS&o1=remise", "b=DSB&antal=500", "o1=signal&o2=", "g=2.PRF&o1=bro"]


def load(server, requests, clients, searches, stop_after=None):
    """Runs the load; (latencies in s, statuses {code: n}, failures [text])."""
    lock = threading.Lock()
    next_request = [0]
    latencies, statuses, failures = [], {}, []
    deadline = time.monotonic() + TIME_LIMIT

    def client():
        conn = None
        while True:
            with lock:
                i = next_request[0]
                if i >= requests or time.monotonic() > deadline:
                    break
                next_request[0] += 1
            path = "/soeg?" + searches[i % len(searches)]
            start = time.monotonic()
            try:
                if conn is None:
                    conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
                conn.request("GET", path)
                r = conn.getresponse()
                r.read()
                status = r.status
                if r.getheader("Connection", "").lower() == "close" or r.will_close:
                    conn.close()
                    conn = None
            except (OSError, http.client.HTTPException) as e:
                if conn is not None:
                    conn.close()
                conn = None
                if stop_after is not None:
                    status = "closed"  # the server is stopping
                else:
                    with lock:
                        failures.append("%s: %r" % (path, e))
                    continue
            elapsed = time.monotonic() - start
            with lock:
                statuses[status] = statuses.get(status, 0) + 1
                if status == 200:
                    latencies.append(elapsed)
        if conn is not None:
            conn.close()

    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    if stop_after is not None:
        time.sleep(stop_after)
        stop_started = time.monotonic()
        status = server.stop(timeout=5.0)
        stopped_in = time.monotonic() - stop_started
        for t in threads:
            t.join()
        return latencies, statuses, failures, status, stopped_in
    for t in threads:
        t.join()
    if next_request[0] < requests:
        failures.append("the load did not finish in %d s" % TIME_LIMIT)
    return latencies, statuses, failures


def figures(latencies, seconds):
    lat = sorted(latencies)
    p99 = lat[min(len(lat) - 1, int(len(lat) * 0.99))] if lat else 0
    med = statistics.median(lat) if lat else 0
    return "%.0f requests/s, median %.2f ms, 99th percentile %.2f ms" % (
        len(lat) / seconds if seconds > 0 else 0, med * 1000, p99 * 1000)


def main():
    args = sys.argv[1:]
    check_memory = "--memory-unchecked" not in args
    args = [a for a in args if a != "--memory-unchecked"]
    searches = DEFAULT_SEARCHES
    if "--" in args:
        searches = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    web, folder = args[0], args[1]
    requests = int(args[2]) if len(args) > 2 else 5000
    clients = int(args[3]) if len(args) > 3 else 64
    failures = []
    server = WebServer(web, folder)
    try:
        # Warm-up: every thread, pool and cache the load will use. Each of the
        # server's connection threads keeps the memory it has used (the C
        # library's arena of its own); two rounds reach every thread that 64
        # clients keep busy.
        for _ in range(2):
            _, statuses, f = load(server, requests, clients, searches)
            failures += f
        rss_warm = server.rss_kib()
        readings = [rss_warm]
        for measured in range(3):
            start = time.monotonic()
            latencies, statuses, f = load(server, requests, clients, searches)
            seconds = time.monotonic() - start
            failures += f
            readings.append(server.rss_kib())
            answered = sum(statuses.values())
            if answered != requests:
                failures.append("%d of %d requests answered" % (answered, requests))
            other = {k: v for k, v in statuses.items() if k not in (200, 503)}
            if other:
                failures.append("answers other than 200 and 503: %r" % other)
            if measured == 0:
                print("load: %d requests from %d clients in %.2f s: %s; 503: %d"
                      % (requests, clients, seconds, figures(latencies, seconds),
                         statuses.get(503, 0)))
            before, after = readings[-2], readings[-1]
            if not check_memory or abs(after - before) <= max(before * 0.10, 2048):
                break
        else:
            failures.append("memory grew in every round of the load: %s KiB"
                            % ", ".join(str(r) for r in readings))
        print("memory: %s KiB (after the warm-up, then after each round of the load)"
              % ", ".join(str(r) for r in readings))

        # SIGTERM in the middle of a load.
        _, statuses, f, status, stopped_in = load(server, requests, clients, searches,
                                                  stop_after=0.5)
        failures += f
        if status != 0:
            failures.append("after SIGTERM under load the server ended with %r; its last "
                            "lines:\n%s" % (status, "\n".join(
                                l for l in server.log_text().splitlines()
                                if " GET " not in l)[-3000:]))
        print("SIGTERM under load: exit status %r after %.2f s" % (status, stopped_in))
    finally:
        server.close()
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
