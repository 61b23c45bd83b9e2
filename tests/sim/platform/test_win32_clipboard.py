"""win32clipboard over the simulated clipboard."""

import pytest

import win32clipboard as wcb
from win32clipboard import CF_TEXT, CF_UNICODETEXT


@pytest.fixture
def clipboard(desktop):
    return desktop.clipboard


def test_open_and_close_follow_the_clipboard_state(clipboard):
    with pytest.raises(wcb.error):
        wcb.CloseClipboard()
    wcb.OpenClipboard()
    assert clipboard.is_open
    with pytest.raises(wcb.error):
        wcb.OpenClipboard()  # held open, even by this program
    wcb.CloseClipboard()
    assert not clipboard.is_open


@pytest.mark.parametrize("call", [
    wcb.EmptyClipboard,
    lambda: wcb.GetClipboardData(CF_UNICODETEXT),
    lambda: wcb.SetClipboardText("x", CF_UNICODETEXT),
])
def test_data_calls_need_the_clipboard_open(clipboard, call):
    clipboard.data[CF_UNICODETEXT] = "old"
    with pytest.raises(wcb.error):
        call()
    assert clipboard.data == {CF_UNICODETEXT: "old"}


def test_text_round_trips_and_the_other_text_format_is_synthesized(clipboard):
    wcb.OpenClipboard()
    wcb.EmptyClipboard()
    wcb.SetClipboardText("잔고 Empty", CF_UNICODETEXT)
    assert wcb.GetClipboardData(CF_UNICODETEXT) == "잔고 Empty"
    assert wcb.GetClipboardData() == "잔고 Empty"  # without a format: the Unicode text
    assert wcb.GetClipboardData(CF_TEXT) == "잔고 Empty".encode("cp949")

    wcb.EmptyClipboard()
    wcb.SetClipboardText("종목명")  # the default format to write is the ANSI text
    assert clipboard.data == {CF_TEXT: "종목명".encode("cp949")}
    assert wcb.GetClipboardData() == wcb.GetClipboardData(CF_UNICODETEXT) == "종목명"
    wcb.CloseClipboard()


@pytest.mark.parametrize("opened", [True, False])
def test_a_format_the_clipboard_cannot_give_raises_a_type_error(clipboard, opened):
    clipboard.data[49161] = b"\x00"  # a private format
    if opened:
        wcb.OpenClipboard()
    for call in (wcb.GetClipboardData, lambda: wcb.GetClipboardData(CF_UNICODETEXT), lambda: wcb.GetClipboardData(1)):
        with pytest.raises(TypeError, match="^Specified clipboard format is not available$"):
            call()


@pytest.mark.parametrize("switch, call, opened_first", [
    ("fail_open", wcb.OpenClipboard, False),
    ("fail_empty", wcb.EmptyClipboard, True),
    ("fail_close", wcb.CloseClipboard, True),
])
def test_switches_make_the_clipboard_calls_fail(clipboard, switch, call, opened_first):
    clipboard.data[CF_UNICODETEXT] = "kept"
    if opened_first:
        wcb.OpenClipboard()
    setattr(clipboard, switch, True)
    with pytest.raises(wcb.error):
        call()
    assert clipboard.is_open == opened_first  # a failed close leaves it open
    assert clipboard.data == {CF_UNICODETEXT: "kept"}


def _fails(call):
    try:
        call()
    except wcb.error:
        return True
    return False


READS = {
    CF_UNICODETEXT: lambda: wcb.GetClipboardData(CF_UNICODETEXT),
    CF_TEXT: lambda: wcb.GetClipboardData(CF_TEXT),
    None: lambda: wcb.GetClipboardData(),
}
WRITES = {
    CF_UNICODETEXT: lambda: wcb.SetClipboardText("a", CF_UNICODETEXT),
    CF_TEXT: lambda: wcb.SetClipboardText("a", CF_TEXT),
    None: lambda: wcb.SetClipboardText("a"),
}


@pytest.mark.parametrize("switch", [CF_UNICODETEXT, CF_TEXT, None])
def test_read_and_write_switches_fail_their_format_only(clipboard, switch):
    """None stands for the call without a format argument, which is not the
    same switch as CF_TEXT although it reads and writes that format."""
    clipboard.data[CF_UNICODETEXT] = "Empty"
    clipboard.fail_read = {switch}
    clipboard.fail_write = {switch}
    wcb.OpenClipboard()
    assert {key: _fails(read) for key, read in READS.items()} == {key: key == switch for key in READS}
    assert {key: _fails(write) for key, write in WRITES.items()} == {key: key == switch for key in WRITES}


@pytest.mark.parametrize("value, error", [
    (b"bytes", TypeError),
    (None, TypeError),
    (12, TypeError),
    ("lone \ud800 surrogate", UnicodeEncodeError),
])
def test_values_the_clipboard_cannot_hold_raise_and_leave_it_unchanged(clipboard, value, error):
    clipboard.data[CF_UNICODETEXT] = "old"
    wcb.OpenClipboard()
    for call in (lambda: wcb.SetClipboardText(value, CF_UNICODETEXT), lambda: wcb.SetClipboardText(value)):
        with pytest.raises(error):
            call()
    assert clipboard.data == {CF_UNICODETEXT: "old"}
    wcb.CloseClipboard()
