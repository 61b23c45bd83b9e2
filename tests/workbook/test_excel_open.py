"""`excel_open`: the order-list workbook opened in the simulated Excel, its
account read, its balance sheet refreshed and its order rows entered."""

import types

import openpyxl
import pytest
import win32con

from simdesk.com import com_error
from simdesk.excel import CALL_REJECTED, Excel, ExcelWindow

WORKBOOK = "BrovaAuto.xlsx"
MISSING = "Excel 파일이 누락되었습니다."
NO_EXCEL = "MS Excel 설치를 확인해주세요."
NO_ORDER_SHEET = "주문 리스트탭이 없습니다."
UNUSABLE = "빈 항목 존재"
BAD_QUANTITY = "주문 수량 오류"
NOW = "2026-05-02 21:35"
BALANCE_TEXT = "코드\t종목명\t보유량\r\nQQQ\t인베스코 QQQ 트러스트\t15\r\n"

QQQ = ["매수", "QQQ", 10, 45.5, "LOC", "인베스코 QQQ 트러스트"]
SOXL = ["매도", "SOXL", 1500, 31.25, "AFTER지정", "디렉시온 반도체 3배"]


@pytest.fixture
def app_folder(tavro, tmp_path, monkeypatch):
    """The host program's folder, as the module's app_path."""
    folder = tmp_path / "app"
    folder.mkdir()
    monkeypatch.setattr(tavro, "app_path", str(folder))
    return folder


@pytest.fixture
def input_block(tavro, monkeypatch):
    """Every BlockInput call the module makes, through its ctypes."""
    calls = []
    user32 = types.SimpleNamespace(BlockInput=calls.append)
    monkeypatch.setattr(tavro, "ctypes", types.SimpleNamespace(windll=types.SimpleNamespace(user32=user32)))
    return calls


@pytest.fixture
def excel(desktop, tmp_path, input_block):
    """Excel installed, with its own folder apart from the host's."""
    return Excel(desktop, folder=tmp_path / "documents")


@pytest.fixture
def clock_text(tavro, monkeypatch):
    """time_is with a fixed date-time text; assign `.text` to move it."""
    clock = types.SimpleNamespace(text=NOW)
    monkeypatch.setattr(tavro, "time_is", lambda: (21, 35, "AFTER지정", clock.text))
    return clock


@pytest.fixture
def placed(record_calls, clock_text):
    """buy and sell recorded instead of entered; `fail_at` makes the n-th
    order (from 1) raise."""
    record = types.SimpleNamespace(fail_at=None)

    def place(*order):
        if len(record.orders) == record.fail_at:
            raise Exception("UI FAIL: BUY TAB")

    record.orders = record_calls(buy=place, sell=place)
    return record


@pytest.fixture
def write_workbook(app_folder):
    """Writes BrovaAuto.xlsx with openpyxl: order rows from row 2, I2 and J2
    (J2 defaults to the row count), the balance sheet unless left out."""

    def write(rows=(), account=55120001, count=None, sheets=("주문리스트", "실시간잔고"), folder=app_folder):
        book = openpyxl.Workbook()
        book.remove(book.active)
        for name in sheets:
            book.create_sheet(name)
        if "실시간잔고" in sheets:
            balance = book["실시간잔고"]
            balance["A1"], balance["D9"] = "2020-01-01 00:00", "stale"
        orders = book["주문리스트"] if "주문리스트" in sheets else book.worksheets[0]
        orders.append(["구분", "종목", "수량", "가격", "주문유형", "종목명", "상태", "", "계좌", "행수"])
        for row in rows:
            orders.append(list(row))
        orders["I2"], orders["J2"] = account, len(rows) if count is None else count
        path = folder / WORKBOOK
        book.save(path)
        return path

    return write


@pytest.fixture
def clipboard_grid(desktop):
    desktop.clipboard.data[win32con.CF_UNICODETEXT] = BALANCE_TEXT


