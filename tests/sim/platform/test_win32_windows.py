"""win32gui and the window messages of win32api."""

import pytest

import win32api
import win32con
import win32gui


@pytest.fixture
def windows(desktop):
    """Front to back: a shown main window, a hidden one of the same class,
    and a dialog with a nested control."""
    app = desktop.process("app.exe")
    main = desktop.open_window("Main", "첫번째", process=app)
    hidden = desktop.open_window("Main", "두번째", process=app, visible=False, front=False)
    dialog = desktop.open_window("#32770", "대화", process=app, front=False)
    box = dialog.add("Edit", "box", control_id=132)
    nested = box.add("Edit", "inner", control_id=1150)
    return main, hidden, dialog, box, nested


@pytest.mark.parametrize("class_name, title, expected", [
    ("Main", None, 0),  # first in z-order
    ("Main", "두번째", 1),  # hidden windows are found too
    (None, "대화", 2),
    ("#32770", "첫번째", None),  # both must match
    ("Edit", "box", None),  # controls are not top-level windows
])
def test_find_window_searches_top_level_windows_in_z_order(windows, class_name, title, expected):
    handle = win32gui.FindWindow(class_name, title)
    assert handle == (0 if expected is None else windows[expected].handle)


def test_enum_windows_covers_hidden_windows_and_stops_on_false(windows):
    main, hidden, dialog = windows[:3]
    seen = []
    win32gui.EnumWindows(lambda handle, extra: seen.append((handle, extra)), "x")
    assert seen == [(main.handle, "x"), (hidden.handle, "x"), (dialog.handle, "x")]

    stopped = []

    def stop_at_hidden(handle, extra):
        stopped.append(handle)
        return handle != hidden.handle

    win32gui.EnumWindows(stop_at_hidden, None)
    assert stopped == [main.handle, hidden.handle]


def test_window_reads(windows):
    main, hidden, dialog, box, nested = windows
    main.minimized = True
    box.enabled = False
    assert win32gui.GetClassName(dialog.handle) == "#32770"
    assert win32gui.GetWindowText(box.handle) == "box"
    assert (win32gui.IsIconic(main.handle), win32gui.IsIconic(dialog.handle)) == (1, 0)
    assert (win32gui.IsWindowEnabled(box.handle), win32gui.IsWindowEnabled(nested.handle)) == (0, 1)
    assert (win32gui.IsWindowVisible(hidden.handle), win32gui.IsWindowVisible(box.handle)) == (0, 1)
    assert win32gui.GetForegroundWindow() == main.handle


def test_get_dlg_item_looks_at_direct_children_only(windows):
    dialog, box, nested = windows[2:]
    assert win32gui.GetDlgItem(dialog.handle, 132) == box.handle
    assert win32gui.GetDlgItem(box.handle, 1150) == nested.handle
    with pytest.raises(win32gui.error):
        win32gui.GetDlgItem(dialog.handle, 1150)


@pytest.mark.parametrize("call", [
    lambda h: win32gui.GetClassName(h),
    lambda h: win32gui.SetForegroundWindow(h),
    lambda h: win32gui.PostMessage(h, win32con.WM_KEYDOWN, win32con.VK_UP, 0),
    lambda h: win32api.SendMessage(h, win32con.WM_SETTEXT, 0, "x"),
])
def test_a_handle_that_is_no_live_window_raises(windows, call):
    dialog = windows[2]
    dialog.destroy()
    with pytest.raises(win32gui.error) as caught:
        call(dialog.handle)
    assert caught.value.winerror == win32api.ERROR_INVALID_WINDOW_HANDLE
    assert len(caught.value.args) == 3


@pytest.mark.parametrize("call, answer", [
    (lambda h: win32gui.GetWindowText(h), ""),
    (lambda h: win32gui.IsIconic(h), 0),
    (lambda h: win32gui.IsWindowEnabled(h), 0),
    (lambda h: win32gui.IsWindowVisible(h), 0),
    (lambda h: win32gui.ShowWindow(h, win32con.SW_RESTORE), 0),
    (lambda h: win32gui.ShowWindow(h, win32con.SW_HIDE), 0),
])
def test_unchecked_reads_of_a_handle_that_is_no_live_window_answer_empty(windows, call, answer):
    # The window was minimised, enabled and shown when it went: nothing of
    # that is read back, and nothing is shown.
    dialog = windows[2]
    dialog.minimized = True
    dialog.destroy()
    assert call(dialog.handle) == answer
    assert dialog.desktop.journal.of("show") == []


def test_show_window_goes_through_the_window(windows):
    main = windows[0]
    assert win32gui.ShowWindow(main.handle, win32con.SW_SHOWMINIMIZED) == 1
    assert win32gui.IsIconic(main.handle)
    win32gui.ShowWindow(main.handle, win32con.SW_RESTORE)
    assert not win32gui.IsIconic(main.handle)
    assert main.desktop.journal.of("show") == [(main.handle, 2), (main.handle, 9)]


