"""Stand-in for win32com.client. A dispatch gives the automation object of
the COM server that a simulated application registered on the current desktop
(simdesk.com); an unknown program id fails as on Windows."""

import sys
import types

import simdesk
from simdesk import com
from simdesk.com import com_error  # noqa: F401  (offered here as in win32com.client)

CO_E_CLASSSTRING = -2147221005


def Dispatch(dispatch, *args, **kwargs):
    factory = com.lookup(simdesk.current(), dispatch) if isinstance(dispatch, str) else None
    if factory is None:
        raise com_error(CO_E_CLASSSTRING, "Invalid class string")
    return factory()


# The cached typed dispatch, reached as win32com.client.gencache.EnsureDispatch.
gencache = types.ModuleType(__name__ + ".gencache", "Stand-in for win32com.client.gencache.")
gencache.EnsureDispatch = Dispatch
sys.modules[gencache.__name__] = gencache
