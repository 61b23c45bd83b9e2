"""kakao(name, text) against the simulated messenger: the status returned,
the lines logged, what the messenger's windows received and the pauses."""

import ctypes

import pytest

import ctypes_windll
import win32con
import win32gui
from simdesk.messenger import Messenger, open_foreign_dialog

CHAT = "주식방"
TEXT = "[QQQ] 매수 주문 완료"

SENT = "카카오톡 보내기 성공"
NOT_RUNNING = ("카카오톡 실행을 확인하세요.", "카톡 보내기 실패: 카카오톡 실행을 확인하세요.")
LOGGED_OUT = ("카카오톡이 로그아웃 상태입니다.", "카톡 보내기 실패: 카카오톡 로그아웃 상태입니다.")
LOCKED = ("카카오톡이 잠금 상태입니다.", "카톡 보내기 실패: 카카오톡 잠금 상태입니다.")
NO_SUCH_CHAT = ("카카오톡 받는 사람의 이름을 확인하세요.", "카톡 보내기 실패: 카카오톡 이름을 확인하세요.")

# The pauses: the search, one 0.2 s per lookup of the chat window, the pause
# once it is found, and the send.
SEARCH = [0.2, 1, 0.2, 0.2]
FOUND = [0.2]
SEND = [0.2, 0.2]


def polls(count):
    return [0.2] * count


@pytest.fixture
def messenger(desktop, monkeypatch):
    monkeypatch.setattr(ctypes, "windll", ctypes_windll, raising=False)
    return Messenger(desktop, chats=[CHAT])


def addressed_to(desktop, window):
    """The journal entries that name the window or one of its controls."""
    handles = {window.handle} | {control.handle for control in window.descendants()}
    return [entry for entry in desktop.journal if len(entry) > 1 and entry[1] in handles]


def setting(name, value):
    return lambda messenger: setattr(messenger, name, value)


def nothing(messenger):
    pass


# setup, name, text, (status, log lines), pauses, searched, messages sent
CASES = {
    "chat window open": (lambda m: m.open_chat(CHAT), CHAT, TEXT, (SENT, []), SEND, False, [(CHAT, TEXT)]),
    "opened by the search": (nothing, CHAT, TEXT, (SENT, []), SEARCH + polls(1) + FOUND + SEND, True,
                             [(CHAT, TEXT)]),
    "opens late": (setting("open_delay", 0.9), CHAT, TEXT, (SENT, []), SEARCH + polls(3) + FOUND + SEND, True,
                   [(CHAT, TEXT)]),
    "never opens": (setting("open_delay", None), CHAT, TEXT, (NO_SUCH_CHAT[0], [NO_SUCH_CHAT[1]]),
                    SEARCH + polls(19), True, []),
    "no chat of that name": (nothing, "없는방", TEXT, (NO_SUCH_CHAT[0], [NO_SUCH_CHAT[1]]), SEARCH + polls(19),
                             True, []),
    "not running": (lambda m: m.quit(), CHAT, TEXT, (NOT_RUNNING[0], [NOT_RUNNING[1]]), [], False, []),
    "logged out": (lambda m: m.log_out(), CHAT, TEXT, (LOGGED_OUT[0], [LOGGED_OUT[1]]), [], False, []),
    "locked": (lambda m: m.lock(), CHAT, TEXT, (LOCKED[0], [LOCKED[1]]), [], False, []),
    "locked with the chat open": (lambda m: (m.open_chat(CHAT), m.lock()), CHAT, TEXT, (LOCKED[0], [LOCKED[1]]),
                                  [], False, []),
    "locks during the search": (setting("lock_on_search", True), CHAT, TEXT, (LOCKED[0], [LOCKED[1]]), SEARCH, True,
                                []),
    "empty text": (lambda m: m.open_chat(CHAT), CHAT, "", (SENT, []), SEND, False, []),
    "chat without a message box": (lambda m: m.without_message_box.add(CHAT), CHAT, TEXT,
                                   (None, ["카카오톡 보내기 오류: (1421, 'GetDlgItem', 'Control ID not found.')"]),
                                   SEARCH + polls(1) + FOUND, True, []),
}


@pytest.mark.parametrize("setup, name, text, result, pauses, searched, sent", CASES.values(), ids=CASES.keys())
def test_outcomes(tavro, desktop, messenger, log_lines, setup, name, text, result, pauses, searched, sent):
    setup(messenger)
    status = tavro.kakao(name, text)
    assert (status, log_lines) == result
    assert desktop.clock.sleeps == pauses
    assert messenger.search_box.texts == (["", name, ""] if searched else [])
    assert messenger.sent == sent
    # the send hides the chat window first (a failure after that leaves it
    # hidden) and posts Enter to it last; nothing else does either
    chats = [window for window in messenger.process.windows() if window.cls == "#32770"]
    posted = [entry for chat in chats for entry in addressed_to(desktop, chat) if entry[0] == "post"]
    assert len(posted) == (2 if status == SENT else 0)
    assert [chat.visible for chat in chats] == ([False] if status in (SENT, None) else [True] * len(chats))


