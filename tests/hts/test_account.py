"""account: opens the mini-order window and selects the order account in its
account box with the account walk."""

import pytest
import win32con

ACCOUNT_MESSAGE = "계좌번호를 확인해주세요.\n계좌번호는 HTS에서 보여지는 숫자만 입력해주세요."
ARROWS = {win32con.VK_UP: "UP", win32con.VK_DOWN: "DOWN"}


def arrows_to(desktop, handle):
    """The arrow keys posted (key-down messages), after checking that every
    message went to `handle`."""
    posts = desktop.journal.of("post")
    assert all(post[0] == handle for post in posts)
    return [ARROWS[wparam] for _, msg, wparam, _ in posts if msg == win32con.WM_KEYDOWN]


@pytest.mark.parametrize("tab", ["매수", "매도", "정정/취소"])
def test_account_already_shown(tavro, desktop, hts, log_lines, tab):
    hts.settings["2102"].initial_tab = tab
    hts.selected_account = 1
    assert tavro.account("55120002") is None
    screen = hts.screen("2102")
    assert desktop.journal.of("post") == []
    assert log_lines == ["주문계좌 55120002"]
    assert desktop.clock.sleeps == [0.2]
    # no tab is selected; the window has the focus and its box is outlined
    assert desktop.journal.of("select") == []
    assert screen.tab.selected == ("매수", "매도", "정정/취소").index(tab)
    assert desktop.focus is screen.focus_target()  # the window is active, its first field focused
    assert desktop.journal.of("outline") == [(screen.account_box.handle, 3, "blue")]


@pytest.mark.parametrize(
    "selected, wanted, expected, pauses",
    [
        (2, "55120001", ["UP", "UP"], [0.1, 0.1, 0.2]),
        # the two Ups spent at the top never show as moves: they could as
        # well be on their way, so the box is watched one pause longer than
        # the first move took to show (three key pauses)
        (0, "55120003", ["UP", "UP", "DOWN", "DOWN"], [0.1, 0.1, 0.1, 0.1, 0.2, 0.1]),
    ],
)
def test_account_walked_to(tavro, desktop, hts, log_lines, selected, wanted, expected, pauses):
    hts.selected_account = selected
    tavro.account(wanted)
    box = hts.screen("2102").account_box
    assert arrows_to(desktop, box.handle) == expected
    assert box.title.replace("*", "").replace("-", "") == wanted
    assert log_lines == ["주문계좌 " + wanted]
    assert desktop.clock.sleeps == pauses


@pytest.mark.parametrize("wanted", ["99999999", 55120002], ids=repr)
def test_account_not_in_the_list(tavro, desktop, hts, log_lines, wanted):
    with pytest.raises(Exception) as raised:
        tavro.account(wanted)
    assert type(raised.value) is Exception and str(raised.value) == ACCOUNT_MESSAGE
    screen = hts.screen("2102")
    assert arrows_to(desktop, screen.account_box.handle) == ["UP", "UP", "DOWN", "DOWN", "DOWN"]
    assert hts.selected_account == 2  # left on the last entry
    assert log_lines == [ACCOUNT_MESSAGE]


def test_account_in_a_box_that_wraps(tavro, desktop, hts, log_lines):
    hts.accounts_wrap = True
    with pytest.raises(Exception, match="^" + ACCOUNT_MESSAGE + "$"):
        tavro.account("99999999")
    assert len(desktop.journal.of("post")) == 2 * 100


def test_window_already_open(tavro, desktop, hts):
    hts.open_screen("2102")
    tavro.account("55120001")
    assert hts.typings["2102"] == 1
    assert [screen.number for screen in hts.screens] == ["2102"]


def test_window_that_opens_at_the_third_typing(tavro, desktop, hts, log_lines):
    hts.open_at_typing("2102", 3)
    tavro.account("55120001")
    assert hts.typings["2102"] == 3
    assert log_lines == ["주문계좌 55120001"]


def test_window_that_never_opens(tavro, desktop, hts, log_lines):
    hts.never_open("2102")
    with pytest.raises(Exception) as raised:
        tavro.account("55120001")
    assert type(raised.value) is Exception and str(raised.value) == "미니주문 실행 지연"
    assert hts.typings["2102"] == 4
    assert log_lines == ["미니주문 실행 지연"]
    assert desktop.journal.of("post") == []


def test_without_a_running_hts(tavro, desktop, log_lines):
    with pytest.raises(Exception) as raised:
        tavro.account("55120001")
    assert type(raised.value) is not Exception
    assert log_lines == []