def open_book(excel):
    return excel.app.workbooks[0]


def statuses(excel, count):
    sheet = open_book(excel).sheet("주문리스트")
    return [sheet.value("G%d" % (2 + i)) for i in range(count)]


def posts(desktop):
    return desktop.journal.of("post")


# The workbook and Excel ------------------------------------------------------------

def test_missing_workbook_releases_input_and_names_the_path(tavro, desktop, excel, app_folder, input_block,
                                                            log_lines):
    window = desktop.open_window("XLMAIN", "BrovaAuto.xlsx - Excel", window_type=ExcelWindow, excel=excel)
    expected = "%s\n%s" % (app_folder / WORKBOOK, MISSING)

    with pytest.raises(Exception) as raised:
        tavro.excel_open()

    assert str(raised.value) == expected and type(raised.value) is Exception
    assert input_block == [False]
    assert log_lines == [expected]
    assert posts(desktop) == [] and window.handled == []
    assert not excel.running


@pytest.mark.parametrize("app_path, cwd", [("", "app"), ("app", "."), ("./app/", ".")],
                         ids=["empty app_path", "relative app_path", "relative with slash"])
def test_workbook_path_is_absolute_against_the_hosts_folder(
        tavro, excel, write_workbook, tmp_path, monkeypatch, app_path, cwd, app_folder):
    path = write_workbook()
    monkeypatch.setattr(tavro, "app_path", app_path)
    monkeypatch.chdir(tmp_path / cwd)

    tavro.excel_open("only_open")

    assert open_book(excel).path == str(path)


def test_excel_not_installed(tavro, desktop, write_workbook, input_block, log_lines):
    write_workbook()
    with pytest.raises(Exception) as raised:
        tavro.excel_open("get_account")
    assert str(raised.value) == NO_EXCEL and log_lines == [NO_EXCEL]
    assert input_block == []


def test_only_open_opens_visible_and_reads_nothing(tavro, desktop, excel, write_workbook, capsys, log_lines):
    path = write_workbook([QQQ])
    saved = path.read_bytes()

    assert tavro.excel_open("only_open") is None

    book = open_book(excel)
    assert excel.app._visible and [w.visible for w in excel.windows()] == [True]
    assert book.options == {"ReadOnly": False, "IgnoreReadOnlyRecommended": True}
    assert excel.calls == ["Application.Visible", "Application.Workbooks", "Workbooks.Open"]
    assert capsys.readouterr().out == "" and log_lines == []
    assert path.read_bytes() == saved


def test_failures_go_through_the_modules_error_and_end_the_call(tavro, excel, write_workbook, monkeypatch,
                                                                 log_lines):
    """A host's own `error` is the one called; the call ends even when that
    one returns."""
    write_workbook([QQQ], sheets=("Sheet1",))
    reported = []
    monkeypatch.setattr(tavro, "error", reported.append)

    with pytest.raises(Exception) as raised:
        tavro.excel_open("get_account")

    assert reported == [NO_ORDER_SHEET] and str(raised.value) == NO_ORDER_SHEET and log_lines == []


# The Escape for a cell left in edit mode ------------------------------------------------

@pytest.fixture
def running_excel(tavro, excel, write_workbook):
    """Excel already showing the workbook in two windows, the first in front;
    a window of another class with the workbook's title stands before both."""
    write_workbook([QQQ])
    app = excel.dispatch()
    app.Visible = True
    app.Workbooks.Open(str(tavro.app_path) + "/" + WORKBOOK)
    excel.new_window(app.ActiveWorkbook)
    excel.desktop.open_window("Notepad", "BrovaAuto.xlsx - 메모장")
    excel.calls.clear()
    return excel


