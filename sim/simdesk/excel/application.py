"""Excel's automation object model, as far as a driving program uses it:
Application, Workbooks, Workbook, Sheets, Worksheet and Range, with the
values Excel's COM gives (numbers as floats, empty cells as None, error
values as their int codes, a block as a tuple of row tuples) and the errors
it raises."""

import ntpath
import os
import re

import openpyxl

from .. import com
from ..com import com_error
from ..desktop import Window

PROGID = "Excel.Application"
WINDOW_CLASS = "XLMAIN"
PROCESS_NAME = "EXCEL.EXE"

# HRESULTs of the failures a caller meets.
CALL_REJECTED = -2147418111  # RPC_E_CALL_REJECTED: Excel is busy, a cell in edit mode
DISP_E_EXCEPTION = -2147352567  # the member raised; the details are in excepinfo
DISP_E_BADINDEX = -2147352565  # no item of a collection by that index or name
EXCEL_FAILURE = -2146827284  # the scode Excel gives its failed methods

WM_KEYDOWN = 0x0100
VK_ESCAPE = 0x1B
CF_TEXT, CF_UNICODETEXT = 1, 13
ANSI_CODE_PAGE = "cp949"

MAX_ROWS, MAX_COLUMNS = 1048576, 16384
SHEET_NAME_MAX = 31
SHEET_NAME_FORBIDDEN = set("[]:*?/\\")

# Excel's error values by their CVErr numbers. COM hands a cell holding one
# over as a VT_ERROR whose code is 0x800A0000 + the number, and pywin32 gives
# that code as a signed int: #N/A is -2146826246.
ERROR_NUMBERS = {
    "#NULL!": 2000, "#DIV/0!": 2007, "#VALUE!": 2015, "#REF!": 2023, "#NAME?": 2029, "#NUM!": 2036, "#N/A": 2042,
    "#GETTING_DATA": 2043, "#SPILL!": 2045, "#CONNECT!": 2046, "#BLOCKED!": 2047, "#UNKNOWN!": 2048,
    "#FIELD!": 2049, "#CALC!": 2050,
}

_NUMBER = re.compile(r"^[+-]?(\d{1,3}(,\d{3})+|\d+)?(\.\d+)?([eE][+-]?\d+)?$")
_CELL = re.compile(r"^\$?([A-Za-z]{1,3})\$?([0-9]+)$")


class CellError:
    """An error value held in a cell, as "#N/A"."""

    def __init__(self, text):
        self.text = text

    def __repr__(self):
        return "CellError(%r)" % self.text

    @property
    def code(self):
        """The int that pywin32 makes of its VT_ERROR."""
        return 0x800A0000 + ERROR_NUMBERS[self.text] - (1 << 32)


class WaitsOnPrompt(Exception):
    """An automation call that Excel holds while its prompt waits for a
    person's answer. On Windows the call would not return at all; here it
    raises this, and the prompt stays up."""


def excel_failure(text):
    """The error of a member that Excel ran and that failed."""
    return com_error(DISP_E_EXCEPTION, "Exception occurred.",
                     (0, "Microsoft Excel", text, "xlmain11.chm", 0, EXCEL_FAILURE), None)


def bad_index():
    return com_error(DISP_E_BADINDEX, "Invalid index.", None, None)


