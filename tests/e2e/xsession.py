"""A private X server with Glyphora in it, driven only through the X server.

Shared by the end-to-end suite (run_e2e.py) and the screenshot script (take_screenshots.py): an Xvfb
display, a fixed set of fonts through fontconfig, a temporary home, pointer and keyboard through xdotool,
screenshots through ImageMagick's import and the clipboard through xclip.
"""

import ctypes
import os
import shutil
import subprocess
import tempfile
import time

SCREEN = (1600, 1000)
# Where the host opens its window; without a window manager there is no frame around it.
WINDOW_TITLE = "glyphora_app"
WINDOW_ORIGIN = (10, 10)
WINDOW_SIZE = (1280, 720)
STEP_PAUSE = 0.1

FIXTURE_FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
]

# Without the system's configuration the generic names would match any fixture font; Qt asks for
# "Sans Serif" as the interface font.
GENERIC_FAMILIES = [("Sans Serif", "DejaVu Sans"), ("sans-serif", "DejaVu Sans"), ("serif", "DejaVu Serif"), ("monospace", "DejaVu Sans Mono")]

REQUIRED_TOOLS = ["Xvfb", "xdotool", "xclip", "import", "convert"]


def missing_tools():
    return [tool for tool in REQUIRED_TOOLS if shutil.which(tool) is None]


class Shot:
    """A screenshot of the whole screen, as RGB bytes."""

    def __init__(self, ppm):
        # import writes binary PPM: "P6\n<w> <h>\n<max>\n" then the pixels.
        fields = []
        index = 0
        while len(fields) < 4:
            while ppm[index:index + 1].isspace():
                index += 1
            start = index
            while not ppm[index:index + 1].isspace():
                index += 1
            fields.append(ppm[start:index])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[index + 1:]
        self.ppm = ppm

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])

    def region(self, rect):
        """The bytes of a rectangle (x, y, w, h), row after row."""
        x, y, w, h = rect
        rows = []
        for row in range(y, y + h):
            offset = (row * self.width + x) * 3
            rows.append(self.pixels[offset:offset + w * 3])
        return b"".join(rows)

    def count(self, rect, predicate):
        data = self.region(rect)
        return sum(1 for i in range(0, len(data), 3) if predicate(data[i], data[i + 1], data[i + 2]))

    def colours(self, rect, step=4):
        x, y, w, h = rect
        return {self.pixel(px, py) for py in range(y, y + h, step) for px in range(x, x + w, step)}

    def save(self, path, crop=None):
        command = ["convert", "ppm:-"]
        if crop:
            x, y, w, h = crop
            command += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        subprocess.run(command + [path], input=self.ppm, check=True)


def region_difference(a, b, rect):
    """Mean absolute difference per channel (0..255) of a rectangle in two screenshots."""
    da, db = a.region(rect), b.region(rect)
    return sum(abs(p - q) for p, q in zip(da, db)) / max(1, len(da))


def close_to(colour, expected, tolerance=24):
    return all(abs(c - e) <= tolerance for c, e in zip(colour, expected))