def test_escape_goes_to_the_first_workbook_window_only(tavro, desktop, running_excel):
    first, second = running_excel.windows()
    running_excel.edit_cell(first)

    tavro.excel_open("only_open")

    assert posts(desktop) == [(first.handle, win32con.WM_KEYDOWN, win32con.VK_ESCAPE, 0),
                              (first.handle, win32con.WM_KEYUP, win32con.VK_ESCAPE, 0)]
    assert first.handled == [(win32con.WM_KEYDOWN, win32con.VK_ESCAPE), (win32con.WM_KEYUP, win32con.VK_ESCAPE)]
    assert second.handled == []
    assert running_excel.starts == 1 and len(running_excel.app.workbooks) == 1


def test_edit_mode_in_a_later_window_stays_and_excel_refuses(tavro, desktop, running_excel, log_lines):
    _, second = running_excel.windows()
    running_excel.edit_cell(second)

    with pytest.raises(com_error) as raised:
        tavro.excel_open("only_open")

    assert raised.value.hresult == CALL_REJECTED and log_lines == []


# The account -------------------------------------------------------------------------------

@pytest.mark.parametrize("account, expected", [(501, "501"), (55120001.9, "55120001"), ("5512-0001", "5512-0001"),
                                               (None, None), ("#N/A", None)],
                         ids=["number", "fraction", "text", "empty", "error value"])
def test_get_account_gives_i2(tavro, excel, write_workbook, clipboard_grid, account, expected):
    write_workbook([QQQ], account=account)

    assert tavro.excel_open("get_account") == expected

    book = open_book(excel)
    assert book.active_sheet.name == "주문리스트"
    assert book.sheet("실시간잔고").value("A1") == "2020-01-01 00:00"
    assert statuses(excel, 1) == [None]


@pytest.mark.parametrize("count, error", [(None, TypeError), ("two", ValueError)])
def test_row_count_that_is_no_whole_number_ends_the_call(tavro, excel, write_workbook, count, error):
    path = write_workbook([QQQ])
    book = openpyxl.load_workbook(path)
    book["주문리스트"]["J2"] = count
    book.save(path)
    with pytest.raises(error):
        tavro.excel_open("get_account")


@pytest.mark.parametrize("arg", ["get_account", None])
def test_missing_order_sheet_stops_before_reading_another_sheet(
        tavro, excel, write_workbook, clipboard_grid, placed, capsys, log_lines, arg):
    write_workbook([QQQ], sheets=("Sheet1", "실시간잔고"))

    with pytest.raises(Exception) as raised:
        tavro.excel_open(arg)

    assert str(raised.value) == NO_ORDER_SHEET and log_lines == [NO_ORDER_SHEET]
    assert capsys.readouterr().out == NO_ORDER_SHEET + "\n"
    assert not any(call.startswith("Range.") for call in excel.calls)
    assert placed.orders == []
    assert open_book(excel).sheet("실시간잔고").value("A1") == "2020-01-01 00:00"


# The full run ---------------------------------------------------------------------------

def test_rows_are_entered_or_marked(tavro, desktop, excel, write_workbook, clipboard_grid, placed, capsys, log_lines):
    rows = [
        ["매수", "QQQ", 10.7, 12.345, "LOC", "인베스코 QQQ 트러스트"],  # 10 at 12.35
        SOXL[:2] + [0] + SOXL[3:],  # nothing to place
        ["매수 ", "TQQQ", 5, 61.0, "LOC", "프로셰어즈 울트라프로 QQQ"],  # not a kind: untouched
        ["기타", "TQQQ", 5, 61.0, "LOC", "프로셰어즈 울트라프로 QQQ"],  # untouched
        ["매수", None, 5, 61.0, "LOC", "프로셰어즈 울트라프로 QQQ"],  # blank symbol
        ["매도", "AAPL", 3, 189.84, "LOC", None],  # blank name
        ["매수", "AAPL", "3.5", 189.84, "LOC", "애플"],  # quantity text with decimals
        ["매수", "AAPL", 3, "189.84", "LOC", "애플"],  # price as text
        ["매수", "AAPL", 3, -1.5, "LOC", "애플"],  # negative price
        ["매수", "AAPL", None, 189.84, "LOC", "애플"],  # no quantity
        ["매도", "SOXL", " 7 ", 31, "AFTER지정", "디렉시온 반도체 3배"],  # whole-number text, whole price
    ]
    write_workbook(rows, count=len(rows) + 2)  # two empty rows beyond the list

    assert tavro.excel_open() is None

    account = "55120001"
    assert placed.orders == [
        ("buy", account, "QQQ", 10, 12.35, "LOC", "인베스코 QQQ 트러스트"),
        ("sell", account, "SOXL", 7, 31.0, "AFTER지정", "디렉시온 반도체 3배"),
    ]
    assert [type(value) for value in placed.orders[0]] == [str, str, str, int, float, str, str]
    assert statuses(excel, len(rows) + 3) == ([NOW, BAD_QUANTITY, None, None] + [UNUSABLE] * 6
                                              + [NOW, UNUSABLE, UNUSABLE, None])
    assert capsys.readouterr().out == "공백있음\n공백있음\n"
    assert log_lines == ["Negative Number is not available"]


