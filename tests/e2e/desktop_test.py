#!/usr/bin/env python3
"""End-to-end tests of the desktop program under an X server (xvfb-run).

usage: desktop_test.py PROGRAM SLOW_LISTING_LIBRARY OUT_DIR SCENARIO
Each scenario runs the real program with its own HOME and runtime folder.
SLOW_LISTING_LIBRARY, preloaded, makes the listings of a tree slow.
"""

import contextlib
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwindows  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAIN_TITLE = "Vorntide"
# How often the repeated scenarios run; more for a measurement by hand.
RUNS = int(os.environ.get("VT_E2E_RUNS", "3"))
SESSION_ARGS = {}
TRAY_TITLE = "VorntideTrayMenu"
# What the tray page asks for its window, in pixels.
MENU_SIZE = (210, 101)
# How long the program, WebKit or the tray may take to get to a state on a machine whose cores
# are all busy.
PATIENCE = 120


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def sanitizer_runtimes(program):
    """The sanitizer runtimes a program links, which must come first in LD_PRELOAD."""
    linked = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    return [line.split("=>")[1].split()[0] for line in linked.splitlines()
            if "=>" in line and line.split()[0].startswith(("libasan.", "libtsan.", "libubsan."))]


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

    def slow_down_listings(self, tree, milliseconds, held=False):
        """Each listing of a folder below `tree` in the program takes `milliseconds` longer and,
        when `held`, waits until release_listings(); listings() tells what was listed."""
        tree = os.path.realpath(tree)
        self.listing_hold = os.path.join(self.home, "listings-held")
        self.listing_log = os.path.join(self.home, "listings.log")
        if held:
            open(self.listing_hold, "w").close()
        preload = [*sanitizer_runtimes(self.program), self.slow_listing]
        self.env.update(LD_PRELOAD=" ".join(preload), VT_SLOW_LISTING_ROOT=tree, VT_SLOW_LISTING_MS=str(milliseconds),
                        VT_SLOW_LISTING_HOLD=self.listing_hold, VT_SLOW_LISTING_LOG=self.listing_log)

    def listings(self):
        """(thread, folder) of each listing so far: thread "main" is the event loop's, where the page's listings run."""
        try:
            with open(self.listing_log, encoding="utf-8", errors="replace") as log:
                return [tuple(line.rstrip("\n").split(" ", 1)) for line in log]
        except FileNotFoundError:
            return []

    def wait_page_listing(self, folder, timeout=PATIENCE):
        """Waits until the page has listed `folder` (the event loop listed it)."""
        folder = os.path.realpath(folder)
        return xwindows.wait_for(lambda: ("main", folder) in self.listings(), timeout)

    def release_listings(self):
        os.remove(self.listing_hold)

    def log_text(self):
        files = glob.glob(os.path.join(self.home, ".local/share/com.vorntide.app/logs/vorntide*"))
        return "".join(open(path, encoding="utf-8", errors="replace").read() for path in sorted(files))

    def wait_log(self, text, timeout=PATIENCE):
        return xwindows.wait_for(lambda: text in self.log_text(), timeout)

    def helpers(self):
        """Ids of the running processes started in this session's HOME, the program's web processes included."""
        marker = f"\0HOME={self.home}\0".encode()
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as environ:
                    if marker in b"\0" + environ.read():
                        found.append(int(pid))
            except OSError:
                pass
        return found

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        # The program's helpers outlive it a while and write in HOME until they end.
        if not xwindows.wait_for(lambda: not self.helpers(), PATIENCE):
            for pid in self.helpers():
                os.kill(pid, signal.SIGKILL)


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
    """Visible windows titled `title` whose geometry passes `wanted` (those gone meanwhile left out)."""
    boxes = [(window, xwindows.geometry(window)) for window in xwindows.find_windows(title, True)]
    return [window for window, box in boxes if box is not None and wanted(box)]


def main_window(timeout=PATIENCE):
    # The docked tray icon carries the same title; the main window is the large one.
    found = xwindows.wait_for(lambda: windows_titled(MAIN_TITLE, lambda box: box[2] > 200), timeout)
    check(found, "the main window did not appear")
    return found[0]


