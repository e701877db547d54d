#!/usr/bin/env python3
"""End-to-end tests of the program's windows on a desktop with a window
manager (openbox) and a tray (trayer) under an X server (xvfb-run).

usage: window_test.py PROGRAM SLOW_LISTING_LIBRARY OUT_DIR SCENARIO
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_test  # noqa: E402
import xwindows  # noqa: E402
from desktop_test import TRAY_TITLE, check, click, main_window, tray_icon_position  # noqa: E402

SCREEN = (1280, 1024)
TRAY_HEIGHT = 32
# What the tray page asks for its window, in pixels.
MENU_SIZE = (210, 101)
SHOWS = 10


class Desktop:
    """A window manager and a tray on the display, ended with the scenario."""

    def __init__(self, edge="bottom"):
        self.processes = [subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        check(xwindows.wait_for(window_manager_runs, 30), "the window manager did not start")
        self.processes.append(subprocess.Popen(
            ["trayer", "--edge", edge, "--align", "right", "--widthtype", "pixel", "--width", "64",
             "--heighttype", "pixel", "--height", str(TRAY_HEIGHT), "--SetDockType", "true"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        check(xwindows.wait_for(lambda: xwindows.selection_owned("_NET_SYSTEM_TRAY_S0"), 30), "the tray did not start")

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait(10)


def window_manager_runs():
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id" in out


def menu_placement(cursor, menu):
    """Where the menu's top-left corner belongs for a click at `cursor`: beside
    the cursor, left of the screen's right edge by 4 and above the cursor by 8
    when it would reach into the 48 pixels kept clear at the screen's bottom."""
    (cx, cy), (width, height) = cursor, menu
    x = SCREEN[0] - width - 4 if SCREEN[0] < cx + width else cx
    y = cy - height - 8 if SCREEN[1] - 48 < cy + height else cy
    return x, y


def started(session):
    """The program started on the desktop, its pages loaded and its icon docked."""
    program = session.start()
    main = main_window()
    icon = tray_icon_position()
    check(xwindows.wait_for(lambda: session.log_text().count("on_page_load fired") >= 4, 60),
          "the pages did not load")
    return program, main, icon


def show_menu(cursor):
    click(*cursor, 3)
    menus = xwindows.wait_for(lambda: xwindows.find_windows(TRAY_TITLE, True), 10)
    check(menus, "a right click did not show the tray menu")
    return menus[0]


def hide_menu(menu, main):
    # Focus elsewhere closes the menu once (Escape would close it twice).
    subprocess.run(["xdotool", "windowactivate", str(main)], check=True)
    check(xwindows.wait_for(lambda: not xwindows.is_viewable(menu), 10), "the menu stayed open")


def scenario_tray_menu_place(session, edge, out_dir):
    desktop = Desktop(edge)
    try:
        _, main, icon = started(session)
        expected = menu_placement(icon, MENU_SIZE) + MENU_SIZE
        places = []
        for _ in range(SHOWS):
            menu = show_menu(icon)
            # The page sizes its window after the show; a settled menu sits at its place.
            xwindows.wait_for(lambda: xwindows.geometry(menu) == expected, 10)
            places.append(xwindows.geometry(menu))
            if len(places) < SHOWS:
                hide_menu(menu, main)
        xwindows.save_screenshot(os.path.join(out_dir, f"tray-menu-{edge}-after-{SHOWS}-shows.png"))
        check(places == [expected] * SHOWS,
              f"click at {icon}: menu (x, y, width, height) per show {places}, expected {expected} each time")
        x, y, width, height = expected
        check(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1], "menu off the screen")
        print(f"tray at the {edge}: click at {icon}, menu at {expected[:2]} size {expected[2:]} all {SHOWS} times")
    finally:
        desktop.close()


MIN_SIZE = (720, 500)


