"""Stand-in for win32api over the simulated desktop: the key and button state,
the cursor, injected mouse and keyboard events, and window messages.

`error` is the one error class of the Windows extensions (pywintypes.error):
win32gui and win32clipboard raise it too. Its args are (winerror, funcname,
strerror).
"""

import simdesk
import win32con

ERROR_ACCESS_DENIED = 5
ERROR_INVALID_WINDOW_HANDLE = 1400


class error(Exception):
    def __init__(self, winerror, funcname, strerror):
        super().__init__(winerror, funcname, strerror)
        self.winerror = winerror
        self.funcname = funcname
        self.strerror = strerror


def window_of(handle, funcname):
    """The live window of a handle on the current desktop; `funcname` names
    the failing call in the error for a handle that is no window."""
    window = simdesk.current().window(handle)
    if window is None:
        raise error(ERROR_INVALID_WINDOW_HANDLE, funcname, "Invalid window handle.")
    return window


def above_host(window):
    """Whether the window's process runs with higher rights than the host
    (its `elevated` switch): Windows then keeps the host's messages and
    injected keys from the window."""
    return getattr(window.process, "elevated", False)


# Keyboard and mouse ------------------------------------------------------------

def GetAsyncKeyState(vk):
    """Negative (the high bit set) while the key or mouse button is down."""
    return -32768 if vk in simdesk.current().held else 0


def SetCursorPos(position):
    if not isinstance(position, tuple) or len(position) != 2:
        raise TypeError("SetCursorPos takes a tuple (x, y)")
    simdesk.current().move_cursor(*position)


def GetCursorPos():
    return tuple(simdesk.current().cursor)


def mouse_event(flags, dx, dy, data=0, extra=0):
    simdesk.current().mouse(flags, dx, dy)


def keybd_event(vk, scan, flags=0, extra=0):
    """Holds the key down, or releases it with KEYEVENTF_KEYUP."""
    desktop = simdesk.current()
    desktop.journal.append(("keybd", vk, flags))
    if flags & win32con.KEYEVENTF_KEYUP:
        desktop.held.discard(vk)
    else:
        desktop.held.add(vk)


# Window messages ---------------------------------------------------------------

def PostMessage(hwnd, msg, wparam=0, lparam=0):
    """Queues the message and returns at once: the target handles it on its
    own, a moment later. A window above the host's rights refuses it."""
    window = window_of(hwnd, "PostMessage")
    _check_text(msg, lparam)
    if above_host(window):
        raise error(ERROR_ACCESS_DENIED, "PostMessage", "Access is denied.")
    simdesk.current().post_message(hwnd, msg, wparam, lparam)


def SendMessage(hwnd, msg, wparam=0, lparam=0):
    """Returns the target's result once it has handled the message; 0 from a
    window above the host's rights, which never receives it."""
    window = window_of(hwnd, "SendMessage")
    _check_text(msg, lparam)
    if above_host(window):
        return 0
    return simdesk.current().send_message(hwnd, msg, wparam, lparam)


def _check_text(msg, lparam):
    if msg == win32con.WM_SETTEXT and not isinstance(lparam, str):
        raise TypeError("WM_SETTEXT takes the text as lParam")
