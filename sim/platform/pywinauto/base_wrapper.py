"""Stand-in for pywinauto.base_wrapper: the errors of a control that cannot
take an action."""


class ElementNotEnabled(RuntimeError):
    """Raised when an element is not enabled"""


class ElementNotVisible(RuntimeError):
    """Raised when an element is not visible"""
