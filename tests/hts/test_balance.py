"""balance: the account's holdings, read from screen 2150 through the
clipboard into data_set; and the account walk that it runs on the screen's
account box."""

import pytest
import win32con

from simdesk.hts.screens.balance import BalanceGrid

ACCOUNT_MESSAGE = "계좌번호를 확인해주세요.\n계좌번호는 HTS에서 보여지는 숫자만 입력해주세요."
NO_HOLDINGS = "잔고에 보유한 주식이 없습니다."
ACCOUNTS = ("55120001", "55120002", "55120003")
# Where the simulated screen 2150 lays out its grid: the first right click
# lands at (left + 200, top + 30).
GRID_LEFT, GRID_TOP = 60, 180
ARROWS = {win32con.VK_UP: "UP", win32con.VK_DOWN: "DOWN"}
OLD_TABLE = [["코드", "종목명"], ["OLD", "이전 잔고"]]


def arrows(desktop):
    """The arrow keys posted, in order. Each is a key-down and a key-up
    message with an lParam of 0, posted to one window, the same for all."""
    posts = desktop.journal.of("post")
    assert len(posts) % 2 == 0
    assert len({post[0] for post in posts}) <= 1
    keys = []
    for down, up in zip(posts[::2], posts[1::2]):
        assert (down[1], up[1]) == (win32con.WM_KEYDOWN, win32con.WM_KEYUP)
        assert down[2] == up[2] and down[3] == up[3] == 0
        keys.append(ARROWS[down[2]])
    return keys


def clipboard_text(desktop):
    return desktop.clipboard.data.get(win32con.CF_UNICODETEXT)


def copy_pauses(attempts):
    """The two pauses of each copy attempt, 0.2 s in the first and 0.1 s
    longer in each further one."""
    pauses = []
    for attempt in range(attempts):
        pauses += [0.2 + 0.1 * attempt] * 2
    return pauses


@pytest.fixture
def old_table(tavro, monkeypatch):
    """A table left by an earlier balance."""
    monkeypatch.setattr(tavro, "data_set", OLD_TABLE, raising=False)
    return OLD_TABLE


@pytest.fixture
def grid_copy(monkeypatch):
    """Makes the grid copy a given text, as the HTS would put it on the
    clipboard."""

    def use(text):
        monkeypatch.setattr(BalanceGrid, "text", lambda self: text)

    return use


# The walk ----------------------------------------------------------------

WALKS = {
    # case: (accounts, selected index, wanted, wrapping box, arrows, index left on)
    "already shown": (ACCOUNTS, 1, "55120002", False, [], 1),
    "above by one": (ACCOUNTS, 2, "55120002", False, ["UP"], 1),
    "above": (ACCOUNTS, 2, "55120001", False, ["UP", "UP"], 0),
    "below": (ACCOUNTS, 0, "55120003", False, ["UP", "UP", "DOWN", "DOWN"], 2),
    # two Up keys are spent at the top, the third read there ends the up phase
    "below from the middle": (ACCOUNTS, 1, "55120003", False, ["UP"] * 3 + ["DOWN"] * 2, 2),
    "one entry": (("55120001",), 0, "55120001", False, [], 0),
    "wrapping, above": (ACCOUNTS, 0, "55120003", True, ["UP"], 2),
}

FAILED_WALKS = {
    # case: (accounts, selected index, wanted, wrapping box, arrows, index left on)
    "absent": (ACCOUNTS, 0, "99999999", False, ["UP"] * 2 + ["DOWN"] * 3, 2),
    "a number": (ACCOUNTS, 1, 55120002, False, ["UP"] * 3 + ["DOWN"] * 3, 2),
    "masked as shown": (ACCOUNTS, 1, "5512-**0002", False, ["UP"] * 3 + ["DOWN"] * 3, 2),
    "with blanks": (ACCOUNTS, 1, " 55120002", False, ["UP"] * 3 + ["DOWN"] * 3, 2),
    "one entry, absent": (("55120001",), 0, "99999999", False, ["UP", "UP", "DOWN"], 0),
    # a box that wraps around never stops changing: the walk gives up
    "wrapping, absent": (ACCOUNTS, 0, "99999999", True, ["UP"] * 100, None),
    "wrapping pair, absent": (ACCOUNTS[:2], 0, "99999999", True, ["UP"] * 2 + ["DOWN"] * 100, None),
}


def start(hts, accounts, selected, wrap):
    hts.accounts = list(accounts)
    hts.selected_account = selected
    hts.accounts_wrap = wrap