def drag(start, end, settled):
    """Presses the left button at `start` and moves it to `end` until
    `settled()` holds; the window manager takes the pointer some time after
    the press, so every poll moves the pointer again."""
    subprocess.run(["xdotool", "mousemove", *map(str, start), "mousedown", "1"], check=True)

    def moved():
        subprocess.run(["xdotool", "mousemove", str(end[0] - 1), str(end[1]), "mousemove", *map(str, end)],
                       check=True)
        return settled()

    try:
        xwindows.wait_for(moved, 20)
    finally:
        subprocess.run(["xdotool", "mouseup", "1"], check=True)


def scenario_main_window_resize(session, work, out_dir):
    desktop = Desktop()
    try:
        _, main, _ = started(session)
        x, y, width, height = xwindows.geometry(main)
        right, bottom = x + width, y + height
        # (where the press starts, how far the pointer moves, the window's box afterwards), one after another
        check(right + 60 < SCREEN[0] and bottom + 60 < SCREEN[1], f"the main window {x, y, width, height} is off centre")
        cases = [
            ("bottom-right corner", (right - 2, bottom - 2), (60, 60), (x, y, width + 60, height + 60)),
            ("left edge", (x + 1, y + height // 2), (50, 0), (x + 50, y, width + 10, height + 60)),
            ("top edge", (x + width // 2, y + 1), (0, -40), (x + 50, y - 40, width + 10, height + 100)),
            ("top-left corner past the minimum", (x + 52, y - 39), (900, 700),
             (right + 60 - MIN_SIZE[0], bottom + 60 - MIN_SIZE[1]) + MIN_SIZE),
        ]
        for name, start, (dx, dy), expected in cases:
            before = xwindows.geometry(main)
            end = (start[0] + dx, start[1] + dy)
            drag(start, end, lambda: xwindows.geometry(main) == expected)
            check(xwindows.geometry(main) == expected,
                  f"{name}: dragged from {start} to {end}, window {before} -> {xwindows.geometry(main)}, "
                  f"expected {expected}")
    finally:
        desktop.close()


# The main page's background in its light theme, which a system without a dark preference gives.
LIGHT_PAGE = (0xF6, 0xF6, 0xF8)


def scenario_quiet_start(session, work, out_dir):
    desktop = Desktop()
    try:
        program, _, icon = started(session)
        x, y, width, height = xwindows.geometry(show_menu(icon))
        click(x + width // 2, y + height - 34, 1)  # the last entry, "quit"
        code, out, err = desktop_test.finish(program, 30)
        check(code == 0 and err == "", f"a start and quit ended with {code} and wrote on stderr: {err[-2000:]!r}")
    finally:
        desktop.close()


def scenario_first_frames(session, work, out_dir):
    desktop = Desktop()
    try:
        session.start()
        main = main_window()
        x, y, width, height = xwindows.geometry(main)
        points = [(x + width // 2, y + height // 2), (x + width // 4, y + height - 60)]
        frames = []

        def painted():
            frames.append([xwindows.pixel(*point) for point in points])
            return all(colour == LIGHT_PAGE for colour in frames[-1])

        check(xwindows.wait_for(painted, 60, 0), f"the page never showed its light background: {frames[-1]}")
        dark = [frame for frame in frames if any(sum(colour) < 3 * 128 for colour in frame)]
        check(not dark, f"{len(dark)} of {len(frames)} frames of the light page were dark, the first: {dark[:1]}")
    finally:
        desktop.close()


SCENARIOS = {
    "quiet_start": scenario_quiet_start,
    "first_frames": scenario_first_frames,
    "main_window_resize": scenario_main_window_resize,
    "tray_menu_bottom": lambda session, work, out_dir: scenario_tray_menu_place(session, "bottom", out_dir),
    "tray_menu_top": lambda session, work, out_dir: scenario_tray_menu_place(session, "top", out_dir),
}


if __name__ == "__main__":
    sys.exit(desktop_test.main(SCENARIOS))
