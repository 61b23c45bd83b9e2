"""The trading day (demo/day.py): the whole day of the module on the simulated
desktop, run in the suite and as the README's command."""

import importlib.util
import os
import subprocess
import sys
import unicodedata

from pathlib import Path

import openpyxl
import pytest

from simdesk.hts.login import DEFAULT_CERTIFICATES

DAY = Path(__file__).resolve().parents[2] / "demo" / "day.py"
ACCOUNT = "55120002"
TQQQ, SOXL, QQQ = "프로셰어즈 울트라프로 QQQ", "디렉시온 반도체 3배", "인베스코 QQQ 트러스트"

# What the day enters, in order: the 7-tier plan of TQQQ (6000 invested, tier 1
# at 60.0; 35 shares at 53.0 are tier 2, below its threshold 57.07, so it buys
# tier 3 and, the price being under 54.15, tier 4 too), the LOC plan of SOXL
# (its second sell and its big buy have no shares) and the workbook's two rows.
ORDERS = [
    ("buy", "TQQQ", TQQQ, "AFTER지정", 18, 54.15),
    ("buy", "TQQQ", TQQQ, "AFTER지정", 20, 50.36),
    ("sell", "SOXL", SOXL, "AFTER지정", 1500, 34.32),
    ("buy", "SOXL", SOXL, "LOC", 80, 31.2),
    ("buy", "QQQ", QQQ, "LOC", 1, 440.0),
    ("sell", "QQQ", QQQ, "AFTER지정", 5, 470.0),
]
STATUS = "[tavro] TQQQ 2티어, SOXL 수익율 -8.8% 진행률 93.6%, 엑셀 주문 2건"


@pytest.fixture
def day():
    found = importlib.util.spec_from_file_location("demo_day", DAY)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


@pytest.fixture
def module_state(tavro, monkeypatch):
    """The day leaves real order mode and a balance table behind; other
    tests get the module back as it was."""
    for name in ("lock", "data_set"):
        monkeypatch.setattr(tavro, name, getattr(tavro, name, None), raising=False)


def shown_orders(day_run):
    return [(dialog.ticket.side, dialog.ticket.code, dialog.ticket.name, dialog.ticket.order_type, dialog.ticket.qty,
             dialog.ticket.price, dialog.answers) for dialog in day_run.mini_order.confirmations]


def booked(hts):
    return [(o.side, o.code, o.name, o.order_type, o.qty, o.price, o.account, o.status) for o in hts.book.orders]


def test_the_day_books_the_real_orders_only_and_cancels_them(tavro, day, module_state, log_lines, tmp_path):
    shown = []
    kept = {name: getattr(tavro, name) for name in ("sleep", "webbrowser", "ctypes", "app_path")}

    done = day.run(tavro, tmp_path, fast=True, show=shown.append)

    confirm = {"buy": ["매수확인"], "sell": ["매도확인"]}
    assert shown_orders(done) == ([order + (["취소"],) for order in ORDERS]
                                  + [order + (confirm[order[0]],) for order in ORDERS])
    assert booked(done.desk.hts) == [order + (ACCOUNT, "cancelled") for order in ORDERS]
    assert done.desk.login.submissions == [(DEFAULT_CERTIFICATES[1], "hts-pw-1234")]
    assert not any("hts-pw-1234" in line for line in shown + log_lines)
    assert done.desk.messenger.sent == [("주식방", STATUS)]
    assert done.sent == "카카오톡 보내기 성공"
    assert done.host.messages == []
    assert {name: getattr(tavro, name) for name in kept} == kept
    assert tavro.lock is False

    # the planners' results as the host receives them
    assert done.results["plan", "make_table LETMEKNOW"] == ("17  35  53  73  94  107  123  ", 17)
    assert done.results["test", "make_table TQQQ"] == ([35, "2티어", 60.0, 18, 54.15, 18], [0] * 7, 0)
    assert done.results["real", "make_table TQQQ"] == (
        [35, "2티어", 60.0, 18, 54.15, 18], ["TQQQ", 60.0, 35, 54.15, "매수_AFTER지정", 6000, 60.0], 0)
    assert done.results["real", "tavro SOXL"] == (-8.8, 93.6)

    # the module's own account of it, in order
    tier = "TQQQ 현재 2티어이며, 현재가 53.0 USD 입니다."
    key_lines = [
        "매매기능 잠금: 테스트 모드",
        tier,
        "TQQQ | 매수 주문 테스트 AFTER지정 18 54.15",
        "QQQ | 매도 주문 테스트 AFTER지정 5 470.0",
        tier,
        "TQQQ | 매수 주문 AFTER지정 18 54.15",
        "SOXL | 매도 주문 AFTER지정 1500 34.32",
        "QQQ | 매도 주문 AFTER지정 5 470.0",
    ]
    assert [line for line in log_lines if line in key_lines] == key_lines
    assert not any(line.startswith("UI FAIL") for line in log_lines)

    summary = shown[shown.index("\n=== The day at a glance"):]
    assert "Orders cancelled: 1001, 1002, 1003, 1004, 1005, 1006" in summary
    assert "Orders still open: none" in summary
    assert "Status sent to 주식방: " + STATUS in summary
    assert "Log file: " + tavro.fh.baseFilename in summary
    assert "Workbook: %s" % (tmp_path / "BrovaAuto.xlsx") in summary


