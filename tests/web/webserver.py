"""What the web page's script tests share: a kveltaro-web process over a copy
of a folder, on a free port of 127.0.0.1, and small HTTP helpers."""

import http.client
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

SKIP = 77


class WebServer:
    """kveltaro-web over folder (copied first unless copy is False)."""

    def __init__(self, binary, folder, args=(), copy=True):
        self.tmp = tempfile.mkdtemp(prefix="kveltaro-web-")
        if copy:
            self.folder = os.path.join(self.tmp, "mappe")
            shutil.copytree(folder, self.folder, symlinks=True)
        else:
            self.folder = folder
        self.log_path = os.path.join(self.tmp, "log")
        self.log = open(self.log_path, "w+b")
        self.proc = subprocess.Popen(
            [binary, "-C", self.folder, "--lyt", "127.0.0.1:0", *args],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log)
        self.port = self._wait_for_port()

    def _wait_for_port(self):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            with open(self.log_path, "rb") as f:
                m = re.search(rb"lytter p\xc3\xa5 http://127\.0\.0\.1:(\d+)/", f.read())
            if m:
                return int(m.group(1))
            if self.proc.poll() is not None:
                raise RuntimeError("kveltaro-web ended at start: " + self.log_text())
            time.sleep(0.02)
        raise RuntimeError("kveltaro-web did not start: " + self.log_text())

    def url(self, path="/"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def get(self, path, method="GET", body=None, headers=None, timeout=30):
        """(status, headers as a dict of lower-case names, body bytes)."""
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            c.request(method, path, body=body, headers=headers or {})
            r = c.getresponse()
            return r.status, {k.lower(): v for k, v in r.getheaders()}, r.read()
        finally:
            c.close()

    def rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def log_text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stop(self, sig=signal.SIGTERM, timeout=5.0):
        """Sends sig; the exit status, or None when it did not end in time."""
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


def readme_tour_hits(source_dir):
    """The hits the README's tour promises for DSB + drejeskive ("the twelve
    entries"), read from the README as a number word or digits."""
    words = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6,
             "seven": 7, "eight": 8, "nine": 9, "ten": 10, "eleven": 11,
             "twelve": 12, "thirteen": 13, "fourteen": 14, "fifteen": 15,
             "sixteen": 16, "seventeen": 17, "eighteen": 18, "nineteen": 19,
             "twenty": 20}
    with open(os.path.join(source_dir, "README.md"), encoding="utf-8") as f:
        text = " ".join(f.read().split())
    m = re.search(r"the result lists the (\w+) entries about turntables", text)
    if not m:
        return None
    n = m.group(1).lower()
    return int(n) if n.isdigit() else words.get(n)


def report(failures):
    """Prints the failures (the first 20); the script's exit status."""
    for f in failures[:20]:
        print("FAIL: " + f)
    return 1 if failures else 0
