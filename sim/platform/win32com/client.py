"""Stand-in for win32com.client. No COM server is registered on the simulated
desktop, so every dispatch fails as for an unknown program id."""

import sys
import types

CO_E_CLASSSTRING = -2147221005


class com_error(Exception):
    """pywintypes.com_error: args (hresult, strerror, excepinfo, argerror)."""

    def __init__(self, hresult, strerror, excepinfo=None, argerror=None):
        super().__init__(hresult, strerror, excepinfo, argerror)
        self.hresult = hresult
        self.strerror = strerror
        self.excepinfo = excepinfo
        self.argerror = argerror


def Dispatch(dispatch, *args, **kwargs):
    raise com_error(CO_E_CLASSSTRING, "Invalid class string")


# The cached typed dispatch, reached as win32com.client.gencache.EnsureDispatch.
gencache = types.ModuleType(__name__ + ".gencache", "Stand-in for win32com.client.gencache.")
gencache.EnsureDispatch = Dispatch
sys.modules[gencache.__name__] = gencache
