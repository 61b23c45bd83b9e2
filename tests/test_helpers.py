"""info, error and time_is."""

import io
import logging
import sys
import time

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


class FrozenClock:
    """A time module stopped at one local time on 2026-01-02; counts how often
    the clock is read."""

    NOW = 1_767_323_105.25

    def __init__(self, hour, minute):
        self.readings = 0
        self.local = time.struct_time((2026, 1, 2, hour, minute, 5, 4, 2, 0))

    def time(self):
        self.readings += 1
        return self.NOW

    def localtime(self, seconds):
        assert seconds == self.NOW, "local time of another reading"
        return self.local

    @staticmethod
    def strftime(form, local):
        return time.strftime(form, local)


@pytest.mark.parametrize(
    "hour, minute, date_time",
    [(9, 5, "2026-01-02 09:05"), (0, 0, "2026-01-02 00:00"), (23, 59, "2026-01-02 23:59")],
)
def test_time_is_gives_hour_minute_order_type_and_date_time_from_one_reading(
    tavro, monkeypatch, hour, minute, date_time
):
    clock = FrozenClock(hour, minute)
    monkeypatch.setattr(tavro, "time", clock)
    assert tavro.time_is() == (hour, minute, "AFTER지정", date_time)
    assert clock.readings == 1
