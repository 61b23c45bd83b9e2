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
    window = window_of(hwnd, "PostMessage")
    simdesk.current().journal.append(("post", hwnd, msg, wparam, lparam))
    _deliver(window, msg, wparam, lparam)


def SendMessage(hwnd, msg, wparam=0, lparam=0):
    window = window_of(hwnd, "SendMessage")
    simdesk.current().journal.append(("send", hwnd, msg, wparam, lparam))
    return _deliver(window, msg, wparam, lparam)


def _deliver(window, msg, wparam, lparam):
    """Messages that every window handles the same way reach their `on_*`
    method; the others go to `on_message`."""
    if msg == win32con.WM_SETTEXT:
        if not isinstance(lparam, str):
            raise TypeError("WM_SETTEXT takes the text as lParam")
        window.on_set_text(lparam)
        return 1
    if msg == win32con.WM_CLOSE:
        window.on_close()
        return 0
    if msg == win32con.BM_CLICK:
        window.on_click()
        return 0
    result = window.on_message(msg, wparam, lparam)
    return 0 if result is None else result
