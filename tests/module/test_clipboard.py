"""get_clipboard and set_clipboard over the simulated clipboard: the one
fallback to the default format, the failures, and a clipboard closed on every
path."""

import io
import sys

import pytest

simdesk = pytest.importorskip("simdesk")

READ_FALLBACK = "오류대응: 유니코드 클립보드 불러오기 우회"
WRITE_FALLBACK = "오류대응: 유니코드 클립보드 초기화 우회"
READ_FAILED = "클립보드 오류: GetClipboardData"
WRITE_FAILED = "클립보드 오류: SetClipboardText"
DEFAULT = None  # the calls without a format argument


@pytest.fixture
def clipboard(tavro):
    """The clipboard of a fresh simulated desktop."""
    return simdesk.new_desktop().clipboard


@pytest.fixture
def formats(tavro):
    return tavro.win32clipboard


def raises_our_error(call, text):
    with pytest.raises(Exception) as raised:
        call()
    assert type(raised.value) is Exception and str(raised.value) == text


def raises_platform_error(call):
    with pytest.raises(Exception) as raised:
        call()
    assert str(raised.value) not in (READ_FAILED, WRITE_FAILED)
    return raised.value


@pytest.mark.parametrize("text", ["Empty", "코드\t종목명\r\nAAPL\t애플\r\n", ""])
def test_text_set_is_the_text_got(tavro, clipboard, log_lines, text):
    tavro.set_clipboard(text)
    assert not clipboard.is_open
    assert tavro.get_clipboard() == text
    assert not clipboard.is_open
    assert log_lines == []


def test_set_text_replaces_everything_on_the_clipboard(tavro, clipboard, formats):
    clipboard.data = {formats.CF_TEXT: b"old", 49_999: b"private"}
    tavro.set_clipboard("새 잔고")
    assert clipboard.data == {formats.CF_UNICODETEXT: "새 잔고"}


def test_clipboard_without_text_fails_both_reads(tavro, clipboard, log_lines, capsys):
    clipboard.data = {}
    raises_our_error(tavro.get_clipboard, READ_FAILED)
    assert not clipboard.is_open
    assert log_lines == [READ_FAILED]
    assert capsys.readouterr().out == ""


def test_failed_unicode_read_falls_back_to_the_default_format(tavro, clipboard, formats, log_lines, capsys):
    clipboard.data = {formats.CF_UNICODETEXT: "유니코드", formats.CF_TEXT: b"ANSI text"}
    clipboard.fail_read = {formats.CF_UNICODETEXT}
    assert tavro.get_clipboard() == "유니코드"  # the library's default format is the Unicode text too
    assert not clipboard.is_open
    assert log_lines == [READ_FALLBACK]
    assert capsys.readouterr().out == READ_FALLBACK + "\n"


def test_fallback_read_fails_when_its_notice_cannot_be_printed(tavro, clipboard, formats, log_lines, monkeypatch):
    class BrokenOutput(io.StringIO):
        def write(self, text):
            raise OSError("stdout closed")

    clipboard.data = {formats.CF_TEXT: b"ANSI text"}
    clipboard.fail_read = {formats.CF_UNICODETEXT}
    monkeypatch.setattr(sys, "stdout", BrokenOutput())
    raises_our_error(tavro.get_clipboard, READ_FAILED)
    assert not clipboard.is_open
    assert log_lines == [READ_FALLBACK, READ_FAILED]


def test_failed_unicode_write_falls_back_to_the_default_format(tavro, clipboard, formats, log_lines, capsys):
    clipboard.fail_write = {formats.CF_UNICODETEXT}
    tavro.set_clipboard("Empty")
    assert not clipboard.is_open
    assert clipboard.data == {formats.CF_TEXT: b"Empty"}
    assert log_lines == [WRITE_FALLBACK]
    assert capsys.readouterr().out == WRITE_FALLBACK + "\n"


@pytest.mark.parametrize("unwritable", ["both formats", None, "\ud800"], ids=["writes fail", "None", "lone surrogate"])
def test_text_that_no_write_takes_fails_with_a_closed_clipboard(tavro, clipboard, formats, log_lines, unwritable):
    text = "Empty"
    if unwritable == "both formats":
        clipboard.fail_write = {formats.CF_UNICODETEXT, DEFAULT}
    else:
        text = unwritable
    raises_our_error(lambda: tavro.set_clipboard(text), WRITE_FAILED)
    assert not clipboard.is_open
    assert log_lines == [WRITE_FAILED]


@pytest.mark.parametrize("helper", ["get_clipboard", "set_clipboard"])
def test_clipboard_that_cannot_be_opened_passes_the_platform_error(tavro, clipboard, log_lines, helper):
    clipboard.data = {}
    clipboard.fail_open = True
    call = tavro.get_clipboard if helper == "get_clipboard" else lambda: tavro.set_clipboard("Empty")
    raises_platform_error(call)
    assert not clipboard.is_open
    assert (clipboard.data, log_lines) == ({}, [])


def test_clipboard_that_cannot_be_emptied_is_closed_and_left_as_it_was(tavro, clipboard, formats, log_lines):
    clipboard.data = {formats.CF_UNICODETEXT: "이전"}
    clipboard.fail_empty = True
    raises_platform_error(lambda: tavro.set_clipboard("Empty"))
    assert not clipboard.is_open
    assert (clipboard.data, log_lines) == ({formats.CF_UNICODETEXT: "이전"}, [])


@pytest.mark.parametrize("helper", ["get_clipboard", "set_clipboard"])
def test_failed_close_passes_the_platform_error(tavro, clipboard, formats, log_lines, helper):
    clipboard.data = {formats.CF_UNICODETEXT: "이전"}
    clipboard.fail_close = True
    call = tavro.get_clipboard if helper == "get_clipboard" else lambda: tavro.set_clipboard("Empty")
    raises_platform_error(call)
    assert log_lines == []
