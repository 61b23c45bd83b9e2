"""Stand-in for pywinauto.remote_memory_block: a block of memory allocated in
the process of a control.

A process that runs with higher rights than the host (its `elevated`
switch) cannot be opened: AccessDenied, as the real layer raises it. The
process refuses the block with TypeError while its `memory_security` is on,
as the real layer fails when the HTS blocks access to its memory; an
exception instance in its `memory_probe_error` is raised as it is.
"""


class AccessDenied(RuntimeError):
    """Raised when we cannot allocate memory in the control's process"""


class RemoteMemoryBlock:
    def __init__(self, ctrl, size=4096):
        process = _process_of(ctrl)
        if getattr(process, "elevated", False):
            # the layer hands the process id over beside its text
            raise AccessDenied("[WinError 5] Access is denied.process: %d", process.pid)
        if getattr(process, "memory_security", False):
            raise TypeError("The process denies access to its memory")
        probe_error = getattr(process, "memory_probe_error", None)
        if probe_error is not None:
            raise probe_error
        self.process = process
        self.size = size
        self.released = False

    def CleanUp(self):
        self.released = True

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.CleanUp()


def _process_of(ctrl):
    """The simulated process of an application object, a lookup or a wrapper."""
    if hasattr(ctrl, "_connected"):
        return ctrl._process
    wrapper = ctrl.wrapper_object() if hasattr(ctrl, "criteria") else ctrl
    if not wrapper._alive():
        raise AccessDenied("[WinError 1400] Invalid window handle. Cannot get process ID from handle.")
    return wrapper._window.process
