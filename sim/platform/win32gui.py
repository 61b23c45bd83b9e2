"""Stand-in for win32gui over the simulated desktop: finding, reading and
showing windows.

A handle that is no live window raises `error` where pywin32 checks what
Windows returns (FindWindowEx, GetClassName, GetDlgItem,
SetForegroundWindow); the calls
whose result pywin32 hands over unchecked answer a dead handle as Windows
does: GetWindowText "", IsIconic, IsWindowEnabled, IsWindowVisible and
ShowWindow 0."""

import simdesk
from win32api import PostMessage, SendMessage, error, window_of  # noqa: F401  (win32gui offers both calls too)

ERROR_CONTROL_ID_NOT_FOUND = 1421


def FindWindow(class_name, title):
    """The first top-level window in z-order, hidden ones included, with that
    class and title (None matches any); 0 when there is none."""
    return _first_match(simdesk.current().windows, class_name, title)


def FindWindowEx(parent, child_after, class_name, title):
    """Like FindWindow over the direct children of `parent` (the top-level
    windows for 0 or None), starting after `child_after` (from the first for
    0 or None); hidden windows are found too. 0 when none follows."""
    if parent:
        siblings = window_of(parent, "FindWindowEx").children
    else:
        siblings = simdesk.current().windows
    siblings = list(siblings)
    if child_after:
        after = window_of(child_after, "FindWindowEx")
        siblings = siblings[siblings.index(after) + 1:] if after in siblings else []
    return _first_match(siblings, class_name, title)


def _first_match(windows, class_name, title):
    for window in windows:
        if class_name is not None and window.cls != class_name:
            continue
        if title is not None and window.title != title:
            continue
        return window.handle
    return 0


def EnumWindows(callback, extra):
    """Calls `callback(handle, extra)` for every top-level window in z-order,
    hidden ones included, until it returns False."""
    for window in list(simdesk.current().windows):
        if callback(window.handle, extra) is False:
            return


def GetClassName(hwnd):
    return window_of(hwnd, "GetClassName").cls


def GetWindowText(hwnd):
    window = simdesk.current().window(hwnd)
    return window.title if window is not None else ""


def IsIconic(hwnd):
    return _flag(hwnd, lambda window: window.minimized)


def IsWindowEnabled(hwnd):
    return _flag(hwnd, lambda window: window.enabled)


def IsWindowVisible(hwnd):
    return _flag(hwnd, lambda window: window.is_shown())


def _flag(hwnd, read):
    window = simdesk.current().window(hwnd)
    return int(bool(read(window))) if window is not None else 0


def ShowWindow(hwnd, command):
    """Returns 1 when the window was visible before, else 0; a dead handle
    shows nothing and gives 0."""
    desktop = simdesk.current()
    window = desktop.window(hwnd)
    if window is None:
        return 0
    was_visible = window.visible
    desktop.show_window(hwnd, command)
    return int(was_visible)


def GetDlgItem(hwnd, control_id):
    """The direct child with that control id; a missing one raises."""
    for child in window_of(hwnd, "GetDlgItem").children:
        if child.control_id == control_id:
            return child.handle
    raise error(ERROR_CONTROL_ID_NOT_FOUND, "GetDlgItem", "Control ID not found.")


def SetForegroundWindow(hwnd):
    window = window_of(hwnd, "SetForegroundWindow")
    desktop = simdesk.current()
    desktop.journal.append(("focus", hwnd))
    try:
        desktop.set_foreground(window)
    except RuntimeError:
        raise error(0, "SetForegroundWindow", "No error message is available") from None


def GetForegroundWindow():
    window = simdesk.current().foreground()
    return window.handle if window is not None else 0