@pytest.mark.parametrize("case", WALKS)
def test_walk_selects_the_account(tavro, desktop, hts, log_lines, case):
    accounts, selected, wanted, wrap, expected, left_on = WALKS[case]
    start(hts, accounts, selected, wrap)
    assert tavro.balance(wanted) is None
    assert arrows(desktop) == expected
    assert hts.selected_account == left_on
    assert "주문계좌 " + wanted in log_lines
    # 0.1 s inside each key, 0.2 s after the walk, then the copy's pauses
    assert desktop.clock.sleeps[: len(expected) + 1] == [0.1] * len(expected) + [0.2]


@pytest.mark.parametrize("case", FAILED_WALKS)
def test_walk_that_meets_the_end_of_the_list_raises(tavro, desktop, hts, log_lines, old_table, case):
    accounts, selected, wanted, wrap, expected, left_on = FAILED_WALKS[case]
    start(hts, accounts, selected, wrap)
    with pytest.raises(Exception) as raised:
        tavro.balance(wanted)
    assert type(raised.value) is Exception and str(raised.value) == ACCOUNT_MESSAGE
    assert arrows(desktop) == expected
    if left_on is not None:
        assert hts.selected_account == left_on
    assert log_lines == [ACCOUNT_MESSAGE]
    assert desktop.clock.sleeps == [0.1] * len(expected)
    # the screen stays open, the keys went to its account box, nothing was copied
    screen = hts.screen("2150")
    assert screen is not None
    assert {post[0] for post in desktop.journal.of("post")} <= {screen.account_box.handle}
    assert desktop.journal.of("mouse") == []
    assert tavro.data_set is old_table


# The copy ----------------------------------------------------------------

@pytest.mark.parametrize(
    "switches, copied_at",
    [
        ({}, 1),
        ({"copy_at_attempt": 3}, 3),
        ({"copy_at_attempt": 6}, 6),
        # the first two clicks land on the grid's header band, which opens no menu
        ({"header_height": 45}, 3),
    ],
)
def test_copy_arrives_at_the_kth_attempt(tavro, desktop, hts, balance_settings, log_lines, switches, copied_at):
    for name, value in switches.items():
        setattr(balance_settings, name, value)
    hts.selected_account = 1
    tavro.balance("55120002")
    assert desktop.journal.of("cursor") == [
        (GRID_LEFT + 200 - 10 * attempt, GRID_TOP + 30 + 10 * attempt) for attempt in range(copied_at)
    ]
    right_click = [(win32con.MOUSEEVENTF_RIGHTDOWN, 0, 0), (win32con.MOUSEEVENTF_RIGHTUP, 0, 0)]
    assert desktop.journal.of("mouse") == right_click * copied_at
    assert [key for _, key in desktop.journal.of("key")].count("Z") == copied_at
    # a copy read after more than one Z waits for the other copies asked for:
    # as long again as the loop waited since its first Z
    pauses = copy_pauses(copied_at)
    drain = [sum(pauses) - 0.2] if copied_at > 1 else []
    assert desktop.clock.sleeps[1:] == pytest.approx(pauses + drain)
    assert "클립보드 오류 감지되어 재시도" not in log_lines
    assert hts.screen("2150") is None
    assert [row[:2] for row in tavro.data_set] == [
        ["종목명", "코드"],
        ["인베스코 QQQ 트러스트", "QQQ"],
        ["프로셰어즈 울트라프로 QQQ", "TQQQ"],
        ["디렉시온 반도체 3배", "SOXL"],
        [""],
    ]


def test_reads_the_screen_in_dollars(tavro, desktop, hts):
    # The "외화" box starts unticked (won); balance ticks it before the copy.
    tavro.balance("55120001")
    box_checks = [state for _, state in desktop.journal.of("check")]
    assert box_checks == [1]
    assert tavro.data_set[1] == [
        "인베스코 QQQ 트러스트", "QQQ", "15", "15", "432.1234", "448.52", "6481.85", "6727.80", "245.95", "3.79"]
    # the thousands separators of the copy are gone from the table
    assert tavro.data_set[3][2:4] == ["1500", "1500"]
    assert tavro.data_set[3][6] == "46800.00"


def test_dollars_also_from_an_hts_that_goes_only_by_clicks(tavro, hts):
    hts.sees_set_check = False
    tavro.balance("55120001")
    assert tavro.data_set[1][4:6] == ["432.1234", "448.52"]


def test_the_copy_stays_on_the_clipboard_as_copied(tavro, desktop, hts):
    tavro.balance("55120001")
    text = clipboard_text(desktop)
    assert text.endswith("\r\n")
    assert '"46,800.00"' in text and "\t" in text


