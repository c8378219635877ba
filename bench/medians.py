#!/usr/bin/env python3
"""Medians of benchmarks, each in a process of its own, on one pinned core.

    bench/medians.py [--rounds N] [--core C] [--args "..."] [--with LABEL=BINARY]
                     BINARY NAME [NAME ...]

Runs every NAME (an exact Google Benchmark name, such as expat/rows) of BINARY
in its own process, round after round, the names interleaved, each process
pinned to core C with taskset; prints the median real time per iteration over
the rounds, the spread, and the median of the per-round ratios to the first
NAME (taken within a round, where the machine's load is most alike).

--with LABEL=BINARY runs the same names of another build of the benchmark (one
made from an older checkout, say) in the same rounds, interleaved with the
first, so that the two builds are measured under the same load.
"""

import argparse
import json
import statistics
import subprocess
import sys


def run_once(binary, name, core, extra):
    command = ["taskset", "-c", str(core), binary, "--benchmark_filter=^" + name + "(/min_time:.*)?$",
               "--benchmark_format=json"] + extra
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs:
        sys.exit("medians.py: %s ran no benchmark %s" % (binary, name))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[runs[0]["time_unit"]]
    return statistics.median(r["real_time"] * scale for r in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--core", type=int, default=2)
    parser.add_argument("--args", default="", help="more options for every process")
    parser.add_argument("--with", dest="other", default=None, help="LABEL=BINARY")
    parser.add_argument("binary")
    parser.add_argument("names", nargs="+")
    options = parser.parse_args()

    builds = [("this", options.binary)]
    if options.other:
        label, _, binary = options.other.partition("=")
        builds.append((label, binary))
    extra = options.args.split()
    times = {(b, n): [] for b, _ in builds for n in options.names}
    for round_ in range(options.rounds):
        for build, binary in builds:
            for name in options.names:
                times[(build, name)].append(run_once(binary, name, options.core, extra))
        print("round %d of %d done" % (round_ + 1, options.rounds), file=sys.stderr)

    reference = options.names[0]
    print("%-28s %-6s %10s %21s %8s" % ("benchmark", "build", "median ms", "spread ms",
                                        "x first"))
    for name in options.names:
        for build, _ in builds:
            ms = times[(build, name)]
            ratios = [t / r for t, r in zip(ms, times[(build, reference)])]
            print("%-28s %-6s %10.2f %10.2f-%-10.2f %8.3f" %
                  (name, build, statistics.median(ms), min(ms), max(ms),
                   statistics.median(ratios)))


if __name__ == "__main__":
    main()