def check_smoke_run(session, tree, totals, process=None, page_to_the_end=True):
    """One smoke run of `tree` (started here unless `process` runs it): exactly one result line on
    stdout, the done event's JSON with sorted keys; the page's done summary unless the page is gone."""
    code, out, err = finish(process or session.start("--smoke", tree), 180)
    check(code == 0, f"smoke run ended with {code}: {err[-2000:]}")
    lines = [line for line in out.splitlines() if line.startswith("SMOKE_RESULT ")]
    check(len(lines) == 1, f"expected one SMOKE_RESULT line on stdout, got: {out[-2000:]!r}")
    text = lines[0].split("SMOKE_RESULT ", 1)[1]
    result = json.loads(text)
    check(text == json.dumps(result, sort_keys=True, separators=(",", ":"), ensure_ascii=False),
          f"not compact with sorted keys: {text}")
    # Every listed folder counts once itself and once as its parent's entry; the root once.
    expected = {"t": "done", "epoch": 1, "bytes": totals["bytes"], "files": totals["files"],
                "dirs": totals["entries"] + totals["folders"] + 1}
    found = {key: result.get(key) for key in expected}
    check(found == expected and isinstance(result.get("elapsed_ms"), int), f"done event {result} != {expected}")
    # The page logs its summary only with the scan's root in its tree.
    if page_to_the_end:
        check("|done: children=" in session.log_text(), "the page did not log its done summary")
    return out, err


def repeated(work, name, runs, body):
    """Runs body(session, run) `runs` times, each in a session of its own."""
    for run in range(runs):
        session = Session(SESSION_ARGS["program"], SESSION_ARGS["slow_listing"], os.path.join(work, f"{name}-{run}"))
        try:
            body(session, run)
        except Failure as failure:
            raise Failure(f"run {run + 1} of {runs}: {failure}\n--- log ---\n{session.log_text()[-3000:]}")
        finally:
            session.close()


def scenario_smoke(session, work, out_dir):
    # Unslowed: the scan of a small tree ends before the page has subscribed.
    tree, totals = generated_tree(work)
    repeated(work, "smoke", RUNS, lambda session, _: check_smoke_run(session, tree, totals))


def smoke_counts(log):
    """The page's count of smoke texts at its done line: its smoke-mode answer, one per event
    taken, the start's own text and the done line."""
    return [int(line.split("|done: ", 1)[0].rsplit(" ", 1)[-1]) for line in log.splitlines() if "|done: " in line]


def scenario_page_smoke(session, work, out_dir):
    # The scan is held below its root until the page lists the root, which it does for an
    # event of the running scan; then it goes on slowly, so the page follows it live.
    tree, totals = generated_tree(work)
    session.slow_down_listings(tree, 20, held=True)
    process = session.start("--smoke", tree)
    listed = session.wait_page_listing(tree)
    running = process.poll() is None and "scan summary" not in session.log_text()
    session.release_listings()
    check(listed, f"the page did not list the scan's root; listings: {session.listings()[:5]}")
    check(running, "the scan had ended when the page listed its root")
    check_smoke_run(session, tree, totals, process)
    counts = smoke_counts(session.log_text())
    check(counts and counts[0] > 3, f"the page took no event of the scan but its end: counts {counts}")


def scenario_smoke_refused(session, work, out_dir):
    missing = os.path.join(work, "no", "such", "path")
    code, _, err = finish(session.start("--smoke", missing), PATIENCE)
    check(code != 0 and missing in err, f"smoke run of a missing path ended with {code}: {err[-2000:]!r}")
    session.start()
    main_window(60)
    code, out, err = finish(session.start("--smoke", work), PATIENCE)
    check(code != 0 and "another instance" in err and work in err,
          f"smoke run beside a running instance ended with {code}: {err[-2000:]!r}")
    check("SMOKE_RESULT" not in out, f"a smoke run that did not run printed a result: {out!r}")


def colourful(pixel):
    return max(pixel) - min(pixel) > 60


def greenish(pixel):
    red, green, blue = pixel
    return green - max(red, blue) > 40


def pixels(rows, left, right):
    for row in rows:
        for x in range(left, right):
            yield row[3 * x], row[3 * x + 1], row[3 * x + 2]


