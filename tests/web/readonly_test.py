#!/usr/bin/python3
"""kveltaro-web never writes into its folder and opens nothing outside it.

With strace attached after start-up (every thread), requests that name paths
(g=../../etc/passwd, an absolute path, a name with a slash) are 404 and no
open, openat or openat2 names a path outside the folder; the server's other
pages and searches open only names inside it. Then 1,000 requests more, and
the folder's bytes, names, and modification and change times are as before
(access times may move). The strace part is skipped where strace is missing
or cannot attach; the rest runs anyway. The C library's own reads of two
fixed system files (LIBRARY_READS) are no path of a request's.

  /usr/bin/python3 readonly_test.py KVELTARO_WEB SAMPLE_DIR"""

import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webserver import WebServer, report  # noqa: E402

PATH_REQUESTS = ["/soeg?g=../../etc/passwd&b=DSB", "/soeg?g=%2Fetc%2Fpasswd&b=DSB",
                 "/soeg.csv?g=..%2F1.PRF&b=DSB", "/soeg.txt?g=.%2F1.PRF&b=DSB"]
# Files outside the folder that the C library itself reads when a thread first
# allocates memory (the processors online, the kernel's overcommit setting):
# fixed names, never anything a request gives.
LIBRARY_READS = {"/sys/devices/system/cpu/online", "/proc/sys/vm/overcommit_memory"}
OTHER_REQUESTS = ["/", "/soeg?g=Alle+skrifter&b=DSB&o1=drejeskive&o2=&o3=", "/soeg?b=SJS",
                  "/soeg.csv?b=DSB&o1=remise", "/soeg.txt?g=2.PRF&o1=bro", "/hjaelp",
                  "/baneforvaltninger", "/soegeord", "/sundhed", "/stil.css",
                  "/soeg?b=%3Cscript%3E", "/findes/ikke", "/soeg?g=1.PRF&b=DSB&side=2"]


def snapshot(folder):
    """Every entry's name, kind, size, times of change and its bytes' hash."""
    state = {}
    for root, dirs, files in os.walk(folder):
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            st = os.lstat(path)
            digest = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            state[os.path.relpath(path, folder)] = (st.st_mode, st.st_size, st.st_mtime_ns,
                                                    st.st_ctime_ns, digest)
    st = os.lstat(folder)
    state["."] = (st.st_mode, st.st_mtime_ns, st.st_ctime_ns)
    return state


def traced_by(pid, tracer):
    """Whether every thread of process pid is traced by process tracer."""
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
        for task in tasks:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                m = re.search(r"^TracerPid:\s*(\d+)", f.read(), re.M)
            if m is None or int(m.group(1)) != tracer:
                return False
        return bool(tasks)
    except OSError:
        return False


def traced_opens(server, folder, requests):
    """The paths opened while the requests are answered, or None (skipped)."""
    strace = shutil.which("strace")
    if strace is None:
        print("strace is missing: the opened paths are not checked")
        return None
    out = os.path.join(server.tmp, "strace")
    tracer = subprocess.Popen([strace, "-f", "-qq", "-e", "trace=open,openat,openat2",
                               "-o", out, "-p", str(server.proc.pid)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # The requests go once strace traces every thread of the server (each
    # thread's TracerPid is strace's), not after a fixed time.
    deadline = time.monotonic() + 60
    while not traced_by(server.proc.pid, tracer.pid):
        if tracer.poll() is not None:
            print("strace cannot attach here (%s): the opened paths are not checked"
                  % tracer.stderr.read().decode("utf-8", "replace").strip())
            return None
        if time.monotonic() > deadline:
            tracer.kill()
            tracer.wait()
            raise RuntimeError("strace did not attach to kveltaro-web in 60 s")
        time.sleep(0.02)
    for path in requests:
        server.get(path)
    # Every open was stopped for strace before the answer came; on SIGINT it
    # writes what it saw and lets go.
    tracer.send_signal(signal.SIGINT)
    tracer.wait(timeout=10)
    with open(out, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    pattern = re.compile(r'open(?:at2?)?\((?:([A-Z_]+|\d+), )?"([^"]*)"')
    return [(m.group(1), m.group(2)) for m in (pattern.search(line) for line in lines) if m]


def main():
    web, sample = sys.argv[1:3]
    failures = []
    server = WebServer(web, sample)
    folder = os.path.realpath(server.folder)
    try:
        before = snapshot(folder)
        for path in PATH_REQUESTS:
            status, _, _ = server.get(path)
            if status != 404:
                failures.append("%s: status %d, not 404" % (path, status))
        opens = traced_opens(server, folder, PATH_REQUESTS + OTHER_REQUESTS)
        if opens is not None:
            if not any(name in ("1.PRF", "help1", "DAMPLOK.DTA") or name.endswith("/1.PRF")
                       for _, name in opens):
                failures.append("strace saw none of the folder's files opened: %r" % opens[:5])
            for dirfd, name in opens:
                inside = (not name.startswith("/") and "/" not in name and name != "..") or \
                         os.path.realpath(name).startswith(folder + os.sep) or \
                         os.path.realpath(name) == folder
                if not inside and name not in LIBRARY_READS:
                    failures.append("opened outside the folder: %s %s" % (dirfd, name))
            print("strace: %d opens, all inside the folder" % len(opens)
                  if not failures else "strace: opens outside the folder")
        paths = PATH_REQUESTS + OTHER_REQUESTS
        for i in range(1000):
            server.get(paths[i % len(paths)])
        after = snapshot(folder)
        if after != before:
            changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
            failures.append("the folder changed: %r" % changed)
        else:
            print("after 1,000 requests the folder's bytes, names and times are unchanged")
        status = server.stop()
        if status != 0:
            failures.append("kveltaro-web ended with %r after SIGTERM" % status)
    finally:
        server.close()
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
