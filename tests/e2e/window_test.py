#!/usr/bin/env python3
"""End-to-end tests of the program's windows on a desktop with a window
manager (openbox) and a tray (trayer) under an X server (xvfb-run).

usage: window_test.py PROGRAM SLOW_LISTING_LIBRARY OUT_DIR SCENARIO
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_test  # noqa: E402
import xwindows  # noqa: E402
from desktop_test import MENU_SIZE, PATIENCE, TRAY_TITLE, check, click, main_window, tray_icon_position  # noqa: E402

SCREEN = (1280, 1024)
TRAY_HEIGHT = 32
SHOWS = 10


class Desktop:
    """A window manager and a tray on the display, ended with the scenario."""

    def __init__(self, edge="bottom"):
        self.processes = [subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        check(xwindows.wait_for(window_manager_runs, PATIENCE), "the window manager did not start")
        self.processes.append(subprocess.Popen(
            ["trayer", "--edge", edge, "--align", "right", "--widthtype", "pixel", "--width", "64",
             "--heighttype", "pixel", "--height", str(TRAY_HEIGHT), "--SetDockType", "true"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        check(xwindows.wait_for(lambda: xwindows.selection_owned("_NET_SYSTEM_TRAY_S0"), PATIENCE),
              "the tray did not start")

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()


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
    main = desktop_test.running_main_window(program, PATIENCE)
    icon = tray_icon_position(PATIENCE)
    check(xwindows.wait_for(lambda: session.log_text().count("on_page_load fired") >= 4, PATIENCE),
          "the pages did not load")
    return program, main, icon


def shown_menus():
    return xwindows.find_windows(TRAY_TITLE, True)


def settled_menu(size=MENU_SIZE):
    """The shown tray menu once the page has sized it: a page that answers late has its window
    built anew, so the menu is looked up each time."""
    def settled():
        menus = [menu for menu in shown_menus() if (xwindows.geometry(menu) or ())[2:] == size]
        return menus[0] if menus else None
    return xwindows.wait_for(settled, PATIENCE)


def show_menu(cursor):
    click(*cursor, 3)
    menu = settled_menu()
    check(menu, f"a right click did not show the tray menu of size {MENU_SIZE}: {shown_menus()}")
    return menu


def hide_menu(main):
    # Focus elsewhere closes the menu once (Escape would close it twice).
    subprocess.run(["xdotool", "windowactivate", str(main)], check=True)
    check(xwindows.wait_for(lambda: not shown_menus(), PATIENCE), "the menu stayed open")


def scenario_tray_menu_place(session, edge, out_dir):
    desktop = Desktop(edge)
    try:
        _, main, icon = started(session)
        expected = menu_placement(icon, MENU_SIZE) + MENU_SIZE
        places = []
        for _ in range(SHOWS):
            # The page sizes its window after the show; a settled menu sits at its place.
            places.append(xwindows.geometry(show_menu(icon)))
            if len(places) < SHOWS:
                hide_menu(main)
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
        xwindows.wait_for(moved, PATIENCE)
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


# The main page's --bg and --surface (its title bar) per theme.
PAGE_COLOURS = {"light": ((0xF6, 0xF6, 0xF8), (0xFF, 0xFF, 0xFF)), "dark": ((0x19, 0x1B, 0x21), (0x22, 0x25, 0x2D))}
SAVED_FRAMES = 6


def quit_by_tray(program, icon):
    x, y, width, height = xwindows.geometry(show_menu(icon))
    click(x + width // 2, y + height - 34, 1)  # the last entry, "quit"
    return desktop_test.finish(program, PATIENCE)


def store_theme(session, theme):
    """Chooses `theme` in the Settings view and quits, which leaves it stored in the page's web storage."""
    program, main, icon = started(session)
    x, y, width, height = xwindows.geometry(main)
    light_surface = PAGE_COLOURS["light"][1]
    click(x + width - 27, y + 66, 1)  # the toolbar's settings button
    check(xwindows.wait_for(lambda: xwindows.pixel(x + 60, y + 400) == light_surface, PATIENCE),
          "the Settings view did not open")
    click(x + width - 71, y + 176, 1)  # the theme's last option, dark
    check(xwindows.wait_for(lambda: xwindows.pixel(x + width // 2, y + 600) == PAGE_COLOURS[theme][0], PATIENCE),
          f"the page did not turn {theme}")
    code, _, err = quit_by_tray(program, icon)
    check(code == 0, f"quit ended with {code}: {err[-2000:]}")


def window_frames(painted):
    """Frames of the main window, each the rows of its box, from before it maps until painted(box, rows)."""
    frames = []
    box = None

    def poll():
        nonlocal box
        if box is None:
            found = desktop_test.windows_titled(desktop_test.MAIN_TITLE, lambda geometry: geometry[2] > 200)
            if not found:
                frames.append(None)
                return False
            box = xwindows.geometry(found[0])
        frames.append(xwindows.screen_rows(box))
        return painted(box, frames[-1])

    check(xwindows.wait_for(poll, PATIENCE, 0), "the main window did not appear and paint its page")
    return box, frames


def rgb(rows, x, y):
    return tuple(rows[y][3 * x:3 * x + 3])


def scenario_first_frames(session, work, out_dir):
    """With a light desktop, a start without a stored theme (system) and one
    with the stored theme dark: every frame of the main window, from its
    first, shows the page's background of that theme where the page does."""
    desktop = Desktop()
    try:
        for stored, theme in ((None, "light"), ("dark", "dark")):
            case = stored or "system"
            one = desktop_test.Session(session.program, session.slow_listing, os.path.join(work, case))
            try:
                if stored:
                    store_theme(one, stored)
                check_first_frames(one, case, PAGE_COLOURS[theme], os.path.join(out_dir, f"first-frames-{case}"))
            finally:
                one.close()
    finally:
        desktop.close()


def check_first_frames(session, case, colours, frames_dir):
    background, surface = colours
    session.start()

    def spots(box):
        _, _, width, height = box
        return [(40, height // 2), (width - 40, height - 150)]

    def painted(box, rows):
        return rgb(rows, box[2] // 2, 20) == surface and all(rgb(rows, *spot) == background for spot in spots(box))

    box, frames = window_frames(painted)
    unmapped = frames.count(None)
    shown = [rows for rows in frames if rows is not None]
    shutil.rmtree(frames_dir, ignore_errors=True)
    os.makedirs(frames_dir)
    for number, rows in enumerate(shown[:SAVED_FRAMES] + shown[-1:]):
        xwindows.save_png(os.path.join(frames_dir, f"frame-{number:02}.png"), rows)
    wrong = [(number, [rgb(rows, *spot) for spot in spots(box)]) for number, rows in enumerate(shown)
             if any(rgb(rows, *spot) != background for spot in spots(box))]
    check(unmapped > 0, "the window was mapped before the first look")
    check(not wrong, f"{case}: {len(wrong)} of {len(shown)} frames of the main window show another background than "
          f"{background}, the first (frame, colours): {wrong[:3]}")
    print(f"{case}: {unmapped} looks before the window mapped, {len(shown)} frames, all {background}")


def scenario_quiet_start(session, work, out_dir):
    desktop = Desktop()
    try:
        program, _, icon = started(session)
        code, _, err = quit_by_tray(program, icon)
        check(code == 0 and err == "", f"a start and quit ended with {code} and wrote on stderr: {err[-2000:]!r}")
    finally:
        desktop.close()


def maximized(window):
    state = subprocess.run(["xprop", "-id", str(window), "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def double_click(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "100", "1"],
                   check=True)


def scenario_title_bar(session, work, out_dir):
    """The page's title bar: a double click maximises the main window, another restores it, and a
    drag moves it (the window manager then moves it)."""
    desktop = Desktop()
    try:
        _, main, _ = started(session)
        x, y, width, height = before = xwindows.geometry(main)
        double_click(x + width // 2, y + 16)
        check(xwindows.wait_for(lambda: maximized(main), PATIENCE), "a double click on the title bar did not maximise")
        check(xwindows.wait_for(lambda: xwindows.geometry(main)[2] > width, PATIENCE),
              f"the maximised window kept its size {xwindows.geometry(main)}")
        left, top, wide, _ = xwindows.geometry(main)
        double_click(left + wide // 2, top + 16)
        check(xwindows.wait_for(lambda: not maximized(main) and xwindows.geometry(main) == before, PATIENCE),
              f"a second double click did not restore {before}: {xwindows.geometry(main)}")
        start = (x + width // 2, y + 16)
        expected = (x + 40, y + 30, width, height)
        drag(start, (start[0] + 40, start[1] + 30), lambda: xwindows.geometry(main) == expected)
        check(xwindows.geometry(main) == expected and not maximized(main),
              f"a drag of the title bar by (40, 30) moved {before} to {xwindows.geometry(main)}")
    finally:
        desktop.close()


SCENARIOS = {
    "quiet_start": scenario_quiet_start,
    "first_frames": scenario_first_frames,
    "main_window_resize": scenario_main_window_resize,
    "tray_menu_bottom": lambda session, work, out_dir: scenario_tray_menu_place(session, "bottom", out_dir),
    "tray_menu_top": lambda session, work, out_dir: scenario_tray_menu_place(session, "top", out_dir),
    "title_bar": scenario_title_bar,
}


if __name__ == "__main__":
    sys.exit(desktop_test.main(SCENARIOS))
