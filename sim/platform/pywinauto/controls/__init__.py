"""Stand-in for pywinauto.controls: the wrapper class that suits a window."""

from .common_controls import TabControlWrapper
from .hwndwrapper import HwndWrapper, InvalidWindowHandle  # noqa: F401
from .win32_controls import ButtonWrapper, EditWrapper, StaticWrapper

_BY_CLASS = {"Edit": EditWrapper, "Button": ButtonWrapper, "Static": StaticWrapper,
             "SysTabControl32": TabControlWrapper}

def wrapper_for(window):
    """The wrapper of a simulated window; InvalidWindowHandle when it is gone
    or is no window."""
    return _BY_CLASS.get(getattr(window, "cls", None), HwndWrapper)(window)


def wrapper_has(name):
    """Whether a top-level lookup resolves itself for this attribute, as the
    real layer does for the attributes of its dialog wrapper."""
    return hasattr(HwndWrapper, name)
