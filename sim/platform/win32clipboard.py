"""Stand-in for win32clipboard over the simulated desktop's clipboard.

The clipboard keeps {format: value}: CF_UNICODETEXT as str, CF_TEXT as bytes
in the ANSI code page (cp949, Korean Windows). As Windows does, either text
format is synthesized from the other when read. As pywin32 does,
GetClipboardData() without a format reads CF_UNICODETEXT and a format that
the clipboard cannot give raises TypeError before anything else;
SetClipboardText() without a format writes CF_TEXT. The desktop clipboard's
switches make calls fail: `fail_open`, `fail_close`, `fail_empty`, and the
formats in `fail_read` / `fail_write`, where None stands for the call made
without a format argument.
"""

import simdesk
from win32api import ERROR_ACCESS_DENIED, error
from win32con import CF_TEXT, CF_UNICODETEXT  # noqa: F401  (offered here as in win32clipboard)

ANSI_CODE_PAGE = "cp949"
ERROR_CLIPBOARD_NOT_OPEN = 1418
ERROR_FORMAT_NOT_AVAILABLE = 1168
TEXT_FORMATS = {CF_TEXT, CF_UNICODETEXT}

_NO_FORMAT = object()  # tells the call without a format argument from one that names a format


def OpenClipboard(hwnd=None):
    clipboard = simdesk.current().clipboard
    if clipboard.is_open or clipboard.fail_open:
        raise error(ERROR_ACCESS_DENIED, "OpenClipboard", "Access is denied.")
    clipboard.is_open = True


def CloseClipboard():
    """A failing close leaves the clipboard open."""
    clipboard = _open_clipboard("CloseClipboard")
    if clipboard.fail_close:
        raise error(ERROR_ACCESS_DENIED, "CloseClipboard", "Access is denied.")
    clipboard.is_open = False


def EmptyClipboard():
    clipboard = _open_clipboard("EmptyClipboard")
    if clipboard.fail_empty:
        raise error(ERROR_ACCESS_DENIED, "EmptyClipboard", "Access is denied.")
    clipboard.data.clear()


def GetClipboardData(format=_NO_FORMAT):
    clipboard = simdesk.current().clipboard
    switch, format = _format(format, CF_UNICODETEXT)
    data = clipboard.data
    synthesized = format in TEXT_FORMATS and TEXT_FORMATS & set(data)
    if format not in data and not synthesized:
        raise TypeError("Specified clipboard format is not available")
    _open_clipboard("GetClipboardData")
    if switch in clipboard.fail_read:
        raise error(ERROR_ACCESS_DENIED, "GetClipboardData", "Access is denied.")
    if format in data:
        return data[format]
    if format == CF_UNICODETEXT:
        return data[CF_TEXT].decode(ANSI_CODE_PAGE, errors="replace")
    return data[CF_UNICODETEXT].encode(ANSI_CODE_PAGE, errors="replace")


def SetClipboardText(text, format=_NO_FORMAT):
    """Replaces the data of that format only; the other formats stay."""
    clipboard = _open_clipboard("SetClipboardText")
    switch, format = _format(format, CF_TEXT)
    if switch in clipboard.fail_write:
        raise error(ERROR_ACCESS_DENIED, "SetClipboardText", "Access is denied.")
    if not isinstance(text, str):
        raise TypeError("SetClipboardText takes a str, not %s" % type(text).__name__)
    text.encode("utf-16-le")  # lone surrogates cannot reach the clipboard
    if format == CF_UNICODETEXT:
        clipboard.data[format] = text
    elif format == CF_TEXT:
        clipboard.data[format] = text.encode(ANSI_CODE_PAGE, errors="replace")
    else:
        raise error(ERROR_FORMAT_NOT_AVAILABLE, "SetClipboardText", "The format is not a text format.")
    return 1


def _open_clipboard(funcname):
    clipboard = simdesk.current().clipboard
    if not clipboard.is_open:
        raise error(ERROR_CLIPBOARD_NOT_OPEN, funcname, "Thread does not have a clipboard open.")
    return clipboard


def _format(format, default):
    """The key of the failure switches and the format that the call means."""
    if format is _NO_FORMAT:
        return None, default
    return format, format
