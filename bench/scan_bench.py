#!/usr/bin/env python3
"""Scan benchmark: the scan engine against `du -s --apparent-size -B1` and a
bare eight-thread walker on synthetic trees, in one invocation.

Usage: bench/scan_bench.py BUILD_DIR [--sizes small,large] [--work DIR] [--repeat N] [--cpus LIST]
Trees are generated once into WORK/SIZE (bench/gen_tree.py) and reused. The
deep shapes (a chain of 20,000 nested folders, the comb, 200 chains of 1,000)
are timed against du as well. With --cpus every command runs under
`taskset -c LIST`.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def ensure_tree(work, size):
    out = os.path.join(work, size)
    if not os.path.exists(os.path.join(out, "totals.json")):
        subprocess.run([sys.executable, os.path.join(HERE, "gen_tree.py"), out, "--size", size], check=True,
                       stdout=subprocess.DEVNULL)
    with open(os.path.join(out, "totals.json"), encoding="utf-8") as handle:
        return os.path.join(out, "tree"), json.load(handle)


DEEP_SHAPES = ["chain", "comb", "chains"]
PINNED = []


def pinned(command):
    """`command` under taskset when --cpus was given."""
    return [*PINNED, *command]


def time_du(tree):
    started = time.perf_counter()
    subprocess.run(pinned(["du", "-s", "--apparent-size", "-B1", tree]), check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - started


def run_bench(binary, mode, tree):
    output = subprocess.run(pinned([binary, mode, tree]), check=True, capture_output=True, text=True).stdout
    return json.loads(output)


def measure(binary, tree, totals, repeat):
    time_du(tree)  # warm the cache
    du, engine, floor = [], [], []
    last_engine = None
    for _ in range(repeat):
        du.append(time_du(tree))
        last_engine = run_bench(binary, "engine", tree)
        engine.append(last_engine["seconds"])
        floor.append(run_bench(binary, "floor", tree)["seconds"])
    du_s, engine_s, floor_s = (statistics.median(values) for values in (du, engine, floor))
    return {
        "files": last_engine["files"],
        "folders": last_engine["folders"],
        "totals_match": last_engine["files"] == totals["files"] and last_engine["bytes"] == totals["bytes"]
        and last_engine["folders"] == totals["folders"] + 1,
        "engine_s": engine_s,
        "du_s": du_s,
        "floor_s": floor_s,
        "files_per_s": last_engine["files"] / engine_s,
        "du_over_engine": du_s / engine_s,
        "engine_over_floor": engine_s / floor_s,
        "peak_mib": last_engine["rss_peak"] / 2**20,
        "bytes_per_node": last_engine["bytes_per_node"],
    }


def measure_deep(binary, work, shape, repeat):
    """The engine and du in turns on one deep shape, which the floor walker cannot open."""
    tree, totals = ensure_tree(work, shape)
    time_du(tree)
    du, engine = [], []
    last = None
    for _ in range(repeat):
        du.append(time_du(tree))
        last = run_bench(binary, "engine", tree)
        engine.append(last["seconds"])
    du_s, engine_s = statistics.median(du), statistics.median(engine)
    equal = last["files"] == totals["files"] and last["bytes"] == totals["bytes"] and \
        last["folders"] == totals["folders"] + 1
    print(f"{shape:6} {totals['folders']:>8} folders: engine {engine_s:.3f} s, du {du_s:.3f} s, "
          f"engine/du {engine_s / du_s:.2f}x, totals {'equal' if equal else 'DIFFER'}")


def parse_bench_args(description):
    """BUILD_DIR, --sizes, --work and --repeat, shared by the benchmarks."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--sizes", default="small,large")
    parser.add_argument("--work", default="/tmp/vorntide-bench")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--cpus", help="run every command under taskset -c CPUS")
    args = parser.parse_args()
    if args.cpus:
        PINNED[:] = ["taskset", "-c", args.cpus]
    return args


def main():
    args = parse_bench_args(__doc__)
    binary = os.path.join(args.build_dir, "bench", "scan-bench")
    print(f"{'tree':6} {'files':>9} {'folders':>8} {'engine s':>9} {'du s':>7} {'floor s':>8} "
          f"{'files/s':>10} {'du/eng':>7} {'eng/floor':>9} {'peak MiB':>9} {'B/node':>7} totals")
    results = []
    for size in args.sizes.split(","):
        tree, totals = ensure_tree(args.work, size)
        r = measure(binary, tree, totals, args.repeat)
        results.append(r)
        print(f"{size:6} {r['files']:>9} {r['folders']:>8} {r['engine_s']:>9.3f} {r['du_s']:>7.3f} "
              f"{r['floor_s']:>8.3f} {r['files_per_s']:>10.0f} {r['du_over_engine']:>6.1f}x "
              f"{r['engine_over_floor']:>8.2f}x {r['peak_mib']:>9.1f} {r['bytes_per_node']:>7.0f} "
              f"{'equal' if r['totals_match'] else 'DIFFER'}")
    if len(results) >= 2:
        # The cost of one more folder, without the scan's fixed cost (thread stacks, listing buffers).
        first, last = results[0], results[-1]
        grown = (last["bytes_per_node"] * last["folders"] - first["bytes_per_node"] * first["folders"])
        print(f"memory per additional folder node: {grown / (last['folders'] - first['folders']):.0f} bytes")
    for shape in DEEP_SHAPES:
        measure_deep(binary, args.work, shape, args.repeat)


if __name__ == "__main__":
    main()
