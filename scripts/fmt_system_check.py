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
import xml.etree.ElementTree as ET


def files(roots):
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                if name.endswith(".xml"):
                    path = os.path.join(folder, name)
                    if os.path.isfile(path) and not os.path.islink(path):
                        yield path


def meaning(data):
    """What Python's reader sees, element by element (comments and
    instructions included): attributes, text and tails exactly, except the
    whitespace-only ones of element-only content. Iterative for deep files."""
    parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True, insert_pis=True))
    parser.feed(data)
    root = parser.close()
    out = []

    stack = [(root, 0, None)]
    while stack:
        node, depth, tail_of = stack.pop()
        if tail_of is not None:
            out.append((depth, "tail", tail_of))
            continue
        children = list(node)
        texts = [node.text or ""] + [c.tail or "" for c in children]
        element_only = bool(children) and all(t.strip(" \t\n\r") == "" for t in texts)
        name = node.tag if isinstance(node.tag, str) else node.tag.__name__
        out.append((depth, name, sorted(node.attrib.items()),
                    None if element_only else node.text or ""))
        for c in reversed(children):
            stack.append((c, depth, None if element_only else c.tail or ""))
            stack.append((c, depth + 1, None))
    return out


def main():
    tool = sys.argv[1]
    roots = sys.argv[2:] or ["/usr/share", "/etc"]
    counts = dict(files=0, accepted=0, refused=0, outputs=0, lint_fail=0, meaning_fail=0,
                  not_fixed=0, python_refuses_input=0)
    failures = []
    for path in files(roots):
        counts["files"] += 1
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            continue
        try:
            seen = meaning(data)
        except Exception:
            seen = None
        first = subprocess.run([tool, "fmt", path], capture_output=True)
        if first.returncode != 0:
            counts["refused"] += 1
            continue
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
            if seen is not None:
                try:
                    same = meaning(once.stdout) == seen
                except Exception:
                    same = False
                if not same:
                    counts["meaning_fail"] += 1
                    failures.append(("meaning", layout, path, b""))
            twice = subprocess.run([tool, "fmt"] + layout, input=once.stdout, capture_output=True)
            if twice.stdout != once.stdout or twice.returncode != 0:
                counts["not_fixed"] += 1
                failures.append(("fixed point", layout, path, twice.stderr[:200]))
    for kind, layout, path, detail in failures[:40]:
        print("%s %s %s %s" % (kind, " ".join(layout) or "indented", path,
                               detail.decode(errors="replace").strip()))
    print(" ".join("%s=%d" % item for item in counts.items()))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
