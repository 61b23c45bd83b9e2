"""time_is."""

import time

import pytest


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