def test_set_foreground_window_refused_raises(windows, monkeypatch):
    main, hidden, dialog = windows[:3]
    win32gui.SetForegroundWindow(dialog.handle)
    assert win32gui.GetForegroundWindow() == dialog.handle
    monkeypatch.setattr(main, "on_focus", lambda: False)
    with pytest.raises(win32gui.error):
        win32gui.SetForegroundWindow(main.handle)


def test_posted_messages_wait_in_the_queue_and_sent_ones_do_not(windows):
    main, hidden, dialog, box, nested = windows
    desktop = main.desktop
    received = []
    box.on_message = lambda msg, wparam, lparam: received.append((msg, wparam, lparam))
    win32api.PostMessage(box.handle, win32con.WM_KEYDOWN, win32con.VK_RETURN, 0)
    win32gui.PostMessage(box.handle, win32con.WM_KEYUP, win32con.VK_RETURN, 0)
    win32gui.PostMessage(dialog.handle, win32con.WM_CLOSE, 0, 0)
    assert received == [] and dialog.alive

    win32gui.SendMessage(box.handle, win32con.WM_SETTEXT, 0, "새 글")
    assert box.title == "새 글" and received == []

    desktop.clock.advance(desktop.post_lag / 2)
    assert received == []
    desktop.clock.advance(desktop.post_lag)
    assert received == [(0x100, 0x0D, 0), (0x101, 0x0D, 0)]
    assert not dialog.alive
    assert desktop.journal.of("send") == [(box.handle, 0x0C, 0, "새 글")]

def test_find_window_ex_walks_the_matches_in_z_order(windows, desktop):
    main, hidden, dialog, box, nested = windows
    second = desktop.open_window("Main", "첫번째", visible=False, front=False)
    assert win32gui.FindWindowEx(0, 0, "Main", "첫번째") == main.handle
    assert win32gui.FindWindowEx(None, main.handle, "Main", "첫번째") == second.handle
    assert win32gui.FindWindowEx(0, second.handle, "Main", "첫번째") == 0
    assert win32gui.FindWindowEx(0, main.handle, "Main", None) == hidden.handle
    # below a parent only its direct children count
    assert win32gui.FindWindowEx(dialog.handle, 0, "Edit", None) == box.handle
    assert win32gui.FindWindowEx(dialog.handle, 0, "Edit", "inner") == 0


def test_window_thread_process_id_through_ctypes(windows, desktop):
    import ctypes

    import ctypes_windll

    main, dialog = windows[0], windows[2]
    other = desktop.open_window("#32770", "대화", process=desktop.process("other.exe"))
    user32 = ctypes_windll.user32
    ids = []
    for window in (main, dialog, other):
        process_id = ctypes.c_ulong(0)
        thread = user32.GetWindowThreadProcessId(window.handle, ctypes.byref(process_id))
        ids.append((thread != 0, process_id.value))
    assert ids == [(True, main.process.pid), (True, main.process.pid), (True, other.process.pid)]
    assert main.process.pid != other.process.pid
    gone = ctypes.c_ulong(0)
    other.destroy()
    assert user32.GetWindowThreadProcessId(other.handle, ctypes.byref(gone)) == 0 and gone.value == 0



def test_post_lag_is_a_switch_and_a_window_gone_meanwhile_drops_the_message(windows):
    main, hidden, dialog, box, nested = windows
    desktop = main.desktop
    desktop.post_lag = 2.0
    closed = []
    dialog.on_close = lambda: closed.append(True)
    win32api.PostMessage(dialog.handle, win32con.WM_CLOSE, 0, 0)
    desktop.clock.advance(1.9)
    assert closed == []
    dialog.destroy()
    desktop.clock.advance(0.2)
    assert closed == []
    with pytest.raises(win32api.error) as raised:
        win32api.PostMessage(dialog.handle, win32con.WM_CLOSE, 0, 0)
    assert raised.value.winerror == 1400


def test_messages_to_a_process_with_higher_rights_do_not_arrive(windows):
    main, hidden, dialog, box, nested = windows
    received = []
    box.on_message = lambda msg, wparam, lparam: received.append(msg)
    box.process.elevated = True
    with pytest.raises(win32api.error) as refused:
        win32api.PostMessage(box.handle, win32con.WM_KEYDOWN, win32con.VK_DOWN, 0)
    assert refused.value.args == (win32api.ERROR_ACCESS_DENIED, "PostMessage", "Access is denied.")
    assert win32api.SendMessage(box.handle, win32con.WM_SETTEXT, 0, "새 글") == 0
    main.desktop.clock.advance(1)
    assert (received, box.title) == ([], "box")
    assert win32gui.GetWindowText(box.handle) == "box"  # reading it is no message