class XSession:
    """An Xvfb display with the fixture fonts and a private home, torn down on exit."""

    def __init__(self, work_dir=None, fonts=FIXTURE_FONTS):
        self.root = tempfile.mkdtemp(prefix="glyphora-e2e-", dir=work_dir)
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        font_dir = os.path.join(self.root, "fonts")
        for folder in (self.home, font_dir):
            os.makedirs(folder)
        os.makedirs(self.runtime, mode=0o700)
        for font in fonts:
            shutil.copy(font, font_dir)
        self.fonts_conf = os.path.join(self.root, "fonts.conf")
        with open(self.fonts_conf, "w", encoding="utf-8") as conf:
            conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                       f"  <dir>{font_dir}</dir>\n  <cachedir>{os.path.join(self.root, 'fc-cache')}</cachedir>\n"
                       + "".join(f"  <alias><family>{generic}</family><prefer><family>{family}</family>"
                                 "<family>IPAGothic</family></prefer></alias>\n"
                                 for generic, family in GENERIC_FAMILIES)
                       + "</fontconfig>\n")
        self.xvfb = None
        self.display = None

    def __enter__(self):
        self.start_display()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start_display(self):
        # -displayfd lets the server pick a free display and tell us which.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
        shutil.rmtree(self.root, ignore_errors=True)

    def environment(self, language="en"):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("LC_", "QT_", "XDG_")) and key not in ("LANG", "LANGUAGE")}
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "FONTCONFIG_FILE": self.fonts_conf,
            "QT_QPA_PLATFORM": "xcb",
            # One logical pixel per screen pixel, whatever Xvfb reports as its physical size.
            "QT_ENABLE_HIGHDPI_SCALING": "0",
            "QT_FONT_DPI": "96",
            # LANGUAGE decides the interface language; C.UTF-8 is the one locale every machine has.
            "LANGUAGE": language,
            "LC_ALL": "C.UTF-8",
        })
        env.pop("XAUTHORITY", None)
        return env

    # Tools run against the display.

    def run(self, *command, check=True, capture=False):
        result = subprocess.run(list(command), env=self.environment(), check=check,
                                stdout=subprocess.PIPE if capture else subprocess.DEVNULL,
                                stderr=subprocess.PIPE if capture else subprocess.DEVNULL, timeout=20)
        return result.stdout.decode(errors="replace") if capture else result.returncode

    def shot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.environment(), check=True,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20).stdout
        return Shot(ppm)

    def find_window(self, title, timeout=15.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$", check=False,
                           capture=True)
            ids = out.split()
            if ids:
                return int(ids[0])
            time.sleep(0.1)
        return None

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", str(window), capture=True).strip()

    def window_geometry(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window), capture=True)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))
        time.sleep(STEP_PAUSE)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.run("xdotool", "click", str(button))
        time.sleep(STEP_PAUSE)

    def press(self):
        self.run("xdotool", "mousedown", "1")
        time.sleep(STEP_PAUSE)

    def release(self):
        self.run("xdotool", "mouseup", "1")
        time.sleep(STEP_PAUSE)

    def drag(self, start, end, steps=8):
        """Presses at start, moves in steps to end (each step its own motion event) and releases."""
        self.move(*start)
        self.press()
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        self.release()

    def key(self, *keys):
        self.run("xdotool", "key", "--clearmodifiers", *keys)
        time.sleep(STEP_PAUSE)

    def type_text(self, text):
        self.run("xdotool", "type", "--delay", "40", text)
        time.sleep(STEP_PAUSE)

    def clipboard(self):
        return self.run("xclip", "-o", "-selection", "clipboard", check=False, capture=True)

    def request_close(self, window):
        """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
        send_delete_window(self.display, window)


class App:
    """One run of the application on a session's display."""

    def __init__(self, session, binary, language="en", log_path=None, args=(), extra_env=None):
        self.session = session
        self.log = open(log_path, "ab") if log_path else subprocess.DEVNULL
        env = session.environment(language)
        env.update(extra_env or {})
        self.process = subprocess.Popen([binary, *args], env=env, stdout=self.log, stderr=self.log)
        self.window = session.find_window(WINDOW_TITLE)
        self.origin = WINDOW_ORIGIN
        if self.window is not None:
            self.origin = session.window_geometry(self.window)[:2]

    def at(self, x, y):
        """Screen coordinates of a point given in window coordinates."""
        return self.origin[0] + x, self.origin[1] + y

    def rect(self, x, y, w, h):
        return self.origin[0] + x, self.origin[1] + y, w, h

    def close(self, timeout=10.0):
        """Closes the window and returns the exit code (None when it did not end)."""
        if self.window is not None and self.process.poll() is None:
            self.session.request_close(self.window)
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        finally:
            self.kill()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.log is not subprocess.DEVNULL:
            self.log.close()
            self.log = subprocess.DEVNULL


def wait_until(condition, timeout=10.0, interval=0.15):
    """Polls condition until it returns a true value; returns that value, or the last one on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


# WM_DELETE_WINDOW through Xlib: xdotool can only destroy a window, which no user does.

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    event = _XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)
