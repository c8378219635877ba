"""What the checks of `ztxml fmt` over the XML files of this system share:
the files, what Python's reader sees in one, and the run that checks each
file and reports the failures and the counts.
"""
import os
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
    whitespace-only ones of element-only content; None where it refuses the
    data. Iterative for deep files."""
    parser = ET.XMLParser(target=ET.TreeBuilder(insert_comments=True, insert_pis=True))
    try:
        parser.feed(data)
        root = parser.close()
    except Exception:  # its refusals are not all ParseError (unsupported encodings)
        return None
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


def run(check, counts):
    """Calls check(tool, path, counts, failures) for every XML file under the
    roots of the command line (ZTXML [ROOT...], default roots /usr/share and
    /etc); check counts into counts and appends (kind, layout, path, detail)
    to failures. Lists the first 40 failures, prints the counts (files first)
    and answers the exit status: 1 when any check failed."""
    tool = sys.argv[1]
    roots = sys.argv[2:] or ["/usr/share", "/etc"]
    counts = dict(files=0, **counts)
    failures = []
    for path in files(roots):
        counts["files"] += 1
        check(tool, path, counts, failures)
    for kind, layout, path, detail in failures[:40]:
        print("%s %s %s %s" % (kind, " ".join(layout) or "indented", path,
                               detail.decode(errors="replace").strip()))
    print(" ".join("%s=%d" % item for item in counts.items()))
    return 1 if failures else 0