def test_quantity_is_a_whole_number_whatever_the_cell_holds(tavro, excel, write_workbook, clipboard_grid, placed):
    # A TRUE cell counts as 1, as int() takes it; the order gets the int.
    write_workbook([["매수", "AAPL", True, 189.84, "LOC", "애플"]])
    tavro.excel_open()
    assert [(order[3], type(order[3])) for order in placed.orders] == [(1, int)]


def test_balance_sheet_is_refreshed_and_the_order_sheet_left_selected(
        tavro, excel, write_workbook, clipboard_grid, placed):
    path = write_workbook([QQQ])
    saved = path.read_bytes()

    tavro.excel_open()

    book = open_book(excel)
    balance = book.sheet("실시간잔고")
    assert balance.cells == {(1, 1): NOW, (1, 2): "코드", (1, 3): "종목명", (1, 4): "보유량",
                             (2, 2): "QQQ", (2, 3): "인베스코 QQQ 트러스트", (2, 4): 15.0}
    assert book.active_sheet.name == "주문리스트" and excel.app.active_workbook is book
    assert not book.saved and path.read_bytes() == saved
    select = ["Workbook.Worksheets", "Sheets.Item", "Worksheet.Select", "Application.ActiveSheet"]
    read_cell = ["Worksheet.Cells", "Range.Item", "Range.Item", "Range.Value"]
    assert excel.calls == (
        ["Application.Visible", "Application.Workbooks", "Workbooks.Open", "Workbook.Sheets"]
        + ["Worksheet.Name"] * 2 + select + ["Worksheet.Range", "Range.Value"] * 2  # I2, J2
        + select + ["Worksheet.UsedRange", "Range.Select", "Application.Selection", "Range.ClearContents",
                    "Worksheet.Range", "Range.Value", "Worksheet.Range", "Range.Select", "Worksheet.Paste"]
        + select + read_cell * 6 + read_cell)  # the row's six cells, then its status


def test_missing_balance_sheet_is_added(tavro, excel, write_workbook, clipboard_grid, placed):
    write_workbook([QQQ], sheets=("주문리스트",))

    tavro.excel_open()

    book = open_book(excel)
    assert sorted(sheet.name for sheet in book.sheets) == ["실시간잔고", "주문리스트"]
    assert book.sheet("실시간잔고").value("B2") == "QQQ" and len(placed.orders) == 1


@pytest.mark.parametrize("count", [0, -2])
def test_no_rows_to_enter(tavro, excel, write_workbook, clipboard_grid, placed, count):
    write_workbook([QQQ], count=count)
    tavro.excel_open()
    assert placed.orders == [] and statuses(excel, 1) == [None]
    assert open_book(excel).sheet("실시간잔고").value("A1") == NOW