def column_letters(column):
    letters = ""
    while column:
        column, rest = divmod(column - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


def _column_number(letters):
    number = 0
    for letter in letters.upper():
        number = number * 26 + ord(letter) - ord("A") + 1
    return number


def _cell(text):
    match = _CELL.match(text.strip()) if isinstance(text, str) else None
    if match is None:
        return None
    row, column = int(match.group(2)), _column_number(match.group(1))
    if not (1 <= row <= MAX_ROWS and 1 <= column <= MAX_COLUMNS):
        return None
    return row, column


def _from_cell(value):
    """A stored cell value as Excel keeps it: every number is a double."""
    if isinstance(value, (bool, str, CellError)) or value is None:
        return value
    if isinstance(value, (int, float)):
        return float(value)
    return value


def _typed_text(text):
    """A pasted text cell as Excel's text import takes it: numbers become
    numbers, an empty text an empty cell."""
    if text == "":
        return None
    candidate = text.strip()
    if candidate in ERROR_NUMBERS:
        return CellError(candidate)
    if candidate and _NUMBER.match(candidate) and any(c.isdigit() for c in candidate):
        return float(candidate.replace(",", ""))
    return text


class Excel:
    """Excel installed on a desktop, and its one instance while it runs."""

    def __init__(self, desktop, folder, call_time=0.01):
        self.desktop = desktop
        self.folder = str(folder)  # Excel's own current folder: relative paths open from here
        # A call waits in Excel's queue behind the messages posted before it;
        # the clock moves on by this much before Excel serves it.
        self.call_time = call_time
        self.failing = set()  # "Class.Member" names whose calls fail
        self.editing = None  # the window whose cell is in edit mode
        # Excel asks before it reopens an open workbook that has unsaved
        # changes; off, it hands back the open copy as for a saved one.
        self.reopen_prompt = True
        self.prompt = None  # the prompt on screen, waiting for an answer
        self.prompts = []  # the path of every workbook Excel asked about
        self.calls = []  # "Class.Member" of every call Excel served, in order
        self.app = None
        self.starts = 0
        com.register(desktop, PROGID, self.dispatch)

    @property
    def running(self):
        return self.app is not None

    def dispatch(self):
        """The automation object: the running instance, else a new one."""
        if self.app is None:
            self.starts += 1
            self.app = Application(self)
        return self.app

    def windows(self):
        """The instance's top-level windows in z-order, front first."""
        return self.app.process.windows() if self.app is not None else []

    def edit_cell(self, window):
        self.editing = window

    def new_window(self, workbook):
        """A further window of the workbook; the titles number them."""
        return workbook._add_window(front=False)

    def serve(self, member):
        """One automation call reaching Excel; raises as Excel refuses it."""
        self.desktop.clock.advance(self.call_time)
        if any(window is not None and window.alive for window in (self.editing, self.prompt)):
            raise com_error(CALL_REJECTED, "Call was rejected by callee.", None, None)
        if member in self.failing:
            kind, name = member.split(".", 1)
            raise excel_failure("%s method of %s class failed" % (name, kind))
        self.calls.append(member)

    def ask_reopen(self, book):
        """Excel's prompt before it reopens `book` and discards its changes:
        modal over every Excel window, and the call that asked waits on it."""
        text = ("%s is already open. Reopening will cause any changes you made to be discarded. "
                "Do you want to reopen %s?" % (book.name, book.name))
        self.prompt = self.desktop.open_window("#32770", "Microsoft Excel", self.app.process, owner=book.windows[0],
                                               rect=(400, 300, 800, 440))
        self.prompt.add("Static", text)
        self.prompt.add("Button", "&Yes")
        self.prompt.add("Button", "&No")
        for window in self.windows():
            window.enabled = window is self.prompt
        self.prompts.append(book.path)
        raise WaitsOnPrompt(text)

    def on_escape(self, window):
        if self.editing is window:
            self.editing = None


class ExcelWindow(Window):
    """A top-level Excel window. Its message handler takes the keys posted to
    it: Escape ends the edit mode of its cell."""

    def __init__(self, desktop, cls, title="", excel=None, **options):
        super().__init__(desktop, cls, title, **options)
        self.excel = excel
        self.handled = []  # (msg, wparam) of every message its handler took

    def on_message(self, msg, wparam, lparam):
        self.handled.append((msg, wparam))
        if msg == WM_KEYDOWN and wparam == VK_ESCAPE:
            self.excel.on_escape(self)


class _Member:
    """Base of the automation objects: each member call is served by Excel."""

    kind = ""

    def _serve(self, member):
        self._excel.serve("%s.%s" % (self.kind, member))


class Application(_Member):
    kind = "Application"

    def __init__(self, excel):
        self._excel = excel
        self.desktop = excel.desktop
        self.process = self.desktop.process(PROCESS_NAME)
        self._visible = False
        self.workbooks = []  # open workbooks, in opening order
        self.active_workbook = None
        # Excel without a workbook shows one empty window.
        self.blank = self.desktop.open_window(WINDOW_CLASS, "Excel", self.process, window_type=ExcelWindow,
                                              excel=excel, visible=False, rect=(0, 0, 1200, 800))

    @property
    def Visible(self):
        self._serve("Visible")
        return self._visible

    @Visible.setter
    def Visible(self, value):
        self._serve("Visible")
        self._visible = bool(value)
        for window in self._excel.windows():
            window.visible = self._visible

    @property
    def Workbooks(self):
        self._serve("Workbooks")
        return Workbooks(self)

    @property
    def ActiveWorkbook(self):
        self._serve("ActiveWorkbook")
        return self.active_workbook

    @property
    def ActiveSheet(self):
        self._serve("ActiveSheet")
        return self.active_workbook.active_sheet if self.active_workbook else None

    @property
    def Selection(self):
        self._serve("Selection")
        return self.active_workbook.active_sheet.selection if self.active_workbook else None

    @property
    def Worksheets(self):
        self._serve("Worksheets")
        return self._active().Worksheets

    @property
    def Sheets(self):
        self._serve("Sheets")
        return self._active().Sheets

    def Range(self, cell1, cell2=None):
        self._serve("Range")
        return self._active().active_sheet.Range(cell1, cell2)

    def _active(self):
        if self.active_workbook is None:
            raise excel_failure("Method of Application class failed")
        return self.active_workbook

    def activate(self, workbook):
        self.active_workbook = workbook
        self.desktop.bring_to_front(workbook.windows[0])


# A parameter the caller left out.
_OMITTED = object()


class Workbooks(_Member):
    kind = "Workbooks"

    def __init__(self, app):
        self._app = app
        self._excel = app._excel

    @property
    def Count(self):
        self._serve("Count")
        return len(self._app.workbooks)

    def __iter__(self):
        return iter(list(self._app.workbooks))

    def Item(self, index):
        self._serve("Item")
        return _item(self._app.workbooks, index, lambda book: book.name)

    __call__ = Item

    def Open(self, Filename, UpdateLinks=_OMITTED, ReadOnly=_OMITTED, Format=_OMITTED, Password=_OMITTED,
             WriteResPassword=_OMITTED, IgnoreReadOnlyRecommended=_OMITTED, Origin=_OMITTED, Delimiter=_OMITTED,
             Editable=_OMITTED, Notify=_OMITTED, Converter=_OMITTED, AddToMru=_OMITTED, Local=_OMITTED,
             CorruptLoad=_OMITTED):
        """Opens a workbook file, or gives the open one of that path (paths
        compared as Windows does, in any case), asking first when that one
        has unsaved changes. A relative path is taken from Excel's own
        folder. The parameters are Excel's own, as the typed wrapper declares
        them."""
        options = {name: value for name, value in locals().items()
                   if name not in ("self", "Filename") and value is not _OMITTED}
        self._serve("Open")
        if not isinstance(Filename, str):
            raise com_error(-2147352571, "Type mismatch.", None, 1)
        path = os.path.normpath(os.path.join(self._excel.folder, Filename))
        for book in self._app.workbooks:
            if ntpath.normcase(book.path) == ntpath.normcase(path):
                if not book.saved and self._excel.reopen_prompt:
                    self._excel.ask_reopen(book)
                self._app.activate(book)
                return book
        name = os.path.basename(path)
        if any(book.name.lower() == name.lower() for book in self._app.workbooks):
            raise excel_failure("A document with the name '%s' is already open. You cannot open two documents "
                                "with the same name, even if the documents are in different folders." % name)
        if not os.path.isfile(path):
            raise excel_failure("Sorry, we couldn't find %s. Is it possible it was moved, renamed or deleted?" % path)
        try:
            loaded = openpyxl.load_workbook(path, data_only=True)
        except Exception:
            raise excel_failure("Excel cannot open the file '%s' because the file format or file extension is not "
                                "valid. Verify that the file has not been corrupted and that the file extension "
                                "matches the format of the file." % name) from None
        book = Workbook(self._app, path, loaded, options)
        self._app.workbooks.append(book)
        self._app.activate(book)
        return book


def _item(items, index, name_of):
    """A collection's item by one-based position or by name (any case)."""
    if isinstance(index, bool):
        raise bad_index()
    if isinstance(index, (int, float)) and float(index).is_integer() and 1 <= index <= len(items):
        return items[int(index) - 1]
    if isinstance(index, str):
        for item in items:
            if name_of(item).lower() == index.lower():
                return item
    raise bad_index()


class Workbook(_Member):
    kind = "Workbook"

    def __init__(self, app, path, loaded, options):
        self._app = app
        self._excel = app._excel
        self.path = path
        self.name = os.path.basename(path)
        self.options = dict(options)  # the named arguments it was opened with
        self.saved = True
        self.sheets = [Worksheet(self, sheet.title, _cells_of(sheet)) for sheet in loaded.worksheets]
        self.active_sheet = self.sheets[loaded.worksheets.index(loaded.active)] if loaded.active else self.sheets[0]
        self.windows = []
        self._add_window(front=True)

    def _add_window(self, front):
        blank = self._app.blank
        if blank is not None and blank.alive and not self._app.workbooks and not self.windows:
            window = blank
            self._app.blank = None
        else:
            window = self._app.desktop.open_window(WINDOW_CLASS, "", self._app.process, window_type=ExcelWindow,
                                                   excel=self._excel, visible=self._app._visible, front=front,
                                                   rect=(0, 0, 1200, 800))
        self.windows.append(window)
        self._retitle()
        return window

    def _retitle(self):
        if len(self.windows) == 1:
            self.windows[0].title = "%s - Excel" % self.name
        else:
            for number, window in enumerate(self.windows, 1):
                window.title = "%s:%d - Excel" % (self.name, number)

    @property
    def Name(self):
        self._serve("Name")
        return self.name

    @property
    def FullName(self):
        self._serve("FullName")
        return self.path

    @property
    def Saved(self):
        self._serve("Saved")
        return self.saved

    @property
    def Sheets(self):
        self._serve("Sheets")
        return Sheets(self)

    @property
    def Worksheets(self):
        self._serve("Worksheets")
        return Sheets(self)

    @property
    def ActiveSheet(self):
        self._serve("ActiveSheet")
        return self.active_sheet

    def Activate(self):
        self._serve("Activate")
        self._app.activate(self)

    def sheet(self, name):
        """The sheet of that name, for tests; None when there is none."""
        return next((sheet for sheet in self.sheets if sheet.name == name), None)


def _cells_of(sheet):
    return {(cell.row, cell.column): _loaded(cell)
            for row in sheet.iter_rows() for cell in row if cell.value is not None}


def _loaded(cell):
    """openpyxl reads an error value as its text, marked as an error."""
    if cell.data_type == "e" and cell.value in ERROR_NUMBERS:
        return CellError(cell.value)
    return _from_cell(cell.value)


def _to_com(value):
    """A stored value as COM hands it to the caller."""
    return value.code if isinstance(value, CellError) else value


class Sheets(_Member):
    """A workbook's Sheets and Worksheets collections (all its sheets are
    worksheets)."""

    kind = "Sheets"

    def __init__(self, workbook):
        self._book = workbook
        self._excel = workbook._excel

    @property
    def Count(self):
        self._serve("Count")
        return len(self._book.sheets)

    def __iter__(self):
        return iter(list(self._book.sheets))

    def __len__(self):
        return len(self._book.sheets)

    def Item(self, index):
        self._serve("Item")
        return _item(self._book.sheets, index, lambda sheet: sheet.name)

    __call__ = Item

    def Add(self, Before=None, After=None, Count=None, Type=None):
        """A new empty sheet before the active one, made active."""
        self._serve("Add")
        book = self._book
        taken = {sheet.name.lower() for sheet in book.sheets}
        number = len(book.sheets) + 1
        while ("sheet%d" % number) in taken:
            number += 1
        sheet = Worksheet(book, "Sheet%d" % number, {})
        anchor = Before or After or book.active_sheet
        position = book.sheets.index(anchor) + (1 if After is not None and Before is None else 0)
        book.sheets.insert(position, sheet)
        book.active_sheet = sheet
        book.saved = False
        return sheet


class Worksheet(_Member):
    kind = "Worksheet"

    def __init__(self, workbook, name, cells):
        self.workbook = workbook
        self._excel = workbook._excel
        self.name = name
        self.cells = cells  # (row, column) -> value; empty cells are absent
        self.selection = Range(self, 1, 1, 1, 1)

    def __repr__(self):
        return "<Worksheet %r>" % self.name

    @property
    def Name(self):
        self._serve("Name")
        return self.name

    @Name.setter
    def Name(self, value):
        self._serve("Name")
        taken = {sheet.name.lower() for sheet in self.workbook.sheets if sheet is not self}
        if (not isinstance(value, str) or not 0 < len(value) <= SHEET_NAME_MAX
                or SHEET_NAME_FORBIDDEN & set(value) or value.lower() in taken):
            raise excel_failure("That name is already taken or is not valid. Try a different one.")
        self.name = value
        self.workbook.saved = False

    def Select(self, Replace=None):
        """Selects the sheet; only a sheet of the active workbook can be."""
        self._serve("Select")
        if self.workbook._app.active_workbook is not self.workbook:
            raise excel_failure("Select method of Worksheet class failed")
        self.workbook.active_sheet = self

    def Activate(self):
        self._serve("Activate")
        self.workbook._app.activate(self.workbook)
        self.workbook.active_sheet = self

    def Range(self, cell1, cell2=None):
        self._serve("Range")
        return self.range(cell1, cell2)

    @property
    def Cells(self):
        self._serve("Cells")
        return Range(self, 1, 1, MAX_ROWS, MAX_COLUMNS)

    @property
    def UsedRange(self):
        """From the first to the last used row and column; A1 when empty."""
        self._serve("UsedRange")
        if not self.cells:
            return Range(self, 1, 1, 1, 1)
        rows = [row for row, _ in self.cells]
        columns = [column for _, column in self.cells]
        return Range(self, min(rows), min(columns), max(rows), max(columns))

    def Paste(self, Destination=None, Link=None):
        """The clipboard's text at the destination, or else at the selection:
        lines become rows, tabs separate cells."""
        self._serve("Paste")
        text = self._clipboard_text()
        if text is None:
            raise excel_failure("Paste method of Worksheet class failed")
        at = Destination if Destination is not None else self.selection
        lines = text.replace("\r\n", "\n").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        width = 0
        for offset, line in enumerate(lines):
            cells = line.split("\t")
            width = max(width, len(cells))
            for column, value in enumerate(cells):
                at.sheet.put(at.row + offset, at.column + column, _typed_text(value))
        if lines:
            at.sheet.selection = Range(at.sheet, at.row, at.column, at.row + len(lines) - 1, at.column + width - 1)

    def _clipboard_text(self):
        clipboard = self.workbook._app.desktop.clipboard
        if clipboard.is_open:
            return None
        if CF_UNICODETEXT in clipboard.data:
            return clipboard.data[CF_UNICODETEXT]
        if CF_TEXT in clipboard.data:
            return clipboard.data[CF_TEXT].decode(ANSI_CODE_PAGE, errors="replace")
        return None

    # for tests and the objects above ------------------------------------------
    def range(self, cell1, cell2=None):
        first = _cell(cell1.split(":")[0]) if isinstance(cell1, str) else None
        last = _cell(cell1.split(":")[-1] if cell2 is None else cell2) if isinstance(cell1, str) else None
        if first is None or last is None or (isinstance(cell1, str) and cell1.count(":") > 1):
            raise excel_failure("Method 'Range' of object '_Worksheet' failed")
        return Range(self, min(first[0], last[0]), min(first[1], last[1]),
                     max(first[0], last[0]), max(first[1], last[1]))

    def value(self, address):
        """The value of one cell by its address, as COM gives it."""
        return _to_com(self.cells.get(_cell(address)))

    def put(self, row, column, value):
        if value is None or value == "":
            self.cells.pop((row, column), None)
        else:
            self.cells[(row, column)] = _from_cell(value)
        self.workbook.saved = False


class Range(_Member):
    kind = "Range"

    def __init__(self, sheet, row, column, last_row, last_column):
        self.sheet = sheet
        self._excel = sheet._excel
        self.row, self.column, self.last_row, self.last_column = row, column, last_row, last_column

    def __repr__(self):
        return "<Range %s!%s>" % (self.sheet.name, self.address)

    @property
    def address(self):
        first = "%s%d" % (column_letters(self.column), self.row)
        if (self.row, self.column) == (self.last_row, self.last_column):
            return first
        return "%s:%s%d" % (first, column_letters(self.last_column), self.last_row)

    @property
    def Row(self):
        self._serve("Row")
        return self.row

    @property
    def Column(self):
        self._serve("Column")
        return self.column

    @property
    def Count(self):
        self._serve("Count")
        return (self.last_row - self.row + 1) * (self.last_column - self.column + 1)

    @property
    def Value(self):
        self._serve("Value")
        cells = self.sheet.cells
        if (self.row, self.column) == (self.last_row, self.last_column):
            return _to_com(cells.get((self.row, self.column)))
        return tuple(tuple(_to_com(cells.get((row, column))) for column in range(self.column, self.last_column + 1))
                     for row in range(self.row, self.last_row + 1))

    @Value.setter
    def Value(self, value):
        """A single value fills every cell; rows of values fill the block."""
        self._serve("Value")
        if isinstance(value, (tuple, list)):
            for offset, row_values in enumerate(value):
                for column, item in enumerate(row_values if isinstance(row_values, (tuple, list)) else [row_values]):
                    self.sheet.put(self.row + offset, self.column + column, item)
            return
        for row in range(self.row, self.last_row + 1):
            for column in range(self.column, self.last_column + 1):
                self.sheet.put(row, column, value)

    def Item(self, RowIndex, ColumnIndex=1):
        """The cell at the one-based (row, column) counted from the range's
        top-left cell; it may lie outside the range."""
        self._serve("Item")
        if not all(isinstance(i, int) and not isinstance(i, bool) for i in (RowIndex, ColumnIndex)):
            raise com_error(-2147352571, "Type mismatch.", None, 1)
        row, column = self.row + RowIndex - 1, self.column + ColumnIndex - 1
        if not (1 <= row <= MAX_ROWS and 1 <= column <= MAX_COLUMNS):
            raise excel_failure("Application-defined or object-defined error.")
        return Range(self.sheet, row, column, row, column)

    __call__ = Item
    Cells = Item

    def Select(self):
        """Selects the range; only on the active sheet of the active workbook."""
        self._serve("Select")
        book = self.sheet.workbook
        if book._app.active_workbook is not book or book.active_sheet is not self.sheet:
            raise excel_failure("Select method of Range class failed")
        self.sheet.selection = self

    def ClearContents(self):
        """Empties the cells; formats would stay."""
        self._serve("ClearContents")
        for row, column in [position for position in self.sheet.cells if self._holds(position)]:
            self.sheet.put(row, column, None)

    def _holds(self, position):
        row, column = position
        return self.row <= row <= self.last_row and self.column <= column <= self.last_column
