#!/usr/bin/env python3
"""scripts/check-layers passes on the tree as it is, and on a scratch copy of
the library it fails on each planted include that crosses a layer, naming the
file, the line and the rule, while it lets the allowed crossings through."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TREE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(TREE, "scripts", "check-layers")
LIBRARY = ("foundation", "dom", "io", "request", "dataset", "result", "error", "config", "include")


def copy_library(scratch):
    for folder in LIBRARY:
        shutil.copytree(os.path.join(TREE, folder), os.path.join(scratch, folder))


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stderr


class CheckLayers(unittest.TestCase):
    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(check(TREE), (0, ""))

    def test_planted_includes(self):
        # (file, include line, rule it breaks or None where it is allowed)
        cases = [
            ("foundation/RWCString.cpp", '#include "../dom/ZtXMLElement.h"',
             "foundation knows no XML"),
            ("foundation/RWEString.h", "#include <expat.h>", "foundation knows no XML"),
            ("dom/ZtXMLElement.cpp", '#include "../io/ZtXMLio.h"',
             "dom calls back io only through io/ZtXMLioBase.h"),
            ("dom/ZtXMLNode.cpp", '#include "../io/ZtXMLioBase.h"', None),
            ("dom/ZtXMLElement.cpp", "#include <expat.h>",
             "dom calls back io only through io/ZtXMLioBase.h"),
            ("dom/ZtXMLNode.h", '#include "../request/ZtXMLQuery.h"', "calls run downward"),
            ("io/Planted.cpp", '#include "../result/XMLQueryResult.h"', "calls run downward"),
            ("io/Planted.cpp", '#include "../dom/ZtXMLElement.h"', None),
            ("result/XMLQueryResult.cpp", '#include "../dataset/DataSetClass.h"',
             "subsystems meet only through document formats"),
            ("request/ZtXMLQuery.h", '#include "error/ExceptionError.h"',
             "subsystems meet only through document formats"),
            ("result/XMLQueryResult.cpp", '#include "../dataset/DataSetFormat.h"', None),
            ("request/ZtXMLQuery.cpp", '#include "../dataset/DataSetFormat.h"', None),
            ("error/ExceptionError.cpp", '#include "../io/ZtXMLio.h"', None),
            ("config/XMLCU.cpp", '#include "../tools/ztxml/text.h"',
             "the library knows no command line"),
            ("include/ztxml/ztxml.h", '#include "tools/ztxml/commands.h"',
             "the library knows no command line"),
            ("io/ZtXMLParser.cpp", '#include "../tests/support/capture.h"',
             "the library knows no command line"),
            ("include/ztxml/ztxml.h", '#include "result/XMLQueryResult.h"', None),
            ("io/ZtXMLio.h", '#include "ZtXMLPieces_p.h"', "public headers show no internals"),
            ("io/ZtXMLParser.h", "#include <expat.h>", "public headers show no internals"),
            ("io/ZtXMLParser.cpp", '#include "ZtXMLPieces_p.h"', None),
        ]
        with tempfile.TemporaryDirectory() as scratch:
            copy_library(scratch)
            for path, include, rule in cases:
                with self.subTest(path=path, include=include):
                    # A file of the tree gets the include at its end; a
                    # new one (a file of no particular name) holds it alone.
                    planted = os.path.join(scratch, path)
                    existed = os.path.exists(planted)
                    text = ""
                    if existed:
                        with open(planted) as f:
                            text = f.read()
                    try:
                        with open(planted, "a") as f:
                            f.write(include + "\n")
                        line = text.count("\n") + 1
                        status, report = check(scratch)
                    finally:
                        if existed:
                            with open(planted, "w") as f:
                                f.write(text)
                        else:
                            os.remove(planted)
                    if rule is None:
                        self.assertEqual((status, report), (0, ""))
                    else:
                        self.assertEqual(status, 1)
                        self.assertTrue(report.startswith(f"{path}:{line}: {rule}: includes "),
                                        report)
                        self.assertEqual(report.count("\n"), 2, report)  # and the summary

    def test_every_crossing_is_reported(self):
        with tempfile.TemporaryDirectory() as scratch:
            copy_library(scratch)
            for path in ("foundation/RWCString.h", "config/XMLCU.h"):
                with open(os.path.join(scratch, path), "a") as f:
                    f.write('#include "../dataset/DataSetCreator.h"\n')
            status, report = check(scratch)
        self.assertEqual(status, 1)
        self.assertIn("foundation/RWCString.h:", report)
        self.assertIn("config/XMLCU.h:", report)
        self.assertTrue(report.endswith("check-layers: 2 include(s) cross the layers\n"), report)


if __name__ == "__main__":
    unittest.main()
