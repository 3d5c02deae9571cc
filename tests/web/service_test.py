#!/usr/bin/python3
"""The web page's systemd unit, as built.

  python3 service_test.py UNIT KVELTARO_WEB FOLDER

- systemd-analyze security --offline=yes rates it at most 2.0 (skipped where
  systemd-analyze is missing);
- its ExecStart, taken apart by systemd's rules for quotes and ${NAME}, hands
  the server a folder with blanks in its path as one argument: the server
  started from those words serves that folder."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webserver import SKIP, report  # noqa: E402

MAX_EXPOSURE = 2.0


def exec_words(line, env):
    """ExecStart's words: quotes group, ${NAME} standing as a word of its own
    (or inside quotes) becomes exactly one word, $NAME alone is split at blanks."""
    words = []
    for m in re.finditer(r'"([^"]*)"|(\S+)', line):
        quoted, bare = m.group(1), m.group(2)
        text = quoted if quoted is not None else bare
        alone = re.fullmatch(r"\$\{(\w+)\}", text)
        if alone:
            words.append(env.get(alone.group(1), ""))
            continue
        split = re.fullmatch(r"\$(\w+)", text)
        if split and quoted is None:
            words.extend(env.get(split.group(1), "").split())
            continue
        words.append(re.sub(r"\$\{(\w+)\}", lambda v: env.get(v.group(1), ""), text))
    return words


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    unit, binary, folder = sys.argv[1:4]
    failures = []
    with open(unit, encoding="utf-8") as f:
        text = f.read()
    exec_start = re.search(r"^ExecStart=(.*)$", text, re.M).group(1)

    tmp = tempfile.mkdtemp(prefix="kveltaro-unit-")
    try:
        spaced = os.path.join(tmp, "min mappe  med blanke")
        shutil.copytree(folder, spaced)
        words = exec_words(exec_start, {"MAPPE": spaced, "LYT": "127.0.0.1:0"})
        words[0] = binary
        if spaced not in words:
            failures.append("the folder is not one argument: %r" % words)
        proc = subprocess.Popen(words, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
        line = proc.stderr.readline().decode("utf-8", "replace")
        proc.terminate()
        proc.wait(timeout=10)
        if "over mappen " + spaced not in line:
            failures.append("the server started from ExecStart said: " + line)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    if shutil.which("systemd-analyze") is None:
        print("SKIP: no systemd-analyze here")
        report(failures)
        return 1 if failures else SKIP
    out = subprocess.run(["systemd-analyze", "security", "--offline=yes", unit],
                         capture_output=True, text=True).stdout
    m = re.search(r"Overall exposure level for \S+: ([0-9.]+)", out)
    if not m:
        failures.append("systemd-analyze gave no exposure level:\n" + out[-2000:])
    elif float(m.group(1)) > MAX_EXPOSURE:
        failures.append("exposure %s, more than %.1f" % (m.group(1), MAX_EXPOSURE))
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
