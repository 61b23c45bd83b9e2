"""The simulated Excel, driven through the win32com.client stand-in as a
program drives Excel's automation objects."""

import openpyxl
import pytest
import win32api
import win32com.client
import win32con

from simdesk.excel import CALL_REJECTED, Excel, WaitsOnPrompt


@pytest.fixture
def excel(desktop, tmp_path):
    return Excel(desktop, folder=tmp_path / "documents")


@pytest.fixture
def book_file(tmp_path):
    """A workbook with an order sheet and a balance sheet, written to a file."""
    book = openpyxl.Workbook()
    orders = book.active
    orders.title = "주문리스트"
    for row in (["kind", "symbol"], ["매수", "QQQ", 10, 12.5], [None, None, None, None, None, None, None, None, 501, 1]):
        orders.append(row)
    book.create_sheet("실시간잔고")["C3"] = "stale"
    path = tmp_path / "BrovaAuto.xlsx"
    book.save(path)
    return path


def dispatch():
    return win32com.client.gencache.EnsureDispatch("Excel.Application")


def com_failure_text(raised):
    return raised.value.excepinfo[2]


def test_not_installed_is_an_unknown_class(desktop):
    with pytest.raises(win32com.client.com_error) as raised:
        dispatch()
    assert raised.value.hresult == -2147221005


def test_started_hidden_then_shown_with_the_workbook_in_the_title(desktop, excel, book_file):
    app = dispatch()
    assert dispatch() is app and excel.starts == 1
    assert [(w.cls, w.title, w.visible) for w in excel.windows()] == [("XLMAIN", "Excel", False)]
    app.Visible = True
    app.Workbooks.Open(str(book_file), ReadOnly=False)
    assert [(w.cls, w.title, w.visible) for w in excel.windows()] == [("XLMAIN", "BrovaAuto.xlsx - Excel", True)]
    excel.new_window(app.ActiveWorkbook)
    assert [w.title for w in excel.windows()] == ["BrovaAuto.xlsx:1 - Excel", "BrovaAuto.xlsx:2 - Excel"]


def test_open_takes_excels_own_parameters_only(desktop, excel, book_file):
    """As the typed wrapper's Open: a misspelt name never reaches Excel."""
    workbooks = dispatch().Workbooks
    with pytest.raises(TypeError, match="Readonly"):
        workbooks.Open(str(book_file), Readonly=False)
    with pytest.raises(TypeError):
        workbooks.Open(str(book_file), 0, False, ReadOnly=False)
    book = workbooks.Open(Filename=str(book_file), UpdateLinks=0, ReadOnly=True, IgnoreReadOnlyRecommended=True)
    assert book.options == {"UpdateLinks": 0, "ReadOnly": True, "IgnoreReadOnlyRecommended": True}


def test_values_come_as_com_gives_them(desktop, excel, book_file):
    book = dispatch().Workbooks.Open(str(book_file))
    sheet = book.Worksheets("주문리스트")
    assert [s.Name for s in book.Sheets] == ["주문리스트", "실시간잔고"]
    assert sheet.Range("I3").Value == 501.0 and type(sheet.Range("I3").Value) is float
    assert sheet.Range("B2").Value == "QQQ" and sheet.Range("E2").Value is None
    # items counted from the range's top-left cell, reaching outside it
    assert [sheet.Cells(2, 1)(1, k).Value for k in (1, 2, 3, 4)] == ["매수", "QQQ", 10.0, 12.5]
    assert sheet.Cells(2, 1)(2, 9).Value == 501.0
    assert sheet.Range("A2:B2").Value == (("매수", "QQQ"),)


