#!/usr/bin/env python3
"""Runs `ztxml fmt --tree --as-written` over the XML files of this system and
checks, for every file that `ztxml fmt` accepts, in both layouts, that it
gives what `fmt` gives: the same bytes, or else the same meaning as Python's
reader sees it (the measure of scripts/fmt_system_check.py). A file whose
references the parser leaves unexpanded (external entities) is counted
apart: the tree drops them. Lists the files that differ and prints the
counts.

usage: scripts/as_written_system_check.py ZTXML [ROOT...]   (default roots /usr/share /etc)
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from system_check import meaning, run  # noqa: E402


# A reference fmt keeps as it read it: the parser left it unexpanded, and
# the tree drops it. fmt writes every other '&' as "&amp;".
UNEXPANDED = re.compile(rb"&(?!(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);)[^;\s]+;")


def same_meaning(a, b):
    seen = meaning(a)
    return seen is not None and seen == meaning(b)


def check(tool, path, counts, failures):
    for layout in ([], ["--compact"]):
        streamed = subprocess.run([tool, "fmt"] + layout + [path], capture_output=True)
        if streamed.returncode != 0:
            break
        if not layout:
            counts["fmt_accepts"] += 1
        counts["outputs"] += 1
        tree = subprocess.run([tool, "fmt", "--tree", "--as-written"] + layout + [path],
                              capture_output=True)
        if tree.returncode != 0:
            counts["tree_refuses"] += 1
            failures.append(("refused", layout, path, tree.stderr[:200]))
        elif tree.stdout == streamed.stdout:
            counts["same_bytes"] += 1
        elif same_meaning(tree.stdout, streamed.stdout):
            counts["same_meaning"] += 1
        elif UNEXPANDED.search(streamed.stdout):
            counts["unexpanded_references"] += 1
        else:
            counts["differ"] += 1
            failures.append(("differs", layout, path, b""))


if __name__ == "__main__":
    sys.exit(run(check, dict(fmt_accepts=0, outputs=0, same_bytes=0, same_meaning=0,
                             unexpanded_references=0, tree_refuses=0, differ=0)))
