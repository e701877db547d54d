#!/usr/bin/env python3
"""End-to-end tests of the desktop program under an X server (xvfb-run).

usage: desktop_test.py PROGRAM SLOW_LISTING_LIBRARY OUT_DIR SCENARIO
Each scenario runs the real program with its own HOME and runtime folder.
SLOW_LISTING_LIBRARY, preloaded, makes the listings of a tree slow.
"""

import glob
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwindows  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAIN_TITLE = "Vorntide"
TRAY_TITLE = "VorntideTrayMenu"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Session:
    """A private HOME and runtime folder, and the program started in them."""

    def __init__(self, program, slow_listing, work):
        self.program = program
        self.slow_listing = slow_listing
        self.home = os.path.join(work, "home")
        runtime = os.path.join(work, "run")
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        self.env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=runtime)
        self.processes = []

    def start(self, *args):
        process = subprocess.Popen([self.program, *args], env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        self.processes.append(process)
        return process

    def slow_down_listings(self, tree, milliseconds):
        """Each folder of `tree` that the program opens takes `milliseconds` longer."""
        self.env.update(LD_PRELOAD=self.slow_listing, VT_SLOW_LISTING_ROOT=tree,
                        VT_SLOW_LISTING_MS=str(milliseconds))

    def log_text(self):
        files = glob.glob(os.path.join(self.home, ".local/share/com.vorntide.app/logs/vorntide*"))
        return "".join(open(path, encoding="utf-8", errors="replace").read() for path in sorted(files))

    def wait_log(self, text, timeout=30.0):
        return xwindows.wait_for(lambda: text in self.log_text(), timeout)

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()


def finish(process, timeout):
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
        raise Failure(f"program still running after {timeout} s; stderr: {err[-2000:]}")
    return process.returncode, out, err


def generated_tree(work, size="tiny"):
    out = os.path.join(work, "generated")
    subprocess.run([sys.executable, os.path.join(ROOT, "bench/gen_tree.py"), out, "--size", size], check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(out, "totals.json"), encoding="utf-8") as totals:
        return os.path.join(out, "tree"), json.load(totals)


def windows_titled(title, wanted):
    """Visible windows titled `title` whose geometry passes `wanted`."""
    return [window for window in xwindows.find_windows(title, True) if wanted(xwindows.geometry(window))]


def main_window(timeout=30.0):
    # The docked tray icon carries the same title; the main window is the large one.
    found = xwindows.wait_for(lambda: windows_titled(MAIN_TITLE, lambda box: box[2] > 200), timeout)
    check(found, "the main window did not appear")
    return found[0]


def scenario_smoke(session, work, out_dir):
    tree, totals = generated_tree(work)
    code, _, err = finish(session.start("--smoke", tree), 120)
    check(code == 0, f"smoke run ended with {code}: {err[-2000:]}")
    lines = [line for line in session.log_text().splitlines() if "SMOKE_RESULT " in line]
    check(len(lines) == 1, f"expected one SMOKE_RESULT line, found {len(lines)}")
    result = json.loads(lines[0].split("SMOKE_RESULT ", 1)[1])
    # Every listed folder counts once itself and once as its parent's entry; the root once.
    expected = {"bytes": totals["bytes"], "files": totals["files"],
                "dirs": totals["entries"] + totals["folders"] + 1}
    found = {key: result.get(key) for key in expected}
    check(found == expected and result.get("cancelled") is False, f"totals {result} != {expected}")


def scenario_page_smoke(session, work, out_dir):
    # The scan starts at the first page load and outlasts the page's start:
    # the page takes it up and ends the run with the done event it received.
    tree, totals = generated_tree(work)
    session.slow_down_listings(tree, 50)
    code, out, err = finish(session.start("--smoke", tree), 120)
    check(code == 0, f"smoke run ended with {code}: {err[-2000:]}")
    lines = [line for line in out.splitlines() if line.startswith("SMOKE_RESULT ")]
    check(len(lines) == 1, f"expected one SMOKE_RESULT line on stdout, got: {out[-2000:]!r}")
    text = lines[0].split("SMOKE_RESULT ", 1)[1]
    result = json.loads(text)
    check(text == json.dumps(result, sort_keys=True, separators=(",", ":"), ensure_ascii=False),
          f"not compact with sorted keys: {text}")
    expected = {"t": "done", "epoch": 1, "bytes": totals["bytes"], "files": totals["files"],
                "dirs": totals["entries"] + totals["folders"] + 1}
    found = {key: result.get(key) for key in expected}
    check(found == expected and isinstance(result.get("elapsed_ms"), int), f"done event {result} != {expected}")
    check("|done: children=" in session.log_text(), "the page did not log its done summary")


def scenario_single_instance(session, work, out_dir):
    first = session.start()
    window = main_window()
    xwindows.request_close(window)
    check(xwindows.wait_for(lambda: not xwindows.is_viewable(window), 10), "closing the main window did not hide it")
    check(first.poll() is None, "closing the main window ended the program")
    code, _, err = finish(session.start("--autoscan", work), 30)
    check(code == 0, f"second launch ended with {code}: {err[-2000:]}")
    check(xwindows.wait_for(lambda: xwindows.is_viewable(window), 10), "second launch did not show the main window")
    time.sleep(1.0)
    check("start_scan" not in session.log_text(), "second launch started a scan")
    check(first.poll() is None, "the first instance ended")


def tray_icon_position():
    """Centre of the program's icon docked in the tray."""
    icons = xwindows.wait_for(lambda: windows_titled(MAIN_TITLE, lambda box: box[2] <= 64), 10)
    check(icons, "the tray icon was not docked")
    x, y, width, height = xwindows.geometry(icons[0])
    return x + width // 2, y + height // 2


def click(x, y, button):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", str(button)], check=True)


def scenario_tray(session, work, out_dir):
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "64",
                             "--heighttype", "pixel", "--height", "32", "--SetDockType", "true"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        program = session.start()
        window = main_window()
        icon_x, icon_y = tray_icon_position()
        # Both pages have started and finished loading, the hidden tray page included.
        check(xwindows.wait_for(lambda: session.log_text().count("on_page_load fired") >= 4, 30),
              "the pages did not load")
        xwindows.request_close(window)
        check(xwindows.wait_for(lambda: not xwindows.is_viewable(window), 10), "close did not hide the window")
        click(icon_x, icon_y, 1)
        check(xwindows.wait_for(lambda: xwindows.is_viewable(window), 10), "a left click did not show the window")
        click(icon_x, icon_y, 3)
        menus = xwindows.wait_for(lambda: xwindows.find_windows(TRAY_TITLE, True), 10)
        check(menus, "a right click did not show the tray menu")
        # The page answers the fit call by sizing its window.
        check(session.wait_log("show_tray_menu invoked", 10), "the right click was not seen")
        time.sleep(1.0)
        xwindows.save_screenshot(os.path.join(out_dir, "desktop-tray-menu.png"))
        x, y, width, height = xwindows.geometry(menus[0])
        click(x + width // 2, y + height - 34, 1)  # the last entry, "quit"
        code, _, err = finish(program, 20)
        check(code == 0, f"quit ended with {code}: {err[-2000:]}")
        log = session.log_text()
        requested = [line for line in log.splitlines() if line.endswith("app exit requested code=Some(0)")]
        ended = [line for line in log.splitlines() if line.endswith("app exit")]
        check(len(requested) == 1 and len(ended) == 1, f"exit lines: {requested} {ended}")
    finally:
        tray.terminate()
        tray.wait(10)


def scenario_screenshot(session, work, out_dir):
    # The scan outlasts the page's start, so the page takes it up and draws it.
    tree, _ = generated_tree(work)
    session.slow_down_listings(tree, 50)
    session.start("--autoscan", tree)
    main_window()
    check(session.wait_log("scan summary", 60), "the scan did not finish")
    time.sleep(2.0)
    path = os.path.join(out_dir, "desktop-main-window.png")
    xwindows.save_screenshot(path)
    check(os.path.getsize(path) > 1000, "empty screenshot")


SCENARIOS = {
    "smoke": scenario_smoke,
    "page_smoke": scenario_page_smoke,
    "single_instance": scenario_single_instance,
    "tray": scenario_tray,
    "screenshot": scenario_screenshot,
}


def main(scenarios=SCENARIOS):
    program, slow_listing, out_dir, name = sys.argv[1:5]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="vorntide-e2e-") as work:
        session = Session(program, slow_listing, work)
        try:
            scenarios[name](session, work, out_dir)
        except Failure as failure:
            print(f"FAILED {name}: {failure}\n--- log ---\n{session.log_text()[-4000:]}")
            return 1
        finally:
            session.close()
    print(f"passed {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
