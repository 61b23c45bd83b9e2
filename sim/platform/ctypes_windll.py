"""Stand-in for `ctypes.windll`, the Windows-only part of ctypes, over the
simulated desktop. Off Windows ctypes has no `windll`; a test puts this module
in its place (`monkeypatch.setattr(ctypes, "windll", ctypes_windll,
raising=False)`), and calls then go through `ctypes.windll.user32` as on
Windows, with ctypes' own `byref` and `c_ulong` for out-parameters.
`user32.BlockInput` is the desktop shell's input block."""

import types

import simdesk
from simdesk import shell


def _window_thread_process_id(hwnd, process_id_out):
    """user32's GetWindowThreadProcessId: the id of the thread that made the
    window, with the process id written through `process_id_out` (a byref()
    or pointer() to a DWORD, or None); 0 and nothing written for a handle that
    is no live window."""
    window = simdesk.current().window(hwnd) if isinstance(hwnd, int) else None
    if window is None or window.process is None:
        return 0
    if process_id_out is not None:
        target = process_id_out._obj if hasattr(process_id_out, "_obj") else process_id_out.contents
        target.value = window.process.pid
    # Each simulated process has one thread, numbered just after the process.
    return window.process.pid + 2


user32 = types.SimpleNamespace(GetWindowThreadProcessId=_window_thread_process_id, BlockInput=shell.BlockInput)