def test_clipboard_busy_after_the_copy_is_retried(tavro, desktop, hts, balance_settings, log_lines):
    # The HTS holds the clipboard open for a while after it copies, here
    # longer than the Z's own pause and the 0.2 s after it: the first read
    # fails and the next attempt copies again.
    balance_settings.clipboard_hold = 0.3
    tavro.balance("55120001")
    assert log_lines.count("클립보드 오류 감지되어 재시도") == 1
    assert len(desktop.journal.of("cursor")) == 2
    assert tavro.data_set[1][1] == "QQQ"


def test_no_copy_in_six_attempts(tavro, desktop, hts, balance_settings, log_lines, old_table):
    balance_settings.copy_at_attempt = None
    with pytest.raises(Exception) as raised:
        tavro.balance("55120001")
    assert type(raised.value) is Exception and str(raised.value) == NO_HOLDINGS
    assert len(desktop.journal.of("cursor")) == 6
    assert desktop.journal.of("cursor")[-1] == (GRID_LEFT + 150, GRID_TOP + 80)
    assert desktop.clock.sleeps[1:] == pytest.approx(copy_pauses(6))
    assert hts.screen("2150") is None
    assert clipboard_text(desktop) == "Empty"
    assert tavro.data_set is old_table
    assert log_lines == ["주문계좌 55120001", NO_HOLDINGS]


# The code-page repair ----------------------------------------------------

def test_copy_read_one_byte_per_character_is_repaired(tavro, desktop, hts, balance_settings, log_lines):
    balance_settings.copy_as_latin1 = True
    tavro.balance("55120001")
    assert "클립보드 유니코드 변환" in log_lines
    assert tavro.data_set[0][:2] == ["종목명", "코드"]
    assert tavro.data_set[1][0] == "인베스코 QQQ 트러스트"
    # the repaired text, not yet cleaned, is what the clipboard now holds
    assert clipboard_text(desktop).startswith("종목명\t코드\t")
    assert '"46,800.00"' in clipboard_text(desktop)


def test_real_korean_is_left_as_copied(tavro, desktop, hts, log_lines, record_calls):
    writes = record_calls("set_clipboard")
    tavro.balance("55120001")
    assert "클립보드 유니코드 변환" not in log_lines
    assert writes == [("set_clipboard", "Empty")]
    assert tavro.data_set[1][0] == "인베스코 QQQ 트러스트"


def test_plain_ascii_converts_to_itself_and_is_logged(tavro, desktop, hts, grid_copy, log_lines):
    grid_copy("Code\tName\r\nQQQ\tInvesco\r\n")
    tavro.balance("55120001")
    assert "클립보드 유니코드 변환" in log_lines
    assert tavro.data_set == [["Code", "Name"], ["QQQ", "Invesco"], [""]]
    assert clipboard_text(desktop) == "Code\tName\r\nQQQ\tInvesco\r\n"


def test_latin1_text_that_is_no_cp949_stays_as_copied(tavro, desktop, hts, grid_copy, log_lines):
    # "\xff" alone is no valid cp949 byte sequence
    grid_copy("Code\tName\r\nQQQ\tcaf\xe9\xff\r\n")
    tavro.balance("55120001")
    assert "클립보드 유니코드 변환" not in log_lines
    assert tavro.data_set[1] == ["QQQ", "caf\xe9\xff"]


def test_a_failing_write_of_the_repair_keeps_the_copy(tavro, desktop, hts, balance_settings, log_lines, monkeypatch):
    balance_settings.copy_as_latin1 = True
    set_clipboard = tavro.set_clipboard

    def refuse_the_repair(text):
        if text != "Empty":
            raise OSError("clipboard busy")
        set_clipboard(text)

    monkeypatch.setattr(tavro, "set_clipboard", refuse_the_repair)
    tavro.balance("55120001")
    assert "클립보드 유니코드 변환" not in log_lines
    assert tavro.data_set[0][0] == "종목명".encode("cp949").decode("latin-1")


# Cleaning and splitting ----------------------------------------------------

@pytest.mark.parametrize(
    "copied, table",
    [
        ("a\tb\r\nc\td\r\n", [["a", "b"], ["c", "d"], [""]]),
        ("a\tb\r\nc\td", [["a", "b"], ["c", "d"]]),
        ('n\t"1,234.50"\r\n', [["n", "1234.50"], [""]]),
        ("it's\t\"q\"\0\r\n", [["its", "q"], [""]]),
        ("a\nb\tc\rd\r\n", [["a\nb", "c\rd"], [""]]),  # only CR LF ends a line
        ("one cell\r\n\r\nx\t\ty", [["one cell"], [""], ["x", "", "y"]]),
        ("h\r\nEmpty\r\n", [["h"], ["Empty"], [""]]),  # "Empty" past the first line is a row
        (",\0'\"", [[""]]),
        ("종목명\t코드\r\n애플, 인크\tAAPL\r\n", [["종목명", "코드"], ["애플 인크", "AAPL"], [""]]),
    ],
    ids=repr,
)
def test_cleaning_and_splitting(tavro, desktop, hts, grid_copy, copied, table):
    grid_copy(copied)
    tavro.balance("55120001")
    assert tavro.data_set == table


