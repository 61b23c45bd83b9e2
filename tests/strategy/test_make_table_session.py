"""make_table in a session on the simulated HTS, in real order mode: the
orders it works out go through `buy` and `sell`, and the HTS books exactly
those."""

import pytest

from host_app import HostApp
from simdesk.hts import HTS
from simdesk.hts.core import Holding

ACCOUNT = "55120001"
NAME = "디렉시온 반도체 3배"


@pytest.fixture
def session(tavro, desktop, monkeypatch):
    """A running HTS whose account holds `holding`, prepared as the host
    prepares it, with the balance read and real orders switched on."""
    # the order mode and the balance table go back to what they were
    monkeypatch.setattr(tavro, "lock", True, raising=False)
    monkeypatch.setattr(tavro, "data_set", None, raising=False)

    def start(qty, price):
        hts = HTS(desktop, holdings=[Holding("SOXL", NAME, 9.5, qty, price)])
        tavro.initial()
        tavro.ready()
        tavro.account(ACCOUNT)
        tavro.check_deep()
        tavro.balance(ACCOUNT)
        tavro.unlock()
        return hts

    return start


@pytest.mark.parametrize("qty, price, booked", [
    (31, 8.0, [("buy", 21, 9.22), ("buy", 11, 9.04), ("buy", 11, 8.86)]),
    (51, 11.0, [("sell", 10, 9.5), ("sell", 10, 9.89), ("sell", 11, 9.69)]),
])
def test_the_hts_books_the_days_orders(tavro, session, qty, price, booked):
    hts = session(qty, price)
    # the host passes the holding as the balance table holds it
    held, current = (tavro.data_find("코드", "SOXL", item) for item in ("보유량", "현재가"))
    row, before, diff = tavro.make_table(HostApp(), ACCOUNT, "SOXL", 1000, 10.0, held, current, "10/2/3")
    assert [(o.side, o.account, o.code, o.name, o.order_type, o.qty, o.price) for o in hts.book.orders] == [
        (side, ACCOUNT, "SOXL", NAME, "AFTER지정", q, p) for side, q, p in booked]
    assert before[0] == "SOXL" and before[4] == ("매수_AFTER지정" if booked[0][0] == "buy" else "매도_AFTER지정")


def test_re_basing_on_the_hts_sells_at_the_old_price(tavro, session):
    hts = session(100, 10.4)
    host = HostApp()
    tavro.make_table(host, ACCOUNT, "SOXL", 10000, 10, 100, 10.4, "10/2/3")
    assert host.field.text == "10.3" and ("orv_save", "10.3") in host.events
    assert [(o.side, o.qty, o.price) for o in hts.book.orders] == [("sell", 3, 10.0)]
