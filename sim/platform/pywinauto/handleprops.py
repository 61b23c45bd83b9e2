"""Stand-in for pywinauto.handleprops: what the layer may do to the process
behind a window.

The layer opens a window's process before it sends it the messages of its
clicks, check boxes and edit texts; that fails for a window that is gone
and for a process that runs with higher rights than the host (an HTS
started as administrator, the host not).
"""

import simdesk
import win32api


def has_enough_privileges(window):
    """Whether the host may open the process of a simulated window."""
    if simdesk.current().window(window.handle) is not window:
        return False
    return not win32api.above_host(window)
