"""The desktop's shell: opening a path with its default action, and the
block of the user's hardware input.

A program is a file on disk that a simulated application registered with
`install_program`: opening its path starts the application. Nothing real is
opened or started: the stand-ins below never reach the real `webbrowser` or
`ctypes.windll`.

The module under test imports the real `webbrowser` and `ctypes` (a stand-in
of the same name on sys.path would break the host's standard library), so
tests put the desktop-backed `webbrowser` and `ctypes` below in place of the
module's attributes, with `install(module)`; `ctypes.windll` is the
`ctypes_windll` stand-in of sim/platform.

`BlockInput(TRUE)` blocks the simulated user's hardware keyboard and mouse
input (`user_press`, `user_click` are then refused); the input that the
driving program injects from the blocking thread still goes through, as on
Windows. Switch: `elevated` (True by default) off is a host that runs without
administrator rights, where BlockInput returns 0 and blocks nothing.
"""

import ctypes as _ctypes
import os
import types

import simdesk


class Shell:
    """Per desktop: `programs` (absolute path -> start callable), `opened`
    (every path handed to the open action, as given), `input_blocked`,
    `block_calls` (the truth of every BlockInput argument, in order),
    `blocked_time` (seconds of the desktop clock that input stayed blocked,
    up to the last release) and `refused` (the user's input refused while
    blocked)."""

    def __init__(self):
        self.programs = {}
        self.opened = []
        self.elevated = True
        self.input_blocked = False
        self.block_calls = []
        self.blocked_time = 0.0
        self._blocked_since = None
        self.refused = []


def of(desktop):
    """The shell of a desktop, made on first use."""
    shell = getattr(desktop, "shell", None)
    if shell is None:
        shell = desktop.shell = Shell()
    return shell


def install_program(desktop, path, start):
    """Opening the file at `path` calls `start()`."""
    of(desktop).programs[os.path.abspath(path)] = start


# webbrowser ------------------------------------------------------------------

def open_path(url, new=0, autoraise=True):
    """The shell's default open action on `url`: a registered program whose
    file exists starts; anything else opens nothing. True when something
    was started, as the real call is True when the shell took the path."""
    shell = of(simdesk.current())
    shell.opened.append(url)
    if not isinstance(url, (str, bytes, os.PathLike)):
        return False
    path = os.path.abspath(os.fsdecode(url))
    start = shell.programs.get(path)
    if start is None or not os.path.isfile(path):
        return False
    start()
    return True


webbrowser = types.SimpleNamespace(open=open_path)


# ctypes.windll.user32 ----------------------------------------------------------

def BlockInput(block):
    """Switches the block of the user's hardware input; nonzero on success,
    0 (and nothing switched) without administrator rights."""
    desktop = simdesk.current()
    shell = of(desktop)
    shell.block_calls.append(bool(block))
    if not shell.elevated:
        return 0
    if block and not shell.input_blocked:
        shell._blocked_since = desktop.clock.now
    elif not block and shell.input_blocked:
        shell.blocked_time += desktop.clock.now - shell._blocked_since
    shell.input_blocked = bool(block)
    return 1


def desktop_ctypes():
    """A `ctypes` for the module: ctypes' own `c_ulong` and `byref` with the
    desktop-backed `windll` stand-in (`BlockInput` and the window lookups of
    user32), never the real one, which exists on Windows."""
    import ctypes_windll  # the stand-in on sys.path, which imports this module

    return types.SimpleNamespace(c_ulong=_ctypes.c_ulong, byref=_ctypes.byref, windll=ctypes_windll)


def install(module):
    """Puts the desktop-backed `webbrowser` and `ctypes` in place of the
    module's attributes of those names."""
    module.webbrowser = webbrowser
    module.ctypes = desktop_ctypes()


# the user's hardware input ----------------------------------------------------

def user_press(desktop, key):
    """The user strikes a key: refused while input is blocked. Returns
    whether the key went through."""
    shell = of(desktop)
    if shell.input_blocked:
        shell.refused.append(("key", key))
        return False
    desktop.press(key)
    return True


def user_click(desktop, window):
    """The user clicks a window with the mouse: refused while input is
    blocked. Returns whether the click went through."""
    shell = of(desktop)
    if shell.input_blocked:
        shell.refused.append(("click", window.handle))
        return False
    desktop.move_cursor(*_middle(window.rect))
    desktop.click_at(*desktop.cursor)
    return True


def _middle(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2
