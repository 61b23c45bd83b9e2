"""info and error."""

import io
import logging
import sys

import pytest


def test_info_logs_the_text_then_prints_it(tavro, log_lines, capsys):
    assert tavro.info("잔고 조회 완료") is None
    tavro.info(5)
    assert log_lines == ["잔고 조회 완료", "5"]
    assert capsys.readouterr().out == "잔고 조회 완료\n5\n"


def test_info_has_logged_when_printing_fails(tavro, log_lines, monkeypatch):
    class BrokenOutput(io.StringIO):
        def write(self, text):
            raise OSError("stdout closed")

    monkeypatch.setattr(sys, "stdout", BrokenOutput())
    with pytest.raises(OSError, match="stdout closed"):
        tavro.info("주문 완료")
    assert log_lines == ["주문 완료"]


def test_info_without_standard_output_only_logs(tavro, log_lines, monkeypatch):
    # A host started without a console (pythonw) has no sys.stdout.
    monkeypatch.setattr(sys, "stdout", None)
    tavro.info("주문 완료")
    assert log_lines == ["주문 완료"]


@pytest.mark.parametrize(
    "text",
    ["UI FAIL: BUY TAB", "", "첫 줄\n둘째 줄", 5, None, (1, 2), ValueError("platform")],
    ids=repr,
)
def test_error_logs_and_raises_a_plain_exception_of_exactly_the_text(tavro, log_lines, capsys, text):
    with pytest.raises(Exception) as raised:
        tavro.error(text)
    assert type(raised.value) is Exception
    assert raised.value.args == (text,)
    assert log_lines == [str(text)]
    assert capsys.readouterr().out == ""


def test_info_and_error_log_at_info_level(tavro, caplog):
    tavro.info("진행")
    with pytest.raises(Exception):
        tavro.error("실패")
    assert [(r.name, r.levelno, r.getMessage()) for r in caplog.records] == [
        ("ZEL", logging.INFO, "진행"),
        ("ZEL", logging.INFO, "실패"),
    ]
