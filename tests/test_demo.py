"""The demo session (demo/session.py): a whole session of the module on the
simulated desktop, run in the suite and as its command."""

import importlib.util
import os
import subprocess
import sys

from pathlib import Path

import pytest

DEMO = Path(__file__).resolve().parent.parent / "demo" / "session.py"

ORDERS = [
    ("buy", "TQQQ", "LOC", 4, 59.24),
    ("sell", "SOXL", "AFTER지정", 300, 34.32),
    ("buy", "QQQ", "LOC", 1, 439.55),
]

# The end of the session: test-mode orders cancelled at their dialog, real
# ones confirmed, booked and then cancelled by reset_order.
REPORT = [
    "=== What the simulated HTS saw",
    "Order confirmations opened:",
    "  매수 TQQQ 프로셰어즈 울트라프로 QQQ LOC x 4 @ 59.24 -> 취소",
    "  매도 SOXL 디렉시온 반도체 3배 AFTER지정 x 300 @ 34.32 -> 취소",
    "  매수 TQQQ 프로셰어즈 울트라프로 QQQ LOC x 4 @ 59.24 -> 매수확인",
    "  매도 SOXL 디렉시온 반도체 3배 AFTER지정 x 300 @ 34.32 -> 매도확인",
    "  매수 QQQ 인베스코 QQQ 트러스트 LOC x 1 @ 439.55 -> 매수확인",
    "Cancel confirmations opened:",
    "  order 1001 -> 확인",
    "  order 1002 -> 확인",
    "  order 1003 -> 확인",
    "Orders booked:",
    "  1001 매수 55120002 TQQQ 프로셰어즈 울트라프로 QQQ LOC x 4 @ 59.24  [cancelled]",
    "  1002 매도 55120002 SOXL 디렉시온 반도체 3배 AFTER지정 x 300 @ 34.32  [cancelled]",
    "  1003 매수 55120002 QQQ 인베스코 QQQ 트러스트 LOC x 1 @ 439.55  [cancelled]",
    "Orders cancelled: 1001, 1002, 1003",
    "Orders still open: none",
]


@pytest.fixture
def demo():
    found = importlib.util.spec_from_file_location("demo_session", DEMO)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


@pytest.fixture
def module_state(tavro, monkeypatch):
    """The session leaves real order mode and a balance table behind; other
    tests get the module back as it was."""
    for name in ("lock", "data_set"):
        monkeypatch.setattr(tavro, name, getattr(tavro, name, None), raising=False)


def test_the_session_books_real_orders_only_and_cancels_them(tavro, demo, module_state, log_lines):
    shown = []
    pacing = tavro.sleep

    hts = demo.run(tavro, fast=True, show=shown.append)

    assert [(order.side, order.code, order.order_type, order.qty, order.price, order.account, order.status)
            for order in hts.book.orders] == [order + ("55120002", "cancelled") for order in ORDERS]
    assert tavro.sleep is pacing
    assert tavro.lock is False

    # the module's own account of it, in order
    key_lines = [
        "매매기능 잠금: 테스트 모드",
        "TQQQ | 매수 주문 테스트 LOC 4 59.24",
        "SOXL | 매도 주문 테스트 AFTER지정 300 34.32",
        "TQQQ | 매수 주문 LOC 4 59.24",
        "SOXL | 매도 주문 AFTER지정 300 34.32",
        "QQQ | 매수 주문 LOC 1 439.55",
    ]
    assert [line for line in log_lines if line in key_lines] == key_lines
    assert not any(line.startswith("UI FAIL") for line in log_lines)

    assert shown[-len(REPORT):] == ["\n" + REPORT[0]] + REPORT[1:]


@pytest.mark.parametrize("options", [["--fast"], []], ids=["fast", "real pacing"])
def test_the_demo_command(tmp_path, options):
    # From another folder and with nothing on PYTHONPATH: the demo finds the
    # simulation itself.
    env = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    env["PYTHONIOENCODING"] = "utf-8"
    done = subprocess.run([sys.executable, str(DEMO), *options], cwd=tmp_path, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, encoding="utf-8", timeout=120)

    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[-len(REPORT):] == REPORT
    assert "TQQQ | 매수 주문 테스트 LOC 4 59.24" in lines
    assert list(tmp_path.iterdir()) == []  # the settings folder was a temporary one
