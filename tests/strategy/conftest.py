"""Fixtures for make_table: a recording stand-in for the balance lookup and
the two order functions, a fresh `zel` per test, and the host application's
tier-1 price field."""

import pytest

from host_app import HostApp


class Planner:
    """Records, in one list, what make_table asks of the rest of the module
    and of the host: stock-name lookups, orders, and the host field."""

    def __init__(self, tavro, monkeypatch, record_calls):
        self.stock_name = "인베스코 QQQ 트러스트"
        self.real_data_find = tavro.data_find
        self.events = record_calls(data_find=lambda *arguments: self.stock_name,
                                   buy=lambda *order: None, sell=lambda *order: None)
        self.parent = HostApp(self.events)
        monkeypatch.setattr(tavro, "lock", True, raising=False)
        monkeypatch.setattr(tavro, "zel", tavro.CLASS_ZEL())
        self.tavro = tavro

    def orders(self):
        """(side, qty, price) of every order, with the types of qty and price."""
        return [(e[0], e[3], type(e[3]).__name__, e[4], type(e[4]).__name__)
                for e in self.events if e[0] in ("buy", "sell")]

    def make_table(self, total_input, t1_avg, now_qty, now_price, kind, code="QQQ", anum="55120001"):
        return self.tavro.make_table(self.parent, anum, code, total_input, t1_avg, now_qty, now_price, kind)


@pytest.fixture
def planner(tavro, monkeypatch, record_calls):
    return Planner(tavro, monkeypatch, record_calls)


@pytest.fixture
def zel_stores(tavro, monkeypatch):
    """A `zel` that records every attribute stored on it, in order, as
    (name, value) pairs."""
    stores = []

    class RecordingZel(tavro.CLASS_ZEL):
        def __setattr__(self, name, value):
            stores.append((name, value))
            super().__setattr__(name, value)

    monkeypatch.setattr(tavro, "zel", RecordingZel())
    return stores
