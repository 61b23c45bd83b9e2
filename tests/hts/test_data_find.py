"""data_find: one cell of the balance table, looked up by a key column."""

import math

import pytest

MISSING_COLUMN = "실시간잔고 컬럼에 '{}' 항목이 없습니다.\n실시간잔고 컬럼설정에서 필드구성을 초기화해주세요."

TABLE = [
    ["코드", "종목명", "매입가", "보유량", "현재가", "수익률", "메모"],
    ["QQQ", "인베스코 QQQ", "123.45", "10", "-3.5", "12.5%", " 1_000.5 "],
    ["TQQQ ", "뒤에 공백", "1", "1", "1", "1", "1"],
    ["SOXL", "첫째 행", "inf", "Infinity", "nan", "-iNF", "1__0"],
    ["SOXL", "둘째 행", "2", "2", "2", "2", "2"],
    ["TSLL", "짧은 행"],
    [""],
]


@pytest.fixture
def table(tavro, monkeypatch):
    """The table as balance leaves it: a copy that ends with CR LF gives a
    last row of one empty cell."""
    monkeypatch.setattr(tavro, "data_set", [list(row) for row in TABLE], raising=False)


@pytest.mark.parametrize(
    "call_title, call_name, item, expected",
    [
        ("코드", "QQQ", "매입가", 123.45),
        ("코드", "QQQ", "현재가", -3.5),
        ("코드", "QQQ", "종목명", "인베스코 QQQ"),
        ("코드", "QQQ", "수익률", "12.5%"),
        ("코드", "QQQ", "메모", 1000.5),  # blanks around and an underscore, as float() takes them
        ("코드", "SOXL", "종목명", "첫째 행"),  # the first of two rows
        ("코드", "SOXL", "매입가", math.inf),
        ("코드", "SOXL", "보유량", math.inf),
        ("코드", "SOXL", "수익률", -math.inf),
        ("코드", "SOXL", "메모", "1__0"),
        ("코드", "코드", "종목명", "종목명"),  # the title row is searched too
        ("종목명", "뒤에 공백", "코드", "TQQQ "),  # another key column
    ],
)
def test_returns_the_cell_of_the_first_matching_row(tavro, table, log_lines, call_title, call_name, item, expected):
    assert tavro.data_find(call_title, call_name, item) == expected
    assert log_lines == []


def test_a_whole_quantity_comes_back_as_a_float(tavro, table):
    quantity = tavro.data_find("코드", "QQQ", "보유량")
    assert type(quantity) is float and quantity == 10.0


def test_nan_cell_converts(tavro, table):
    assert math.isnan(tavro.data_find("코드", "SOXL", "현재가"))


@pytest.mark.parametrize("call_name", ["MISSING", "TQQQ", "qqq", 123.45, None], ids=repr)
def test_no_matching_row_returns_none(tavro, table, log_lines, call_name):
    # "TQQQ" does not match "TQQQ "; the final one-cell row has no cell in the
    # column "종목명" and is passed over.
    assert tavro.data_find("코드", call_name, "종목명") is None
    assert tavro.data_find("종목명", call_name, "코드") is None
    assert log_lines == []


def test_empty_key_matches_the_one_cell_row_only_in_its_first_column(tavro, table):
    # The last row [""] has a cell at position 0 only.
    with pytest.raises(IndexError):
        tavro.data_find("코드", "", "종목명")
    assert tavro.data_find("종목명", "", "코드") is None


def test_missing_wanted_column_is_logged_and_raised(tavro, table, log_lines):
    with pytest.raises(Exception) as raised:
        tavro.data_find("코드", "QQQ", "평가손익")
    assert type(raised.value) is Exception
    assert str(raised.value) == MISSING_COLUMN.format("평가손익")
    assert log_lines == [MISSING_COLUMN.format("평가손익")]


def test_missing_wanted_column_given_as_a_number_names_it(tavro, table, log_lines):
    with pytest.raises(Exception) as raised:
        tavro.data_find("코드", "QQQ", 7)
    assert str(raised.value) == MISSING_COLUMN.format(7)
    assert log_lines == [MISSING_COLUMN.format(7)]


@pytest.mark.parametrize(
    "call_title, call_name, item, failure",
    [
        ("티커", "QQQ", "종목명", ValueError),  # key column missing
        ("티커", "QQQ", "평가손익", ValueError),  # both missing: the key column's failure
        ("코드", "TSLL", "매입가", IndexError),  # the matched row is too short
    ],
)
def test_unlogged_failures(tavro, table, log_lines, call_title, call_name, item, failure):
    with pytest.raises(failure):
        tavro.data_find(call_title, call_name, item)
    assert log_lines == []


def test_before_any_balance_is_the_hosts_name_error(tavro, monkeypatch, log_lines):
    monkeypatch.delattr(tavro, "data_set", raising=False)
    with pytest.raises(NameError, match="data_set"):
        tavro.data_find("코드", "QQQ", "종목명")
    assert log_lines == []


def test_reads_the_table_anew_at_every_call(tavro, table, monkeypatch):
    assert tavro.data_find("코드", "QQQ", "종목명") == "인베스코 QQQ"
    monkeypatch.setattr(tavro, "data_set", [["코드", "종목명"], ["QQQ", "새 이름"]])
    assert tavro.data_find("코드", "QQQ", "종목명") == "새 이름"


class Textless:
    def __str__(self):
        raise RuntimeError("no text form")


@pytest.mark.parametrize(
    "odd", [None, 10**400, math.nan, -1.5, ["코드"], {"코드": 1}, Textless(), "\ud800", b"QQQ"], ids=repr
)
@pytest.mark.parametrize("position", [0, 1, 2])
def test_odd_arguments_end_in_a_result_or_an_exception(tavro, table, odd, position):
    arguments = ["코드", "QQQ", "종목명"]
    arguments[position] = odd
    try:
        result = tavro.data_find(*arguments)
    except Exception as failure:
        # a missing key column is list.index's ValueError; a missing wanted
        # column is the module's message, or str()'s own failure
        assert type(failure) in (ValueError, Exception, RuntimeError)
    else:
        assert position == 1 and result is None
