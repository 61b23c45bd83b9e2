"""The simulated Windows desktop that the stand-in platform packages serve.

The stand-ins (win32gui, win32api, win32clipboard, pywinauto, ...) act on the
current desktop at call time; a test starts from a fresh one with
`new_desktop()`.
"""

from .desktop import Clock, Desktop, Journal, Process, TabControl, Window

_current = Desktop()


def current():
    """The desktop that the stand-in packages act on now."""
    return _current


def new_desktop():
    """Replaces the current desktop with an empty one and returns it."""
    global _current
    _current = Desktop()
    return _current


__all__ = ["Clock", "Desktop", "Journal", "Process", "TabControl", "Window", "current", "new_desktop"]
