"""The simulated messenger, driven through the window stand-ins as a program
would drive KakaoTalk."""

import pytest

import win32api
import win32con
import win32gui
import simdesk
from simdesk.messenger import Messenger, open_foreign_dialog


@pytest.fixture
def messenger(desktop):
    return Messenger(desktop, chats=["주식방"])


def search_box(messenger):
    probe = win32gui.GetDlgItem(messenger.main.handle, 132)
    return win32gui.GetDlgItem(win32gui.GetDlgItem(probe, 1150), 100)


# Long enough for the messenger's process to handle what was posted to it,
# shorter than its delay in opening a chat window.
HANDLED = 0.02


def press_enter(handle):
    """Posts Enter and lets the messenger handle it."""
    win32api.PostMessage(handle, win32con.WM_KEYDOWN, win32con.VK_RETURN, 0)
    win32api.PostMessage(handle, win32con.WM_KEYUP, win32con.VK_RETURN, 0)
    simdesk.current().clock.advance(HANDLED)


def search(messenger, name):
    box = search_box(messenger)
    win32api.SendMessage(box, win32con.WM_SETTEXT, 0, name)
    press_enter(box)


def test_windows_by_their_classes_and_ids(messenger):
    assert win32gui.FindWindow("EVA_Window_Dblclk", "카카오톡") == messenger.main.handle
    assert win32gui.FindWindow("EVA_Window", "카카오톡") == 0
    assert win32gui.IsWindowEnabled(win32gui.GetDlgItem(messenger.main.handle, 132)) == 1
    assert search_box(messenger) == messenger.search_box.handle
    messenger.log_out()
    assert win32gui.FindWindow("EVA_Window", "카카오톡") == messenger.login_window.handle
    assert win32gui.FindWindow("EVA_Window_Dblclk", "카카오톡") == messenger.main.handle
    messenger.lock()
    assert win32gui.IsWindowEnabled(win32gui.GetDlgItem(messenger.main.handle, 132)) == 0
    messenger.quit()
    assert win32gui.FindWindow("EVA_Window_Dblclk", "카카오톡") == 0


def test_search_enter_opens_the_chat_a_moment_later(messenger, desktop):
    search(messenger, "주식방")
    assert win32gui.FindWindow("#32770", "주식방") == 0
    desktop.clock.advance(messenger.open_delay)
    chat = win32gui.FindWindow("#32770", "주식방")
    assert chat == messenger.chat_window("주식방").handle
    assert desktop.windows[0].handle == chat
    win32gui.GetDlgItem(chat, 1006)


@pytest.mark.parametrize("switch, name", [
    (lambda m: None, "없는방"),  # no chat of that name
    (lambda m: m.lock(), "주식방"),
    (lambda m: setattr(m, "lock_on_search", True), "주식방"),
    (lambda m: setattr(m, "open_delay", None), "주식방"),
])
def test_search_that_opens_nothing(messenger, desktop, switch, name):
    switch(messenger)
    search(messenger, name)
    desktop.clock.advance(5)
    assert win32gui.FindWindow("#32770", name) == 0


def test_lock_on_search_locks_as_the_enter_is_handled(messenger, desktop):
    messenger.lock_on_search = True
    assert not messenger.is_locked()
    search(messenger, "주식방")
    assert messenger.is_locked()


def test_enter_in_a_chat_window_sends_its_message_box(messenger, desktop):
    chat = messenger.open_chat("주식방")
    box = win32gui.GetDlgItem(chat.handle, 1006)
    win32api.SendMessage(box, win32con.WM_SETTEXT, 0, "매수 완료")
    press_enter(box)  # Enter to the box itself is not the chat's
    assert messenger.sent == []
    press_enter(chat.handle)
    win32gui.ShowWindow(chat.handle, win32con.SW_HIDE)
    win32api.SendMessage(box, win32con.WM_SETTEXT, 0, "두번째")
    press_enter(chat.handle)
    press_enter(chat.handle)  # an empty box sends nothing
    assert messenger.sent == [("주식방", "매수 완료"), ("주식방", "두번째")]
    assert win32gui.FindWindow("#32770", "주식방") == chat.handle


def test_chat_window_without_message_box(messenger):
    messenger.without_message_box.add("주식방")
    chat = messenger.open_chat("주식방")
    with pytest.raises(win32gui.error):
        win32gui.GetDlgItem(chat.handle, 1006)
    press_enter(chat.handle)
    assert messenger.sent == []


def test_foreign_dialog_belongs_to_another_process(messenger, desktop):
    chat = messenger.open_chat("주식방")
    foreign = open_foreign_dialog(desktop, "주식방")
    assert win32gui.FindWindow("#32770", "주식방") == foreign.handle
    assert foreign.process is not messenger.process
    assert win32gui.FindWindowEx(0, foreign.handle, "#32770", "주식방") == chat.handle
    win32gui.GetDlgItem(foreign.handle, 1006)