def test_a_workbook_the_user_edited_is_the_one_entered_and_counted(tavro, day, module_state, tmp_path):
    path = tmp_path / "BrovaAuto.xlsx"
    day.write_workbook(path)
    book = openpyxl.load_workbook(path)
    sheet = book["주문리스트"]
    sheet["C3"] = 7  # the QQQ sell: 7 shares instead of 5
    sheet.append(["매수", "SOXL", 2, 27.5, "LOC", SOXL])  # a third order, J2 raised to count it
    sheet.append(["매수", "TQQQ", 1, 50.0, "LOC", TQQQ])  # past the rows J2 counts: never entered
    sheet["J2"] = 3
    book.save(path)

    done = day.run(tavro, tmp_path, fast=True, show=lambda line: None)

    workbook_orders = [
        ("buy", "QQQ", QQQ, "LOC", 1, 440.0),
        ("sell", "QQQ", QQQ, "AFTER지정", 7, 470.0),
        ("buy", "SOXL", SOXL, "LOC", 2, 27.5),
    ]
    assert booked(done.desk.hts) == [order + (ACCOUNT, "cancelled") for order in ORDERS[:4] + workbook_orders]
    assert done.desk.messenger.sent == [("주식방", STATUS.replace("엑셀 주문 2건", "엑셀 주문 3건"))]
    assert openpyxl.load_workbook(path)["주문리스트"]["C3"].value == 7  # Excel never saved over it


def display_columns(line, cell):
    """The terminal column at which `cell` starts in `line`."""
    before = line[:line.index(cell)]
    return sum(2 if unicodedata.east_asian_width(char) in "WF" else 1 for char in before)


def test_korean_columns_line_up_in_a_terminal(day):
    rows = [("종목명", "유형", "수량"), (SOXL, "AFTER지정", 1500), ("QQQ", "LOC", 1), (QQQ, "LOC", 12)]
    lines = day.table(rows, right=(2,))
    # each second and last column starts, or ends, at one terminal column
    assert len({display_columns(line, cell) for line, (_, cell, _) in zip(lines, rows)}) == 1
    assert len({day.width(line) for line in lines}) == 1
    assert lines[2].endswith("   1") and lines[1].endswith("1500")


def test_the_days_command(tmp_path):
    # The README's command, from another folder with nothing on PYTHONPATH:
    # the day finds the simulation itself and keeps its folder, made here
    # as the temporary folder.
    work, temporary = tmp_path / "work", tmp_path / "temporary"
    work.mkdir()
    temporary.mkdir()
    env = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    env.update(PYTHONIOENCODING="utf-8", TMPDIR=str(temporary), TEMP=str(temporary), TMP=str(temporary))
    done = subprocess.run([sys.executable, str(DAY)], cwd=work, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, encoding="utf-8", timeout=300)

    assert done.returncode == 0, done.stderr
    assert done.stderr == ""  # no warning of the automation layer's reaches the user
    lines = done.stdout.splitlines()
    folders = list(temporary.glob("tavro-day-*"))
    assert len(folders) == 1 and lines[-1] == "The day's folder is kept: %s" % folders[0]
    assert (folders[0] / "Settings" / "log.txt").is_file() and (folders[0] / "BrovaAuto.xlsx").is_file()
    assert "Log file: %s" % (folders[0] / "Settings" / "log.txt") in lines
    assert "Orders still open: none" in lines
    assert "TQQQ | 매수 주문 테스트 AFTER지정 18 54.15" in lines
    assert list(work.iterdir()) == []
