#!/usr/bin/env python3
"""Medians of benchmarks, each in a process of its own, on one pinned core.

    bench/medians.py [--rounds N] [--core C] [--args "..."] [--with LABEL=BINARY]
                     BINARY NAME [NAME ...]

Runs every NAME (an exact Google Benchmark name, such as expat/rows) of BINARY
in its own process, round after round, the names interleaved, each process
pinned to core C (or the cores of a list such as 6-13) with taskset; prints the median real time per iteration over
the rounds, the spread, and the median of the per-round ratios to the first
NAME (taken within a round, where the machine's load is most alike); with
--per-input, a name A/X is compared with the first name of the same input X
(bench_io's expat/X, say). A
benchmark that reports bytes per second is given in ms per MB (and MB/s), so
that benchmarks which handle several documents per iteration compare.

--with LABEL=BINARY runs the same names of another build of the benchmark (one
made from an older checkout, say) in the same rounds, interleaved with the
first, so that the two builds are measured under the same load.
"""

import argparse
import json
import statistics
import subprocess
import sys
import tempfile


def run_once(binary, name, core, extra):
    # The results go to a file of their own: a binary may print more on stdout.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = ["taskset", "-c", str(core), binary,
                   "--benchmark_filter=^" + name + "(/min_time:.*)?$",
                   "--benchmark_out=" + out.name, "--benchmark_out_format=json"] + extra
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        results = json.load(out)
    runs = [b for b in results["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs:
        sys.exit("medians.py: %s ran no benchmark %s" % (binary, name))
    if all("bytes_per_second" in r for r in runs):
        # Time per megabyte: runs that do several documents per iteration compare.
        return statistics.median(1e9 / r["bytes_per_second"] for r in runs), True
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[runs[0]["time_unit"]]
    return statistics.median(r["real_time"] * scale for r in runs), False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--core", default="2",
                        help="the core, or a list such as 6-13 for several threads")
    parser.add_argument("--args", default="", help="more options for every process")
    parser.add_argument("--per-input", action="store_true",
                        help="ratios of A/X to the first name of the same input X")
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
    rated = set()
    for round_ in range(options.rounds):
        for build, binary in builds:
            for name in options.names:
                ms, rate = run_once(binary, name, options.core, extra)
                times[(build, name)].append(ms)
                if rate:
                    rated.add(name)
        print("round %d of %d done" % (round_ + 1, options.rounds), file=sys.stderr)

    def reference(name):
        # With --per-input, A/X is compared with the first name of input X.
        if options.per_input and "/" in name:
            suffix = "/" + name.split("/", 1)[1]
            return next(n for n in options.names if n.endswith(suffix))
        return options.names[0]

    print("%-28s %-8s %10s %21s %9s %8s" % ("benchmark", "build", "ms or ms/MB", "spread",
                                             "MB/s", "x ref"))
    for name in options.names:
        for build, _ in builds:
            ms = times[(build, name)]
            ratios = [t / r for t, r in zip(ms, times[(build, reference(name))])]
            median = statistics.median(ms)
            rate = "%.0f" % (1e3 / median) if name in rated else "-"
            print("%-28s %-8s %10.3f %10.3f-%-10.3f %9s %8.3f" %
                  (name, build, median, min(ms), max(ms), rate, statistics.median(ratios)))


if __name__ == "__main__":
    main()
