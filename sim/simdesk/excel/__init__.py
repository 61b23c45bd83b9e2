"""The simulated Microsoft Excel.

`Excel(desktop, folder)` installs it: from then on the automation layer's
dispatch of "Excel.Application" starts it (a process "EXCEL.EXE" whose
top-level windows have the class "XLMAIN") or, while it runs, attaches to it,
and gives its `Application` object. Workbooks are real .xlsx files read with
openpyxl; what the automation calls change stays in memory and is never saved
to the file. A cell holding an error value ("#N/A" in the file) reaches the
caller as pywin32 gives it: an int, the error's code.

Its switches, on the `Excel` object:
- `edit_cell(window)`: a cell of that window is in edit mode; every
  automation call is rejected until an Escape key-down reaches the window's
  own message handler.
- `failing`: automation members ("Worksheet.Paste", "Workbooks.Open",
  "Range.Value", ...) whose calls fail as Excel's failed methods do.
- `new_window(workbook)`: a further window of an open workbook, as Excel's
  View > New Window makes it ("BrovaAuto.xlsx:2 - Excel").
- `reopen_prompt` (on, as Excel comes): a `Workbooks.Open` of a workbook
  that is open with unsaved changes puts up Excel's modal prompt "... is
  already open. Reopening will cause any changes you made to be discarded.
  ..." and waits for a person's answer: the call raises `WaitsOnPrompt`,
  the prompt stays up and Excel rejects every further call (`prompts` lists
  the paths asked about). Off, the open copy is handed back as for a saved one.
Excel not installed is a desktop without `Excel`.
"""

from .application import (  # noqa: F401
    CALL_REJECTED, Application, CellError, Excel, ExcelWindow, Range, WaitsOnPrompt, Workbook, Worksheet,
    column_letters,
)
