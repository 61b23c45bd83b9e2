"""The COM servers registered on a simulated desktop, by program id.

An application that offers automation registers a factory here; the
win32com.client stand-in dispatches through `lookup`. A program id that no
server registered is unknown, as for a program that is not installed.
"""


def _servers(desktop):
    return desktop.__dict__.setdefault("com_servers", {})


def register(desktop, progid, factory):
    """`factory()` gives the automation object of `progid` on `desktop`."""
    _servers(desktop)[progid] = factory


def lookup(desktop, progid):
    """The factory registered for `progid`, or None."""
    return _servers(desktop).get(progid)


class com_error(Exception):
    """pywintypes.com_error: args (hresult, strerror, excepinfo, argerror).
    The automation objects raise it; win32com.client offers it."""

    def __init__(self, hresult, strerror, excepinfo=None, argerror=None):
        super().__init__(hresult, strerror, excepinfo, argerror)
        self.hresult = hresult
        self.strerror = strerror
        self.excepinfo = excepinfo
        self.argerror = argerror
