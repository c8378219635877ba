#!/usr/bin/env python3
"""Runs `ztxml fmt` over the XML files of this system and checks, for every
file the tool accepts, in both layouts: xmllint accepts the output; the
output keeps the text, comments and processing instructions as Python's
reader sees them (whitespace-only text of element-only content aside); and
formatting the output again gives the same bytes.

usage: scripts/fmt_system_check.py ZTXML [ROOT...]   (default roots /usr/share /etc)
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from system_check import meaning, run  # noqa: E402


def check(tool, path, counts, failures):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return
    seen = meaning(data)
    first = subprocess.run([tool, "fmt", path], capture_output=True)
    if first.returncode != 0:
        counts["refused"] += 1
        return
    counts["accepted"] += 1
    if seen is None:
        counts["python_refuses_input"] += 1
    for layout in ([], ["--compact"]):
        once = first if not layout else subprocess.run([tool, "fmt"] + layout + [path],
                                                       capture_output=True)
        counts["outputs"] += 1
        lint = subprocess.run(["xmllint", "--noout", "--nonet", "-"], input=once.stdout,
                              capture_output=True)
        if lint.returncode != 0:
            counts["lint_fail"] += 1
            failures.append(("xmllint", layout, path, lint.stderr[:200]))
        if seen is not None and meaning(once.stdout) != seen:
            counts["meaning_fail"] += 1
            failures.append(("meaning", layout, path, b""))
        twice = subprocess.run([tool, "fmt"] + layout, input=once.stdout, capture_output=True)
        if twice.stdout != once.stdout or twice.returncode != 0:
            counts["not_fixed"] += 1
            failures.append(("fixed point", layout, path, twice.stderr[:200]))


if __name__ == "__main__":
    sys.exit(run(check, dict(accepted=0, refused=0, outputs=0, lint_fail=0, meaning_fail=0,
                             not_fixed=0, python_refuses_input=0)))
