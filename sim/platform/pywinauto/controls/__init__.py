"""Stand-in for pywinauto.controls: the wrapper class that suits a window."""

from simdesk import TabControl

from .common_controls import TabControlWrapper
from .hwndwrapper import HwndWrapper
from .win32_controls import ButtonWrapper, EditWrapper

_BY_CLASS = {"Edit": EditWrapper, "Button": ButtonWrapper}

# Every public method of the wrappers: a window lookup resolves itself for
# these names rather than taking them as the name of a control below it.
WRAPPER_ATTRIBUTES = frozenset(
    name for wrapper in (HwndWrapper, EditWrapper, ButtonWrapper, TabControlWrapper)
    for name in dir(wrapper) if not name.startswith("_"))


def wrapper_for(window):
    if isinstance(window, TabControl):
        return TabControlWrapper(window)
    return _BY_CLASS.get(window.cls, HwndWrapper)(window)