def test_relative_paths_open_from_excels_own_folder(desktop, excel, book_file, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(win32com.client.com_error) as raised:
        dispatch().Workbooks.Open("BrovaAuto.xlsx")
    assert str(tmp_path / "documents" / "BrovaAuto.xlsx") in com_failure_text(raised)


def test_paste_clear_and_add_work_on_the_selection_and_never_save(desktop, excel, book_file):
    saved = book_file.read_bytes()
    app = dispatch()
    book = app.Workbooks.Open(str(book_file))
    book.Worksheets("실시간잔고").Select()
    sheet = app.ActiveSheet
    sheet.UsedRange.Select()
    app.Selection.ClearContents()
    assert sheet.cells == {}
    desktop.clipboard.data[win32con.CF_UNICODETEXT] = "코드\t현재가\r\nQQQ\t1,448.52\r\n"
    sheet.Range("B1").Select()
    sheet.Paste()
    assert sheet.Range("B1:C2").Value == (("코드", "현재가"), ("QQQ", 1448.52))
    added = app.Worksheets.Add()
    assert [s.Name for s in book.Sheets] == ["주문리스트", "Sheet3", "실시간잔고"] and app.ActiveSheet is added
    with pytest.raises(win32com.client.com_error):
        added.Name = "주문리스트"
    assert not book.Saved and book_file.read_bytes() == saved


def test_missing_sheet_and_paste_without_text_fail(desktop, excel, book_file):
    app = dispatch()
    book = app.Workbooks.Open(str(book_file))
    with pytest.raises(win32com.client.com_error) as raised:
        book.Worksheets("없는시트")
    assert raised.value.args == (-2147352565, "Invalid index.", None, None)
    with pytest.raises(win32com.client.com_error) as raised:
        app.ActiveSheet.Paste()
    assert com_failure_text(raised) == "Paste method of Worksheet class failed"


def test_edit_mode_rejects_calls_until_escape_reaches_its_window(desktop, excel, book_file):
    app = dispatch()
    app.Workbooks.Open(str(book_file))
    other = excel.new_window(app.ActiveWorkbook)
    editing = excel.windows()[0]
    excel.edit_cell(editing)
    with pytest.raises(win32com.client.com_error) as raised:
        app.Visible = True
    assert raised.value.hresult == CALL_REJECTED
    win32api.PostMessage(other.handle, win32con.WM_KEYDOWN, win32con.VK_ESCAPE, 0)
    desktop.clock.advance(1)
    with pytest.raises(win32com.client.com_error):
        app.Visible = True
    win32api.PostMessage(editing.handle, win32con.WM_KEYDOWN, win32con.VK_ESCAPE, 0)
    desktop.clock.advance(1)
    app.Visible = True
    assert editing.handled == [(win32con.WM_KEYDOWN, win32con.VK_ESCAPE)]


def test_failing_switch_fails_that_member_only(desktop, excel, book_file):
    excel.failing = {"Worksheet.Paste"}
    app = dispatch()
    sheet = app.Workbooks.Open(str(book_file)).Worksheets("주문리스트")
    desktop.clipboard.data[win32con.CF_UNICODETEXT] = "x"
    sheet.Range("A1").Value = "kept"
    with pytest.raises(win32com.client.com_error) as raised:
        sheet.Paste()
    assert com_failure_text(raised) == "Paste method of Worksheet class failed"
    assert sheet.Range("A1").Value == "kept"


def test_error_values_come_as_pywin32_gives_them(desktop, excel, tmp_path):
    """An error cell is a VT_ERROR whose code pywin32 hands over as an int."""
    codes = {"#NULL!": -2146826288, "#DIV/0!": -2146826281, "#VALUE!": -2146826273, "#REF!": -2146826265,
             "#NAME?": -2146826259, "#NUM!": -2146826252, "#N/A": -2146826246}
    book = openpyxl.Workbook()
    book.active.append(list(codes))
    path = tmp_path / "errors.xlsx"
    book.save(path)

    sheet = dispatch().Workbooks.Open(str(path)).ActiveSheet

    assert sheet.Range("A1:G1").Value == (tuple(codes.values()),)
    assert [type(sheet.Cells(1, 1)(1, k).Value) for k in range(1, 8)] == [int] * 7
    desktop.clipboard.data[win32con.CF_UNICODETEXT] = "#N/A\t#N/A text\r\n"
    sheet.Range("A2").Select()
    sheet.Paste()
    assert sheet.Range("A2:B2").Value == ((-2146826246, "#N/A text"),)


def test_reopening_a_changed_workbook_waits_on_excels_prompt(desktop, excel, book_file):
    app = dispatch()
    book = app.Workbooks.Open(str(book_file))
    assert app.Workbooks.Open(str(book_file).upper()) is book  # unchanged: handed back
    book.Worksheets("주문리스트").Range("G2").Value = "2026-05-02 21:35"
    window = book.windows[0]

    with pytest.raises(WaitsOnPrompt, match="^BrovaAuto.xlsx is already open. Reopening will cause any changes"):
        app.Workbooks.Open(str(book_file))

    prompt = desktop.windows[0]
    assert (prompt.cls, prompt.title, prompt.owner) == ("#32770", "Microsoft Excel", window)
    assert [child.title for child in prompt.children][1:] == ["&Yes", "&No"]
    assert not window.enabled and excel.prompts == [str(book_file)]
    with pytest.raises(win32com.client.com_error) as raised:
        app.ActiveSheet
    assert raised.value.hresult == CALL_REJECTED


def test_without_the_prompt_the_changed_workbook_is_handed_back(desktop, excel, book_file):
    excel.reopen_prompt = False
    app = dispatch()
    book = app.Workbooks.Open(str(book_file))
    book.Worksheets("주문리스트").Range("G2").Value = "changed"
    assert app.Workbooks.Open(str(book_file)) is book and excel.prompts == []
    assert book.Worksheets("주문리스트").Range("G2").Value == "changed"