def page_shows_finished_tree(window):
    """The page draws a treemap where the welcome screen would be, and its progress bar is full."""
    x, y, width, height = xwindows.geometry(window)
    rows = xwindows.screen_rows((x, y, width, height))
    centre = list(pixels(rows[height // 3:2 * height // 3:4], width // 4, 3 * width // 4))
    bar = list(pixels(rows[height - 30:], 0, width // 2))
    tiles = sum(map(colourful, centre)) / len(centre)
    return tiles > 0.5 and sum(map(greenish, bar)) > 1000


def running_main_window(process, timeout=PATIENCE):
    """The main window of `process`, which must still be running."""
    found = xwindows.wait_for(lambda: process.poll() is not None or windows_titled(MAIN_TITLE, lambda box: box[2] > 200),
                              timeout)
    if process.poll() is not None:
        _, err = process.communicate()
        raise Failure(f"the program ended with {process.returncode} before its window appeared: {err[-2000:]}")
    check(found, "the main window did not appear")
    return found[0]


def check_launch_scan(session, tree, screenshot=None):
    window = running_main_window(session.start("--autoscan", tree))
    check(session.wait_log("scan summary", PATIENCE), "the scan did not finish")
    shown = xwindows.wait_for(lambda: page_shows_finished_tree(window), PATIENCE, 0.5)
    if screenshot:
        xwindows.save_screenshot(screenshot)
    check(shown, "the page does not show the scanned tree")


def scenario_launch_scan(session, work, out_dir):
    # Unslowed scans of a tiny and a medium tree started from the command line.
    tiny, _ = generated_tree(os.path.join(work, "tiny"))
    medium, _ = generated_tree(os.path.join(work, "medium"), "small")
    shot = os.path.join(out_dir, "desktop-main-window.png")
    repeated(work, "tiny", RUNS, lambda session, run: check_launch_scan(session, tiny, shot if run == 0 else None))
    repeated(work, "medium", RUNS, lambda session, _: check_launch_scan(session, medium))


def tray_icon_position(timeout=PATIENCE):
    """Centre of the program's icon docked in the tray."""
    icons = xwindows.wait_for(lambda: windows_titled(MAIN_TITLE, lambda box: box[2] <= 64), timeout)
    check(icons, "the tray icon was not docked")
    x, y, width, height = xwindows.geometry(icons[0])
    return x + width // 2, y + height // 2


def click(x, y, button):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", str(button)], check=True)


@contextlib.contextmanager
def docking_tray():
    """A tray (trayer) at the screen's top right for the block."""
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "64",
                             "--heighttype", "pixel", "--height", "32", "--SetDockType", "true"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield
    finally:
        tray.terminate()
        tray.wait()


def scenario_single_instance(session, work, out_dir):
    with docking_tray():
        first = session.start()
        window = main_window()
        icon = tray_icon_position()
        xwindows.request_close(window)
        check(xwindows.wait_for(lambda: not xwindows.is_viewable(window), PATIENCE),
              "closing the main window did not hide it")
        check(first.poll() is None, "closing the main window ended the program")
        code, _, err = finish(session.start("--autoscan", work), PATIENCE)
        check(code == 0, f"second launch ended with {code}: {err[-2000:]}")
        check(xwindows.wait_for(lambda: xwindows.is_viewable(window), PATIENCE),
              "second launch did not show the main window")
        # The first instance handles events in turn and logs in order: once a later
        # right click is logged, so is whatever the launch made it do.
        click(*icon, 3)
        check(session.wait_log("show_tray_menu invoked"), "the right click was not seen")
        check("start_scan" not in session.log_text(), "second launch started a scan")
        check(first.poll() is None, "the first instance ended")


def drawn(window):
    """Whether `window` shows more than a plain background, as drawn text does."""
    x, y, width, height = xwindows.geometry(window)
    return len(set(pixels(xwindows.screen_rows((x, y, width, height)), 0, width))) > 4


def scenario_tray(session, work, out_dir):
    with docking_tray():
        program = session.start()
        window = main_window()
        icon_x, icon_y = tray_icon_position()
        # Both pages have started and finished loading, the hidden tray page included.
        check(xwindows.wait_for(lambda: session.log_text().count("on_page_load fired") >= 4, PATIENCE),
              "the pages did not load")
        xwindows.request_close(window)
        check(xwindows.wait_for(lambda: not xwindows.is_viewable(window), PATIENCE), "close did not hide the window")
        click(icon_x, icon_y, 1)
        check(xwindows.wait_for(lambda: xwindows.is_viewable(window), PATIENCE), "a left click did not show the window")
        click(icon_x, icon_y, 3)
        menus = xwindows.wait_for(lambda: xwindows.find_windows(TRAY_TITLE, True), PATIENCE)
        check(menus, "a right click did not show the tray menu")
        # The page answers the fit call by sizing its window, and draws its entries.
        check(xwindows.wait_for(lambda: xwindows.geometry(menus[0])[2:] == MENU_SIZE and drawn(menus[0]), PATIENCE),
              f"the menu did not settle: {xwindows.geometry(menus[0])}")
        xwindows.save_screenshot(os.path.join(out_dir, "desktop-tray-menu.png"))
        x, y, width, height = xwindows.geometry(menus[0])
        click(x + width // 2, y + height - 34, 1)  # the last entry, "quit"
        code, _, err = finish(program, PATIENCE)
        check(code == 0, f"quit ended with {code}: {err[-2000:]}")
        log = session.log_text()
        requested = [line for line in log.splitlines() if line.endswith("app exit requested code=Some(0)")]
        ended = [line for line in log.splitlines() if line.endswith("app exit")]
        check(len(requested) == 1 and len(ended) == 1, f"exit lines: {requested} {ended}")


def program_beside(program, folder, rules_text):
    """`program` linked (or copied) into `folder`, with `rules_text` as the rules.json beside it."""
    os.makedirs(folder)
    placed = os.path.join(folder, os.path.basename(program))
    try:
        os.link(program, placed)
    except OSError:
        shutil.copy2(program, placed)
    with open(os.path.join(folder, "rules.json"), "w", encoding="utf-8") as rules:
        rules.write(rules_text)
    return placed


def scenario_deep_rules(session, work, out_dir):
    # One rule with an extra field of nested arrays; the top-level array and
    # the rule are the first two levels. Either way the page gets its answer
    # and the smoke run ends with its result.
    tree, totals = generated_tree(work)
    for levels in (62, 30000):
        rules = '[{"pattern": "x", "state": "red", "reason": "r", "action": "a", "note": %s}]' % (
            "[" * levels + "]" * levels)
        folder = os.path.join(work, f"deep-{levels}")
        program = program_beside(SESSION_ARGS["program"], os.path.join(folder, "bin"), rules)
        deep_session = Session(program, SESSION_ARGS["slow_listing"], folder)
        try:
            check_smoke_run(deep_session, tree, totals)
        except Failure as failure:
            raise Failure(f"rules nested {levels + 2} deep: {failure}\n--- log ---\n{deep_session.log_text()[-3000:]}")
        finally:
            deep_session.close()


# Where the main page lies in its window (1100 x 750, no frame): the address bar in the
# toolbar, and the middle row of the treemap, which spans rows 116 to 720.
ADDRESS_BAR_ROW = 66
TREEMAP_MIDDLE_ROW = 418
# The page's fill of a folder's tile one and two levels below the scan root.
FOLDER_TILE = {1: (49, 112, 190), 2: (52, 115, 200)}


def photo_tree(work):
    """A tree whose one folder, photos, fills the treemap: cover.jpg (20 MB) beside raw/big.bin (500 MB)."""
    tree = os.path.join(work, "tree")
    os.makedirs(os.path.join(tree, "photos", "raw"))
    for name, size in (("photos/cover.jpg", 20 << 20), ("photos/raw/big.bin", 500 << 20)):
        with open(os.path.join(tree, name), "wb") as out:
            out.truncate(size)
    return tree


def treemap_middle(window):
    x, y, width, _ = xwindows.geometry(window)
    return x + width // 2, y + TREEMAP_MIDDLE_ROW


def treemap_sample(window):
    """The colour up and left of the treemap's middle (a pointer's tooltip lies down and right of it)."""
    x, y = treemap_middle(window)
    return xwindows.pixel(x - 40, y - 40)


def grey(pixel):
    return max(pixel) - min(pixel) <= 10


def frame_band(window):
    """A point of the band of the frame that an opened folder filling the treemap draws."""
    x, y, _, _ = xwindows.geometry(window)
    return x + 5, y + TREEMAP_MIDDLE_ROW


def type_address(window, path):
    """Types `path` over the address bar's text and presses Enter."""
    x, y, width, _ = xwindows.geometry(window)
    click(x + width * 7 // 10, y + ADDRESS_BAR_ROW, 1)
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "5", path], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)


def shows(window, colour_test, what, timeout=PATIENCE):
    check(xwindows.wait_for(lambda: colour_test(treemap_sample(window)), timeout, 0.2),
          f"the treemap does not show {what}: {treemap_sample(window)}")


def scan_button_drawn(window):
    x, y, _, _ = xwindows.geometry(window)
    return colourful(xwindows.pixel(x + 30, y + ADDRESS_BAR_ROW))


def scenario_page_refused_start(session, work, out_dir):
    # After a scan started from the address bar, a path that does not exist is typed there:
    # the start is refused, and the tree shown still opens its folders (the native side
    # lists the latest accepted scan only, so the page must keep asking for that scan's).
    tree = photo_tree(work)
    photos = os.path.join(tree, "photos")
    session.slow_down_listings(tree, 0)
    window = running_main_window(session.start())
    check(xwindows.wait_for(lambda: scan_button_drawn(window), PATIENCE), "the page did not draw its toolbar")
    type_address(window, tree)
    check(session.wait_log(f"start_scan path={tree}"), "the page did not start the scan of the tree")
    check(session.wait_log("scan summary", PATIENCE), "the scan did not finish")
    check(xwindows.wait_for(lambda: page_shows_finished_tree(window), PATIENCE, 0.5), "the page does not show the scan")
    missing = os.path.join(work, "no", "such", "path")
    type_address(window, missing)
    check(session.wait_log(f"start_scan failed for {missing}"), "the page did not ask to scan the missing path")
    shows(window, lambda pixel: pixel == FOLDER_TILE[1], "photos")
    click(*treemap_middle(window), 1)
    check(session.wait_page_listing(photos, PATIENCE), f"a click on photos did not list it: {session.listings()}")
    shows(window, lambda pixel: pixel == FOLDER_TILE[2], "raw inside the opened photos")


def scenario_page_reopened_folder(session, work, out_dir):
    # photos is opened while its folder raw is held unscanned (it shows cover.jpg alone) and
    # closed; once the scan has ended, opening it again lists it again and shows raw's 500 MB.
    tree = photo_tree(work)
    photos = os.path.join(tree, "photos")
    raw = os.path.join(photos, "raw")
    session.slow_down_listings(photos, 0, held=True)
    window = running_main_window(session.start("--autoscan", tree))
    check(xwindows.wait_for(lambda: ("other", raw) in session.listings(), PATIENCE), "the scan did not reach raw")
    shows(window, lambda pixel: pixel == FOLDER_TILE[1], "photos")
    click(*treemap_middle(window), 1)
    check(session.wait_page_listing(photos, PATIENCE), "the page did not list photos")
    shows(window, grey, "cover.jpg filling the opened photos")
    check("scan summary" not in session.log_text(), "the scan had ended when the page opened photos")
    click(*frame_band(window), 1)
    shows(window, lambda pixel: pixel == FOLDER_TILE[1], "photos closed again")
    session.release_listings()
    check(session.wait_log("scan summary", PATIENCE), "the scan did not finish")
    check(xwindows.wait_for(lambda: page_shows_finished_tree(window), PATIENCE, 0.5), "the page does not show the end")
    listed = session.listings().count(("main", photos))
    click(*treemap_middle(window), 1)
    check(xwindows.wait_for(lambda: session.listings().count(("main", photos)) > listed, PATIENCE),
          "photos, listed during the scan, was not listed again")
    shows(window, lambda pixel: pixel == FOLDER_TILE[2], "raw inside the opened photos")


def process_name(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as stat:
            text = stat.read()
    except OSError:
        return None, None
    # "pid (name) state ...": the name may hold blanks and parentheses.
    name, rest = text[text.index("(") + 1:text.rindex(")")], text[text.rindex(")") + 2:]
    return name, rest.split()[0]


def running(pid):
    """Whether `pid` is a process that has not ended (a zombie has)."""
    name, state = process_name(pid)
    return name is not None and state != "Z"


def page_processes(session):
    """The program's WebKit page processes (its network process aside); /proc cuts the name at 15 characters."""
    return [pid for pid in session.helpers() if process_name(pid)[0] == "WebKitWebProces" and running(pid)]


def kill_page_process(pid):
    os.kill(pid, signal.SIGKILL)
    check(xwindows.wait_for(lambda: not running(pid), PATIENCE), f"the page process {pid} did not die")


def page_root_listings(session, tree):
    return session.listings().count(("main", os.path.realpath(tree)))


def check_page_comes_back(session, tree, at_start):
    """A launch scan of `tree` whose page process is killed while the main page loads (`at_start`)
    or once the page shows the finished scan: the page loads again and shows the scan."""
    session.slow_down_listings(tree, 0)  # only records the listings, the page's among them
    process = session.start("--autoscan", tree)
    if at_start:
        # The scan starts as the main page's load begins; by then the page process runs the
        # page (a kill at its very launch is WebKit's own fatal error, which ends the program).
        check(xwindows.wait_for(lambda: session.listings(), PATIENCE, 0.01), "the main page did not begin to load")
        found = page_processes(session)
        check(len(found) == 1, f"one page process expected, found {found}")
        os.kill(found[0], signal.SIGSTOP)
        # The window maps once its page has loaded: still unmapped, the page had not.
        check(not windows_titled(MAIN_TITLE, lambda box: box[2] > 200),
              "the page had loaded before its process was stopped")
        listed = 0
        kill_page_process(found[0])
    else:
        window = running_main_window(process)
        check(session.wait_log("scan summary", PATIENCE), "the scan did not finish")
        check(xwindows.wait_for(lambda: page_shows_finished_tree(window), PATIENCE, 0.5), "the page did not show the scan")
        listed = page_root_listings(session, tree)
        processes = page_processes(session)
        check(len(processes) == 1, f"one page process expected, found {processes}")
        kill_page_process(processes[0])
    window = running_main_window(process)
    check(xwindows.wait_for(lambda: page_root_listings(session, tree) > listed, PATIENCE),
          "the page did not come back and list the scan's root")
    check(xwindows.wait_for(lambda: page_shows_finished_tree(window), PATIENCE, 0.5),
          "the page came back without showing the scan")
    losses = session.log_text().count("page of window `main` lost")
    check(losses == 1, f"the loss of the page is logged {losses} times, not once")
    check(process.poll() is None, "the program ended")


def scenario_page_process_lost(session, work, out_dir):
    tree, _ = generated_tree(work)
    repeated(work, "at-start", RUNS, lambda session, _: check_page_comes_back(session, tree, True))
    repeated(work, "scan-shown", RUNS, lambda session, _: check_page_comes_back(session, tree, False))


def scenario_smoke_window_closed(session, work, out_dir):
    # The main window is closed while the scan is held below its root; then the scan ends.
    tree, totals = generated_tree(work)
    session.slow_down_listings(tree, 20, held=True)
    process = session.start("--smoke", tree)
    window = running_main_window(process)
    check(xwindows.wait_for(lambda: any(thread == "other" for thread, _ in session.listings()), PATIENCE),
          "the scan did not start listing")
    xwindows.request_close(window)
    check(xwindows.wait_for(lambda: not xwindows.find_windows(MAIN_TITLE, True), PATIENCE),
          "closing the main window did not close it")
    running_scan = process.poll() is None and "scan summary" not in session.log_text()
    session.release_listings()
    check(running_scan, "the scan had ended before the main window was closed")
    check_smoke_run(session, tree, totals, process, page_to_the_end=False)


def scenario_smoke_glib_debug(session, work, out_dir):
    # GLib's debug records, all of them asked for, stay off standard output and out of standard error.
    tree, totals = generated_tree(work)
    session.env.update(G_MESSAGES_DEBUG="all")
    out, err = check_smoke_run(session, tree, totals)
    check(len(out.splitlines()) == 1, f"standard output holds more than the result line: {out[-2000:]!r}")
    check("-DEBUG" not in err, f"GLib's debug records on standard error: {err[-2000:]!r}")


SCENARIOS = {
    "smoke": scenario_smoke,
    "page_smoke": scenario_page_smoke,
    "smoke_refused": scenario_smoke_refused,
    "launch_scan": scenario_launch_scan,
    "single_instance": scenario_single_instance,
    "tray": scenario_tray,
    "deep_rules": scenario_deep_rules,
    "page_refused_start": scenario_page_refused_start,
    "page_reopened_folder": scenario_page_reopened_folder,
    "page_process_lost": scenario_page_process_lost,
    "smoke_window_closed": scenario_smoke_window_closed,
    "smoke_glib_debug": scenario_smoke_glib_debug,
}


def main(scenarios=SCENARIOS):
    program, slow_listing, out_dir, name = sys.argv[1:5]
    SESSION_ARGS.update(program=program, slow_listing=slow_listing)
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
