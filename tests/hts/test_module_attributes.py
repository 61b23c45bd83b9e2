"""The HTS functions reach the module's own helpers as its attributes at the
moment of use, as Python code would: a host (or a test) that replaces one is
seen by every caller."""

import pytest


def test_session_lines_and_failures_go_through_the_attributes(tavro, hts, record_calls, log_lines):
    recorded = record_calls("info", "error")
    assert tavro.initial() == "OK"
    with pytest.raises(Exception) as raised:
        tavro.account("99999999")
    message = str(raised.value)
    assert ("error", message) in recorded
    assert [text for name, text in recorded if name == "info"] == [
        line for line in log_lines if line != message]


def test_an_error_that_returns_still_ends_the_call(tavro, hts, monkeypatch, log_lines):
    tavro.initial()
    seen = []
    monkeypatch.setattr(tavro, "error", seen.append)
    with pytest.raises(Exception) as raised:
        tavro.account("99999999")
    assert seen == [str(raised.value)]
    assert str(raised.value) not in log_lines  # the replacement did not log it

