"""Small X11 helpers for the desktop tests: find windows, ask a window to
close as a window manager would, tell whether it is mapped, and save a
screenshot of the screen as PNG. Uses libX11 through ctypes."""

import ctypes
import ctypes.util
import struct
import subprocess
import time
import zlib

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XGetPixel.restype = ctypes.c_ulong
_x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
_x11.XGetSelectionOwner.restype = ctypes.c_ulong
_x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XDestroyImage.argtypes = [ctypes.c_void_p]
_x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]

_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def find_windows(name, visible_only=False):
    """Ids of the windows whose title is exactly `name`."""
    args = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--name", f"^{name}$"]
    out = subprocess.run(args, capture_output=True, text=True).stdout
    return [int(line) for line in out.split()]


def wait_for(predicate, timeout=30.0, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def is_viewable(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return "Map State: IsViewable" in out


def geometry(window):
    """(x, y, width, height) of a window on the screen; None once the window is gone."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    if "X" not in values:
        return None
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def request_close(window):
    """Sends WM_DELETE_WINDOW, as a window manager does for the close button."""
    display = _x11.XOpenDisplay(None)
    try:
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = _x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = _x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        _x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(display)
    finally:
        _x11.XCloseDisplay(display)


def selection_owned(name):
    """Whether a client owns the selection `name`, as a tray owns _NET_SYSTEM_TRAY_S0."""
    display = _x11.XOpenDisplay(None)
    try:
        return _x11.XGetSelectionOwner(display, _x11.XInternAtom(display, name.encode(), 0)) != 0
    finally:
        _x11.XCloseDisplay(display)


def pixel(x, y):
    """(red, green, blue) of the screen at (x, y)."""
    display = _x11.XOpenDisplay(None)
    try:
        image = _x11.XGetImage(display, _x11.XDefaultRootWindow(display), x, y, 1, 1, _ALL_PLANES, _Z_PIXMAP)
        value = _x11.XGetPixel(image, 0, 0)
        _x11.XDestroyImage(image)
    finally:
        _x11.XCloseDisplay(display)
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def screen_rows(box=None):
    """Rows of 8-bit RGB bytes of the screen, or of its part box = (x, y, width, height)."""
    display = _x11.XOpenDisplay(None)
    try:
        x, y, width, height = box or (0, 0, _x11.XDisplayWidth(display, 0), _x11.XDisplayHeight(display, 0))
        image_ptr = _x11.XGetImage(display, _x11.XDefaultRootWindow(display), x, y, width, height,
                                   _ALL_PLANES, _Z_PIXMAP)
        image = _XImage.from_address(image_ptr)
        raw = ctypes.string_at(image.data, image.bytes_per_line * height)
        rows = []
        for row in range(height):
            line = raw[row * image.bytes_per_line:row * image.bytes_per_line + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        _x11.XDestroyImage(image_ptr)
    finally:
        _x11.XCloseDisplay(display)
    return rows


def save_screenshot(path):
    """Writes the whole screen as an 8-bit RGB PNG."""
    save_png(path, screen_rows())


def save_png(path, rows):
    """Writes rows of 8-bit RGB bytes, as screen_rows gives them, as a PNG."""
    _write_png(path, len(rows[0]) // 3, len(rows), b"".join(b"\x00" + row for row in rows))


def _write_png(path, width, height, scanlines):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(scanlines, 6))
                  + chunk(b"IEND", b""))