def test_failing_order_ends_the_run(tavro, excel, write_workbook, clipboard_grid, placed):
    write_workbook([SOXL, QQQ, SOXL])
    placed.fail_at = 2

    with pytest.raises(Exception, match="UI FAIL: BUY TAB"):
        tavro.excel_open()

    assert [order[0] for order in placed.orders] == ["sell", "buy"]
    assert statuses(excel, 3) == [NOW, None, None]


def test_failing_paste_ends_the_run_before_any_order(tavro, excel, write_workbook, clipboard_grid, placed, log_lines):
    write_workbook([QQQ])
    excel.failing = {"Worksheet.Paste"}
    with pytest.raises(com_error):
        tavro.excel_open()
    assert placed.orders == [] and log_lines == []
    assert open_book(excel).sheet("실시간잔고").value("A1") == NOW


# The workbook Excel holds already ------------------------------------------------------

def test_running_twice_in_a_day_takes_the_open_workbook(tavro, excel, write_workbook, clipboard_grid, placed,
                                                        clock_text):
    """The first run leaves unsaved statuses: opening the file again would
    put up Excel's prompt to discard them, and the call would wait on it."""
    write_workbook([QQQ, SOXL])

    tavro.excel_open()
    book = open_book(excel)
    clock_text.text = "2026-05-02 21:36"
    tavro.excel_open()

    assert excel.prompts == [] and excel.app.workbooks == [book] and excel.starts == 1
    assert [order[0] for order in placed.orders] == ["buy", "sell", "buy", "sell"]
    assert statuses(excel, 2) == ["2026-05-02 21:36"] * 2


def test_open_workbook_is_found_by_its_full_name_in_any_case_and_activated(
        tavro, excel, write_workbook, app_folder, clipboard_grid, placed):
    path = write_workbook([QQQ])
    other = app_folder / "Other.xlsx"
    openpyxl.Workbook().save(other)
    app = excel.dispatch()
    book = app.Workbooks.Open(str(path))
    book.path = str(path).upper()  # as Windows may hold it: C:\USERS\...\BROVAAUTO.XLSX
    book.sheet("주문리스트").put(2, 8, "메모")  # the user's own unsaved change
    app.Workbooks.Open(str(other))  # and another workbook in front

    tavro.excel_open()

    assert excel.prompts == [] and len(excel.app.workbooks) == 2 and excel.app.active_workbook is book
    assert len(placed.orders) == 1 and statuses(excel, 1) == [NOW]
    assert book.sheet("주문리스트").value("H2") == "메모"


def test_another_workbook_of_that_name_is_not_taken_for_it(tavro, excel, write_workbook, tmp_path, clipboard_grid,
                                                          placed):
    """Excel holds one BrovaAuto.xlsx per name: one from another folder makes
    the open fail, and its rows are never entered."""
    write_workbook([QQQ])
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    write_workbook([SOXL], folder=elsewhere)
    excel.dispatch().Workbooks.Open(str(elsewhere / WORKBOOK))

    with pytest.raises(com_error, match="already open"):
        tavro.excel_open()

    assert placed.orders == []


# On the simulated HTS ----------------------------------------------------------------------

@pytest.fixture
def mini_order(hts):
    return hts.open_screen("2102")


def booked(hts):
    return [(o.side, o.account, o.code, o.name, o.order_type, o.qty, o.price) for o in hts.book.orders]


@pytest.mark.parametrize("test_mode", [True, False], ids=["test mode", "real mode"])
def test_orders_reach_the_hts(tavro, hts, mini_order, excel, write_workbook, clipboard_grid, clock_text,
                              monkeypatch, test_mode):
    monkeypatch.setattr(tavro, "lock", test_mode, raising=False)
    write_workbook([QQQ, ["매도", "SOXL", 1500.0, 31.254, "AFTER지정", "디렉시온 반도체 3배"],
                    ["메모", "-", 1, 1.0, "-", "-"]])

    tavro.excel_open()

    assert booked(hts) == ([] if test_mode else [
        ("buy", "55120001", "QQQ", "인베스코 QQQ 트러스트", "LOC", 10, 45.5),
        ("sell", "55120001", "SOXL", "디렉시온 반도체 3배", "AFTER지정", 1500, 31.25),
    ])
    assert statuses(excel, 3) == [NOW, NOW, None]