def test_nul_after_the_last_line_break_leaves_an_empty_row(tavro, desktop, hts, balance_settings):
    balance_settings.nul_terminated = True
    tavro.balance("55120001")
    assert tavro.data_set[-1] == [""]


@pytest.mark.parametrize("copied", ["Empty\r\nQQQ\t1\r\n", "Emp,ty", "Emp'ty\r\n"], ids=repr)
def test_first_line_empty_after_cleaning_counts_as_no_holdings(tavro, desktop, hts, grid_copy, old_table, copied):
    grid_copy(copied)
    with pytest.raises(Exception, match="^" + NO_HOLDINGS + "$"):
        tavro.balance("55120001")
    assert tavro.data_set is old_table


# Failures before the copy -------------------------------------------------

@pytest.mark.parametrize("failing_passes, resets", [(0, 1), (3, 4), (9, 10)])
def test_clipboard_reset_retries_a_failing_helper(tavro, desktop, hts, monkeypatch, log_lines,
                                                   failing_passes, resets):
    calls = []
    set_clipboard = tavro.set_clipboard

    def flaky(text):
        calls.append(text)
        if len(calls) <= failing_passes:
            raise OSError("clipboard busy")
        set_clipboard(text)

    monkeypatch.setattr(tavro, "set_clipboard", flaky)
    tavro.balance("55120001")
    assert calls.count("Empty") == resets
    assert not any("클립보드" in line for line in log_lines)


def test_clipboard_reset_failing_ten_times(tavro, desktop, hts, log_lines, old_table):
    desktop.clipboard.fail_open = True
    with pytest.raises(Exception) as raised:
        tavro.balance("55120001")
    assert type(raised.value) is Exception and str(raised.value) == "클립보드 초기화 실패"
    # the helpers log nothing when OpenClipboard itself fails; the screen was never asked for
    assert log_lines == ["클립보드 초기화 실패"]
    assert hts.typings["2150"] == 0
    assert desktop.clock.sleeps == []
    assert tavro.data_set is old_table


def test_clipboard_reset_that_never_reads_back_the_marker(tavro, desktop, hts, monkeypatch, log_lines):
    reads = []
    monkeypatch.setattr(tavro, "get_clipboard", lambda: reads.append(1) or "Empty ")
    with pytest.raises(Exception, match="^클립보드 초기화 실패$"):
        tavro.balance("55120001")
    assert len(reads) == 10


def test_screen_that_never_opens(tavro, desktop, hts, log_lines, old_table):
    hts.never_open("2150")
    with pytest.raises(Exception, match="^미니주문 실행 지연$"):
        tavro.balance("55120001")
    assert hts.typings["2150"] == 4
    assert log_lines == ["미니주문 실행 지연"]
    assert tavro.data_set is old_table


def test_screen_that_opens_at_the_third_typing(tavro, desktop, hts):
    hts.open_at_typing("2150", 3)
    tavro.balance("55120001")
    assert hts.typings["2150"] == 3
    assert tavro.data_set[1][1] == "QQQ"


def test_usd_box_with_another_text(tavro, desktop, hts, balance_settings, log_lines, old_table):
    balance_settings.usd_box_text = "외화 "
    with pytest.raises(Exception) as raised:
        tavro.balance("55120001")
    assert type(raised.value) is Exception and str(raised.value) == "UI FAIL: 잔고 외화체크박스"
    assert log_lines == ["UI FAIL: 잔고 외화체크박스"]
    assert desktop.journal.of("check") == [] and desktop.journal.of("post") == []
    assert hts.screen("2150") is not None
    assert tavro.data_set is old_table


def test_without_a_running_hts(tavro, desktop, log_lines):
    with pytest.raises(Exception) as raised:
        tavro.balance("55120001")
    assert type(raised.value) is not Exception
    assert log_lines == []


def test_outlines_box_account_and_grid(tavro, desktop, hts):
    tavro.balance("55120001")
    outlines = desktop.journal.of("outline")
    assert [(thickness, colour) for _, thickness, colour in outlines] == [(3, "blue")] * 3
    assert len({handle for handle, _, _ in outlines}) == 3
