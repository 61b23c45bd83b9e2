"""The simulated Microsoft Excel.

`Excel(desktop, folder)` installs it: from then on the automation layer's
dispatch of "Excel.Application" starts it (a process "EXCEL.EXE" whose
top-level windows have the class "XLMAIN") or, while it runs, attaches to it,
and gives its `Application` object. Workbooks are real .xlsx files read with
openpyxl; what the automation calls change stays in memory and is never saved
to the file.

Its switches, on the `Excel` object:
- `edit_cell(window)`: a cell of that window is in edit mode; every
  automation call is rejected until an Escape key-down reaches the window's
  own message handler.
- `failing`: automation members ("Worksheet.Paste", "Workbooks.Open",
  "Range.Value", ...) whose calls fail as Excel's failed methods do.
- `new_window(workbook)`: a further window of an open workbook, as Excel's
  View > New Window makes it ("BrovaAuto.xlsx:2 - Excel").
Excel not installed is a desktop without `Excel`.
"""

from .application import (  # noqa: F401
    CALL_REJECTED, Application, Excel, ExcelWindow, Range, Workbook, Worksheet, column_letters,
)