QQQ_BOOKED = ("buy", "55120001", "QQQ", "인베스코 QQQ 트러스트", "LOC")
SOXL_BOOKED = ("sell", "55120001", "SOXL", "디렉시온 반도체 3배", "AFTER지정", 1500, 31.25)


def with_cell(row, column, value):
    return row[:column] + [value] + row[column + 1:]


@pytest.mark.parametrize("row, account, status, booked_first", [
    pytest.param(with_cell(QQQ, 2, -5), 55120001, BAD_QUANTITY, [], id="quantity -5"),
    pytest.param(with_cell(SOXL, 2, 0), 55120001, BAD_QUANTITY, [], id="sell quantity 0"),
    pytest.param(with_cell(QQQ, 2, 0.4), 55120001, BAD_QUANTITY, [], id="quantity 0.4"),
    pytest.param(with_cell(QQQ, 2, "-5"), 55120001, BAD_QUANTITY, [], id="text -5"),
    pytest.param(with_cell(QQQ, 2, 1), 55120001, NOW, [QQQ_BOOKED + (1, 45.5)], id="quantity 1"),
    pytest.param(with_cell(QQQ, 2, " 3 "), 55120001, NOW, [QQQ_BOOKED + (3, 45.5)], id="text 3"),
    pytest.param(with_cell(QQQ, 2, "세 주"), 55120001, UNUSABLE, [], id="text no number"),
    pytest.param(with_cell(QQQ, 2, "#N/A"), 55120001, UNUSABLE, [], id="quantity #N/A"),
    pytest.param(with_cell(QQQ, 3, "#DIV/0!"), 55120001, UNUSABLE, [], id="price #DIV/0!"),
    pytest.param(with_cell(QQQ, 5, "#VALUE!"), 55120001, UNUSABLE, [], id="name #VALUE!"),
    pytest.param(with_cell(QQQ, 0, "#REF!"), 55120001, UNUSABLE, [], id="kind #REF!"),
    pytest.param(QQQ, "#NAME?", UNUSABLE, [], id="account #NAME?"),
])
def test_order_rows_on_the_hts(tavro, hts, mini_order, excel, write_workbook, clipboard_grid, clock_text,
                               monkeypatch, log_lines, row, account, status, booked_first):
    """Each case row is followed by an ordinary sell, which the run goes on
    to; in real mode every order entered is booked."""
    monkeypatch.setattr(tavro, "lock", False, raising=False)
    write_workbook([row, SOXL], account=account)

    tavro.excel_open()

    account_usable = account != "#NAME?"
    booked_orders = booked_first + ([SOXL_BOOKED] if account_usable else [])
    assert booked(hts) == booked_orders and len(mini_order.confirmations) == len(booked_orders)
    assert statuses(excel, 2) == [status, NOW if account_usable else UNUSABLE]
    assert [line for line in log_lines if " | " not in line] == []


def test_refused_order_on_the_hts_leaves_later_rows_untouched(
        tavro, hts, mini_order, excel, write_workbook, clipboard_grid, clock_text, monkeypatch):
    monkeypatch.setattr(tavro, "lock", False, raising=False)
    wrong_name = QQQ[:5] + ["인베스코 QQQ"]
    write_workbook([SOXL, wrong_name, QQQ])

    with pytest.raises(Exception, match="^UI FAIL: FINAL Full CODE 인베스코 QQQ 트러스트 not 인베스코 QQQ$"):
        tavro.excel_open()

    assert [order[0] for order in booked(hts)] == ["sell"]
    assert statuses(excel, 3) == [NOW, None, None]
