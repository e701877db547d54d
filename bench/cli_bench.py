#!/usr/bin/env python3
"""zov-cli benchmark: `zov-cli --json` on the synthetic trees against
`du -s --apparent-size -B1` and a bare single-thread walker (cli-floor), run
in turns in one invocation. Prints median wall times, and as ratios the
median over the rounds of zov-cli's wall and CPU time against the other
programs' runs in the same round; and zov-cli's peak resident memory per tree.

Usage: bench/cli_bench.py BUILD_DIR [--sizes small,large] [--work DIR] [--repeat N] [--cpus LIST]
BUILD_DIR should be a Release build. Trees are generated once into WORK/SIZE.
Then zov-cli and du on the deep shapes (a chain of 20,000 nested folders, the
comb, 200 chains of 1,000), and zov-cli's peak memory on 2,000 levels of
255-byte names. With --cpus every command runs under `taskset -c LIST`
(one CPU for the comparison with du that the figures quote).
"""
import json
import os
import resource
import statistics
import subprocess
import tempfile
import time

from scan_bench import DEEP_SHAPES, ensure_tree, parse_bench_args, pinned


def timed(command, peak_rss):
    """(wall s, cpu s, peak KiB, standard output) of one run. The peak comes
    from `peak_rss`, which starts the command from a small process: a child
    forked from this script would report this script's memory as its own.
    The output goes to a file, read after the run: through a pipe, the run of
    the program with the larger output would also time this script's reading."""
    with tempfile.TemporaryFile() as out:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        started = time.perf_counter()
        process = subprocess.Popen(pinned([peak_rss, *command]), stdout=out, stderr=subprocess.PIPE)
        _, errors = process.communicate()
        wall = time.perf_counter() - started
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        out.seek(0)
        output = out.read()
    if process.returncode != 0:
        raise SystemExit(f"{command[0]} failed with {process.returncode}")
    peak = int(errors.decode().rsplit("peak_kib=", 1)[1])
    cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
    return wall, cpu, peak, output


def measure(build_dir, tree, repeat):
    commands = {
        "zov": [os.path.join(build_dir, "cli", "zov-cli"), "--json", tree],
        "du": ["du", "-s", "--apparent-size", "-B1", tree],
        "floor": [os.path.join(build_dir, "bench", "cli-floor"), tree],
    }
    peak_rss = os.path.join(build_dir, "bench", "peak-rss")
    for command in commands.values():
        timed(command, peak_rss)  # warm the caches
    runs = {name: [] for name in commands}
    outputs = {}
    for _ in range(repeat):
        for name, command in commands.items():
            wall, cpu, peak, output = timed(command, peak_rss)
            runs[name].append((wall, cpu, peak))
            outputs[name] = output
    median = {name: tuple(statistics.median(run[i] for run in values) for i in range(3)) for name, values in runs.items()}
    report = json.loads(outputs["zov"])
    floor = json.loads(outputs["floor"])
    return median, paired_ratios(runs), report, floor


def paired_ratios(runs):
    """Median over the rounds of zov's wall and CPU time against each reference
    run of the same round: a machine whose speed drifts during the invocation
    moves both sides of a round alike."""
    return {(name, i): statistics.median(z[i] / r[i] for z, r in zip(runs["zov"], runs[name]))
            for name in runs if name != "zov" for i in range(2)}


def measure_deep(build_dir, work, shape, repeat):
    peak_rss = os.path.join(build_dir, "bench", "peak-rss")
    zov = os.path.join(build_dir, "cli", "zov-cli")
    tree, totals = ensure_tree(work, shape)
    commands = {"zov": [zov, "--json", tree], "du": ["du", "-s", "--apparent-size", "-B1", tree]}
    runs = {name: [] for name in commands}
    outputs = {}
    for _ in range(repeat):
        for name, command in commands.items():
            wall, _, peak, outputs[name] = timed(command, peak_rss)
            runs[name].append((wall, peak))
    report = json.loads(outputs["zov"])
    zov_wall, zov_peak = (statistics.median(run[i] for run in runs["zov"]) for i in range(2))
    du_wall = statistics.median(run[0] for run in runs["du"])
    ratio = paired_ratios(runs)[("du", 0)]
    equal = report["files"] == totals["files"] and report["dirs"] == totals["folders"] + 1
    print(f"{shape:6} {totals['folders']:>8} folders: zov {zov_wall:.2f} s, du {du_wall:.2f} s, "
          f"zov/du {ratio:.2f}x, peak {zov_peak / 1024:.1f} MiB, totals {'equal' if equal else 'DIFFER'}")


def measure_long_names(build_dir, work):
    peak_rss = os.path.join(build_dir, "bench", "peak-rss")
    tree, totals = ensure_tree(work, "long-chain")
    _, _, peak, output = timed([os.path.join(build_dir, "cli", "zov-cli"), "--json", tree], peak_rss)
    report = json.loads(output)
    equal = report["files"] == totals["files"] and report["dirs"] == totals["folders"] + 1
    print(f"chain of {totals['folders']} folders with 255-byte names: zov peak {peak / 1024:.1f} MiB, "
          f"totals {'equal' if equal else 'DIFFER'}")


def main():
    args = parse_bench_args(__doc__)
    print(f"{'tree':6} {'files':>8} {'folders':>8} {'zov s':>7} {'du s':>7} {'floor s':>8} {'zov/du':>7} "
          f"{'zov/floor':>9} {'cpu zov/du':>10} {'cpu zov/floor':>13} {'peak MiB':>9} totals")
    peaks = []
    for size in args.sizes.split(","):
        tree, totals = ensure_tree(args.work, size)
        median, ratio, report, floor = measure(args.build_dir, tree, args.repeat)
        (zov_wall, _, zov_peak), (du_wall, _, _), (floor_wall, _, _) = (
            median["zov"], median["du"], median["floor"])
        # Folder links count as files of size 0 in the report.
        links = totals["entries"] - totals["folders"]
        equal = report["files"] == totals["files"] + links and report["dirs"] == totals["folders"] + 1
        peaks.append(zov_peak)
        print(f"{size:6} {report['files']:>8} {report['dirs']:>8} {zov_wall:>7.2f} {du_wall:>7.2f} {floor_wall:>8.2f} "
              f"{ratio['du', 0]:>6.2f}x {ratio['floor', 0]:>8.2f}x {ratio['du', 1]:>9.2f}x "
              f"{ratio['floor', 1]:>12.2f}x {zov_peak / 1024:>9.1f} {'equal' if equal else 'DIFFER'}")
    if len(peaks) > 1:
        print(f"peak memory, last tree over first: {peaks[-1] / peaks[0]:.2f}x")
    for shape in DEEP_SHAPES:
        measure_deep(args.build_dir, args.work, shape, args.repeat)
    measure_long_names(args.build_dir, args.work)


if __name__ == "__main__":
    main()
