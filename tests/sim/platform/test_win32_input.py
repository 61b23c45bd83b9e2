"""Key and button state, the cursor and injected input (win32api)."""

import pytest

import win32api
import win32con


def test_async_key_state_is_negative_while_held(desktop):
    desktop.held.add(win32con.VK_SHIFT)
    assert win32api.GetAsyncKeyState(win32con.VK_SHIFT) < 0
    assert win32api.GetAsyncKeyState(win32con.VK_SPACE) == 0

    win32api.mouse_event(win32con.MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0)
    assert win32api.GetAsyncKeyState(win32con.VK_RBUTTON) == -32768
    win32api.mouse_event(win32con.MOUSEEVENTF_RIGHTUP, 0, 0)
    assert win32api.GetAsyncKeyState(win32con.VK_RBUTTON) == 0

    win32api.keybd_event(win32con.VK_MENU, 0, 0, 0)
    assert win32api.GetAsyncKeyState(win32con.VK_MENU) < 0
    win32api.keybd_event(win32con.VK_MENU, 0, win32con.KEYEVENTF_KEYUP, 0)
    assert win32api.GetAsyncKeyState(win32con.VK_MENU) == 0


def test_right_click_at_the_cursor_reaches_the_control_under_it(desktop):
    top = desktop.open_window("Main", "main", rect=(0, 0, 400, 300))
    grid = top.add("AfxWnd110", rect=(100, 100, 300, 200))
    clicks = []
    grid.on_right_click = lambda x, y: clicks.append((x, y))
    win32api.SetCursorPos((250, 130))
    assert win32api.GetCursorPos() == (250, 130)
    win32api.mouse_event(win32con.MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0)
    win32api.mouse_event(win32con.MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0)
    assert clicks == [(250, 130)]
    assert desktop.journal.of("cursor") == [(250, 130)]


@pytest.mark.parametrize("position", [[1, 2], (1, 2, 3), 5])
def test_set_cursor_pos_takes_one_tuple(desktop, position):
    with pytest.raises(TypeError):
        win32api.SetCursorPos(position)
    assert desktop.cursor == (0, 0)
