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
from fmt_system_check import files, meaning  # noqa: E402


# A reference fmt keeps as it read it: the parser left it unexpanded, and
# the tree drops it. fmt writes every other '&' as "&amp;".
UNEXPANDED = re.compile(rb"&(?!(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);)[^;\s]+;")


def same_meaning(a, b):
    try:
        return meaning(a) == meaning(b)
    except Exception:
        return False


def main():
    tool = sys.argv[1]
    roots = sys.argv[2:] or ["/usr/share", "/etc"]
    counts = dict(files=0, fmt_accepts=0, outputs=0, same_bytes=0, same_meaning=0,
                  unexpanded_references=0, tree_refuses=0, differ=0)
    failures = []
    for path in files(roots):
        counts["files"] += 1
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
    for kind, layout, path, detail in failures[:40]:
        print("%s %s %s %s" % (kind, " ".join(layout) or "indented", path,
                               detail.decode(errors="replace").strip()))
    print(" ".join("%s=%d" % item for item in counts.items()))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
