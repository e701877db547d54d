#!/usr/bin/env python3
"""Runs zov-cli on a small fixture tree and compares its reports, messages
and exit codes with the expected ones in expected/; then checks how it ends
when its report cannot be written. The Linux and the Windows build (under
wine) are held to the same files: paths are shown from the fixture root on,
with "/" as separator, and times as 0.

Usage: check_reports.py --program PATH [--wine WINE] [--update]
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = os.path.join(HERE, "expected")

FILES = {
    "a.bin": 3000,
    "pagefile.sys": 100,
    "thumbcache_1.db": 1234,
    "Übersicht-日本語/note.txt": 50,
    "cache/x.bin": 2000,
    "cache/inner/y": 10,
    "Temp/t.log": 700,
    "src/main.c": 1500,
    "src/deep/deeper/z": 5,
}
FOLDERS = ["empty"]
# Enough for a JSON report of several hundred KB.
MANY_FILES = 3000
USER_RULES = [{"pattern": "src", "state": "red", "reason": "源码", "action": "keep"}]


def make_fixture(root):
    for relative, size in FILES.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(b"x" * size)
    for relative in FOLDERS:
        os.makedirs(os.path.join(root, relative))


class Runner:
    def __init__(self, program, wine, work):
        self.program = program
        self.wine = wine
        self.work = work
        self.root = os.path.join(work, "fixture")
        make_fixture(self.root)
        # The program as Windows shows paths: Linux paths below Z:.
        self.shown_root = "Z:" + self.root.replace("/", "\\") if wine else self.root

    def arg(self, relative=""):
        if not relative:
            return self.shown_root
        return self.shown_root + ("\\" if self.wine else "/") + relative

    def run(self, program, args):
        command = ([self.wine] if self.wine else []) + [program] + args
        done = subprocess.run(command, capture_output=True, timeout=120, cwd=self.work)
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")

    def with_user_rules(self, note_levels=0):
        """A copy of the program with USER_RULES beside it; with `note_levels`,
        each rule has an extra field of that many nested arrays."""
        folder = os.path.join(self.work, f"bin-{note_levels}")
        os.makedirs(folder, exist_ok=True)
        copy = os.path.join(folder, os.path.basename(self.program))
        shutil.copy2(self.program, copy)
        note = "[" * note_levels + "]" * note_levels
        rules = [json.dumps(rule, ensure_ascii=False)[:-1] + (f', "note": {note}}}' if note_levels else "}")
                 for rule in USER_RULES]
        with open(os.path.join(folder, "rules.json"), "w", encoding="utf-8") as handle:
            handle.write("[" + ", ".join(rules) + "]")
        return copy

    def relative_text(self, text):
        return text.replace(self.shown_root, "<ROOT>").replace("\\", "/")


def canonical_json(runner, text):
    report = json.loads(text)
    report["elapsed_ms"] = 0

    def fix(node):
        node["path"] = runner.relative_text(node["path"])
        if "children" in node:
            for child in node["children"]:
                fix(child)
            node["children"].sort(key=lambda child: child["name"])  # listing order differs by system

    report["path"] = runner.relative_text(report["path"])
    fix(report["tree"])
    for green in report["greens"]:
        fix(green)
    return json.dumps(report, ensure_ascii=False, indent=2) + "\n"


def canonical_text(runner, text):
    return re.sub(r"扫描 \d+ms", "扫描 0ms", runner.relative_text(text))


def cases(runner):
    """(name, program, args, exit code, standard error)"""
    program = runner.program
    missing = runner.arg("nope")
    return [
        ("text_default", program, [runner.arg()], 0, ""),
        ("text_top1_depth0", program, ["--top", "1", runner.arg(), "--depth", "0"], 0, ""),
        ("json_default", program, ["--json", runner.arg()], 0, ""),
        ("json_depth_max", program, [runner.arg(), "--json", "--depth", "4294967295"], 0, ""),
        ("json_file_root", program, [runner.arg("a.bin"), "--json"], 0, ""),
        ("text_empty_folder", program, [runner.arg("empty")], 0, ""),
        ("text_user_rules", runner.with_user_rules(), [runner.arg()], 0, ""),
        # The array and a rule are two levels: nested 64 deep, then deeper, which is refused.
        ("text_user_rules_deepest", runner.with_user_rules(62), [runner.arg()], 0, ""),
        ("text_user_rules_too_deep", runner.with_user_rules(63), [runner.arg()], 0, ""),
        ("text_user_rules_crafted", runner.with_user_rules(30000), [runner.arg()], 0, ""),
        ("usage_no_path", program, [], 2, ""),
        ("usage_help", program, ["-h", "--bogus"], 0, ""),
        ("usage_unknown_option", program, ["--bogus", "-h"], 2, "未知参数: --bogus\n"),
        ("missing_path", program, [missing], 2, f"路径不存在: {missing}\n"),
        ("empty_path", program, [""], 2, "路径不存在: \n"),
    ]


def many_files(runner, count):
    """A folder of `count` empty files: its JSON report is written in many pieces."""
    folder = os.path.join(runner.work, "many")
    os.makedirs(folder)
    for number in range(count):
        open(os.path.join(folder, f"file-{number:05}.txt"), "wb").close()
    return "Z:" + folder.replace("/", "\\") if runner.wine else folder


def large_report_whole(runner, folder, count):
    """(name, problem or None) for a JSON report of many pieces read through a pipe."""
    code, out, err = runner.run(runner.program, ["--json", folder])
    try:
        report = json.loads(out)
        names = [child["name"] for child in report["tree"].get("children", [])]
    except (json.JSONDecodeError, KeyError) as error:
        return [("json_large_whole", f"exit code {code}, output not a report ({error}), {len(out)} characters")]
    ok = code == 0 and err == "" and report["files"] == count and len(names) == count
    return [("json_large_whole", None if ok else f"exit code {code}, {report['files']} files, {len(names)} listed")]


def output_failures(runner, *arguments):
    """(name, problem or None) for a report that cannot be written: a full
    device gets one message and exit code 1; a pipe whose reader has gone ends
    quietly, killed by SIGPIPE or, with SIGPIPE ignored, with exit code 1."""
    command = ([runner.wine] if runner.wine else []) + [runner.program, *arguments]
    label = "_json_large" if "--json" in arguments else ""

    def run_into(stdout, ignore_sigpipe=False):
        preexec = (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignore_sigpipe else None
        done = subprocess.run(command, stdout=stdout, stderr=subprocess.PIPE, timeout=120, cwd=runner.work,
                              preexec_fn=preexec)
        return done.returncode, done.stderr.decode("utf-8")

    def closed_pipe(ignore_sigpipe):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            return run_into(writer, ignore_sigpipe)
        finally:
            os.close(writer)

    results = []
    with open("/dev/full", "wb") as full:
        code, err = run_into(full)
    ok = code == 1 and re.fullmatch(r"写入标准输出失败: .+\n", err)
    results.append(("output_device_full" + label, None if ok else f"exit code {code}, standard error {err!r}"))
    for name, ignore, codes in (("output_pipe_closed", False, (-signal.SIGPIPE, 1)),
                                ("output_pipe_closed_sigpipe_ignored", True, (1,))):
        code, err = closed_pipe(ignore)
        ok = code in codes and err == ""
        results.append((name + label, None if ok else f"exit code {code}, standard error {err!r}"))
    return results


# Every character that reorders or breaks the text a terminal shows.
LAYOUT_CONTROLS = "\u200e\u200f\u2028\u2029\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"


def layout_controls_escaped(runner):
    """(name, problem or None) for a file whose name holds each layout control:
    the text report shows every one escaped and none of them raw."""
    folder = os.path.join(runner.work, "layout")
    name = "bidi" + LAYOUT_CONTROLS + "exe.txt"
    os.makedirs(folder)
    with open(os.path.join(folder, name), "wb") as handle:
        handle.write(b"x")
    shown_folder = "Z:" + folder.replace("/", "\\") if runner.wine else folder
    code, out, _ = runner.run(runner.program, [shown_folder])
    escaped = "bidi" + "".join(f"\\u{ord(c):04x}" for c in LAYOUT_CONTROLS) + "exe.txt"
    raw = sorted({f"U+{ord(c):04X}" for c in out if c in LAYOUT_CONTROLS})
    ok = code == 0 and f"100.0%  {escaped}\n" in out and not raw
    return [("layout_controls_escaped", None if ok else f"exit code {code}, raw {raw}, output {out!r}")]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--update", action="store_true", help="rewrite the expected files from this run")
    args = parser.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory(prefix="vt-cli-") as work:
        runner = Runner(os.path.abspath(args.program), args.wine, os.path.realpath(work))
        for name, program, arguments, code, err in cases(runner):
            got_code, out, got_err = runner.run(program, arguments)
            out = canonical_json(runner, out) if name.startswith("json") else canonical_text(runner, out)
            expected_file = os.path.join(EXPECTED, name + ".out")
            if args.update:
                with open(expected_file, "w", encoding="utf-8", newline="") as handle:
                    handle.write(out)
            with open(expected_file, encoding="utf-8", newline="") as handle:
                expected = handle.read()
            problems = []
            if got_code != code:
                problems.append(f"exit code {got_code}, expected {code}")
            if got_err != err:
                problems.append(f"standard error {got_err!r}, expected {err!r}")
            if out != expected:
                problems.append(f"standard output differs from {expected_file}:\n{out}")
            status = "FAILED" if problems else "ok"
            print(f"{name}: {status}")
            for problem in problems:
                print("  " + problem)
            failures += bool(problems)
        large = many_files(runner, MANY_FILES)
        checks = (output_failures(runner, runner.arg()) + output_failures(runner, "--json", large)
                  + large_report_whole(runner, large, MANY_FILES) + layout_controls_escaped(runner))
        for name, problem in checks:
            print(f"{name}: {'FAILED' if problem else 'ok'}")
            if problem:
                print("  " + problem)
            failures += bool(problem)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