def test_messages_of_a_send_through_the_search(tavro, desktop, messenger):
    assert tavro.kakao(CHAT, TEXT) == SENT
    chat = messenger.chat_window(CHAT)
    box, message_box = messenger.search_box.handle, chat.message_box.handle
    down = (win32con.WM_KEYDOWN, win32con.VK_RETURN, 0)
    up = (win32con.WM_KEYUP, win32con.VK_RETURN, 0)
    assert addressed_to(desktop, messenger.main) == [
        ("send", box, win32con.WM_SETTEXT, 0, ""),
        ("send", box, win32con.WM_SETTEXT, 0, CHAT),
        ("post", box) + down,
        ("post", box) + up,
        ("send", box, win32con.WM_SETTEXT, 0, ""),
    ]
    # the Enter goes to the chat window itself, after its text is set
    assert addressed_to(desktop, chat) == [
        ("show", chat.handle, win32con.SW_HIDE),
        ("send", message_box, win32con.WM_SETTEXT, 0, TEXT),
        ("post", chat.handle) + down,
        ("post", chat.handle) + up,
    ]
    assert not win32gui.IsWindowVisible(chat.handle)


def test_a_platform_without_the_process_lookup_still_sends(tavro, desktop, messenger, monkeypatch):
    # A user32 stand-in that offers no GetWindowThreadProcessId: the chat
    # found by its title is taken as the messenger's, as before the check.
    class BareUser32:
        pass

    monkeypatch.setattr(ctypes, "windll", type("Windll", (), {"user32": BareUser32()}), raising=False)
    assert tavro.kakao(CHAT, TEXT) == SENT
    assert messenger.sent == [(CHAT, TEXT)]


def test_a_hidden_chat_window_is_reused_without_a_search(tavro, desktop, messenger):
    assert tavro.kakao(CHAT, "첫번째") == SENT
    del desktop.clock.sleeps[:]
    messenger.lock_on_search = True  # a second lock test would now fail the call
    assert tavro.kakao(CHAT, "두번째") == SENT
    assert desktop.clock.sleeps == SEND
    assert messenger.search_box.texts == ["", CHAT, ""]
    assert messenger.sent == [(CHAT, "첫번째"), (CHAT, "두번째")]


@pytest.mark.parametrize("arrange, status, pauses, sent", [
    # the messenger's own chat window stands behind the other program's dialog
    (lambda m, foreign: m.open_chat(CHAT) and m.desktop.bring_to_front(foreign), SENT, SEND, [(CHAT, TEXT)]),
    # the search opens the chat window, and the dialog comes back in front of it
    (lambda m, foreign: m.desktop.clock.later(1.3, lambda: m.desktop.bring_to_front(foreign)), SENT,
     SEARCH + polls(1) + FOUND + SEND, [(CHAT, TEXT)]),
    # no chat of that name: the dialog does not count as one
    (lambda m, foreign: m.chats.clear(), NO_SUCH_CHAT[0], SEARCH + polls(19), []),
], ids=["open behind it", "opened behind it", "no chat"])
def test_another_programs_dialog_titled_like_the_chat_gets_nothing(tavro, desktop, messenger, arrange, status,
                                                                   pauses, sent):
    foreign = open_foreign_dialog(desktop, CHAT)
    arrange(messenger, foreign)
    assert tavro.kakao(CHAT, TEXT) == status
    assert desktop.clock.sleeps == pauses
    assert messenger.sent == sent
    assert addressed_to(desktop, foreign) == []
    assert foreign.is_shown()


def test_failure_while_finding_the_search_box_reaches_the_caller_unlogged(tavro, messenger, log_lines):
    messenger.lock_probe.children[0].destroy()
    with pytest.raises(win32gui.error) as caught:
        tavro.kakao(CHAT, TEXT)
    assert caught.value.funcname == "GetDlgItem"
    assert log_lines == []


@pytest.mark.parametrize("name, text, line", [
    (CHAT, 5, "카카오톡 보내기 오류: kakao() text must be str, not int"),
    (None, TEXT, "카카오톡 보내기 오류: kakao() name must be str, not NoneType"),
    (CHAT, b"bytes", "카카오톡 보내기 오류: kakao() text must be str, not bytes"),
])
def test_only_texts_go_into_window_messages(tavro, desktop, messenger, log_lines, name, text, line):
    messenger.open_chat(CHAT)
    assert tavro.kakao(name, text) is None
    assert log_lines == [line]
    assert desktop.journal.of("send") == desktop.journal.of("post") == []


def test_an_interrupt_during_the_send_is_not_swallowed(tavro, messenger, log_lines, monkeypatch):
    messenger.open_chat(CHAT)

    def interrupted(*args):
        raise KeyboardInterrupt

    monkeypatch.setattr(win32gui, "ShowWindow", interrupted)
    with pytest.raises(KeyboardInterrupt):
        tavro.kakao(CHAT, TEXT)
    assert log_lines == []


@pytest.mark.parametrize("setup, line", [
    (lambda m: m.lock(), LOCKED[1]),
    (lambda m: m.chats.clear(), NO_SUCH_CHAT[1]),
    (lambda m: m.without_message_box.add(CHAT), "카카오톡 보내기 오류: (1421, 'GetDlgItem', 'Control ID not found.')"),
], ids=["stage 1", "stage 2", "send failure"])
def test_each_failure_goes_through_the_modules_info(tavro, messenger, log_lines, monkeypatch, setup, line):
    """A host that replaces `info` receives every failure line, and the log
    only what that replacement writes."""
    received = []
    monkeypatch.setattr(tavro, "info", received.append)
    setup(messenger)
    tavro.kakao(CHAT, TEXT)
    assert received == [line]
    assert log_lines == []
