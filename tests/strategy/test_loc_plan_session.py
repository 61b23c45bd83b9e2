"""tavro on the simulated HTS: the balance that `balance` read decides the
orders, and in real order mode the HTS books them as planned."""

import pytest

from simdesk.hts import HTS
from simdesk.hts.core import Holding

ACCOUNT = "55120001"
HOLDINGS = [
    Holding("TQQQ", "프로셰어즈 울트라프로 QQQ", 10.0, 30, 11.0),
    Holding("SOXL", "디렉시온 반도체 3배", 31.2, 1500, 28.45),
]


@pytest.fixture
def session(tavro, desktop):
    """An HTS holding HOLDINGS, prepared as the host does, its balance read
    and real orders switched on."""
    hts = HTS(desktop, holdings=HOLDINGS)
    assert tavro.initial() == "OK"
    tavro.ready()
    tavro.account(ACCOUNT)
    tavro.balance(ACCOUNT)
    tavro.unlock()
    return hts


def booked(hts):
    return [(o.side, o.account, o.code, o.name, o.order_type, o.qty, o.price) for o in hts.book.orders]


def test_books_the_sells_with_the_callers_order_type_and_the_buys_as_loc(tavro, session):
    assert tavro.tavro(ACCOUNT, "TQQQ", 1000, 40, "10", "AFTER지정", "V2.0") == (10.0, 30.0)
    name = HOLDINGS[0].name
    # the second sell has no shares and is never entered
    assert booked(session) == [
        ("sell", ACCOUNT, "TQQQ", name, "AFTER지정", 30, 11.0),
        ("buy", ACCOUNT, "TQQQ", name, "LOC", 2, 10.5),
        ("buy", ACCOUNT, "TQQQ", name, "LOC", 3, 10.0),
    ]


def test_a_stock_missing_from_the_balance_books_nothing(tavro, session, log_lines):
    assert tavro.tavro(ACCOUNT, "AAPL", 1000, 40, "10", "LOC", "V2.0") == (None, None)
    assert log_lines == ["----------", "AAPL | 잔고 없음"]
    assert booked(session) == []
